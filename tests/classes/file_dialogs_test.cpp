/*
 * Drives the open and save dialogs over a small folder tree made afresh by the fixture. Steps
 * queued on the user run while GetOpenFileName or GetSaveFileName is showing its dialog, and they
 * find its controls through the title. Names confirmed by the user go first to the onFileOk
 * callback, which may refuse them, and then into the request's chosen list. The tests record the
 * callback's names in offered to compare the two.
 */
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/windows/fixture.h"

namespace {

using testing::HasSubstr;

struct FileDialogs : WindowTest {
    FileDialogs()
    {
        kn::CreateFolders(R"(C:\Data\Sub)");
        for (const char* name : {R"(C:\Data\a.MAC)", R"(C:\Data\b.txt)", R"(C:\Data\Sub\c.mac)"})
            CloseHandle(CreateFile(name, GENERIC_WRITE, 0, CREATE_NEW));
        // Set apart from the folder being browsed, so that a dialog that changed the current
        // folder would be noticed.
        SetCurrentDirectory(R"(C:\)");
    }

    // Looks the dialog up by the title set in request, so the two must agree, and it works just
    // while the dialog is open.
    static HWND Dialog() { return kn::gui::TestDriver::Find("Pick"); }
    static HWND Item(int id) { return GetDlgItem(Dialog(), id); }

    static std::vector<std::string> Listed()
    {
        std::vector<std::string> texts;
        for (int index = 0; index < List_GetCount(Item(kFileList)); ++index)
            texts.push_back(List_GetText(Item(kFileList), index));
        return texts;
    }

    void Confirm(std::string_view name)
    {
        // The step runs later and copies the view, not its characters, so the name must outlive
        // the call. String literals do.
        user.Then([=, this] {
            SetWindowText(Item(kFileNameEdit), name);
            user.Click(Item(IDOK));
        });
    }

    OPENFILENAME request{.filters = {{"Macros (*.mac)", "*.mac"}, {"All Files (*.*)", "*.*"}},
                         .initialFolder = R"(C:\Data)",
                         .title = "Pick"};
    std::vector<std::vector<std::string>> offered;
};

TEST_F(FileDialogs, WalkTheFoldersListingWhatFitsTheFilterAndLeaveTheCurrentFolderAlone)
{
    // Refuses the first offer and takes the second. The dialog must stay open after a refusal,
    // which is why OK is clicked twice and the same path is offered twice.
    request.onFileOk = [&](HWND, int, const std::vector<std::string>& names) {
        offered.push_back(names);
        return offered.size() > 1;
    };
    user.Then([&] {
        EXPECT_THAT(Listed(), ElementsAre("[..]", "[Sub]", "a.MAC"));
        SetWindowText(Item(kFileNameEdit), "");
        SetFocus(Item(kFileList));
        // Home goes to "[..]", Down to "[Sub]", and Enter opens that folder.
        user.Type("{Home}{Down}{Enter}");
    });
    user.Then([&] {
        EXPECT_THAT(Listed(), ElementsAre("[..]", "c.mac"));
        user.Type("{End}");
    });
    user.Then([&] {
        EXPECT_EQ(GetWindowText(Item(kFileNameEdit)), "c.mac");
        user.Click(Item(IDOK));
    });
    user.Then([&] { user.Click(Item(IDOK)); });
    ASSERT_TRUE(GetOpenFileName(request));
    EXPECT_THAT(offered,
                ElementsAre(ElementsAre(R"(C:\Data\Sub\c.mac)"), ElementsAre(R"(C:\Data\Sub\c.mac)")));
    EXPECT_THAT(request.chosen, ElementsAre(R"(C:\Data\Sub\c.mac)"));
    EXPECT_EQ(GetCurrentDirectory(), R"(C:\)");
}

TEST_F(FileDialogs, ANameIsTakenAsTypedAndAFolderOrAPatternIsShown)
{
    request.flags = OFN_ALLOWMULTISELECT;
    request.onFileOk = [&](HWND, int, const std::vector<std::string>& names) {
        offered.push_back(names);
        return true;
    };
    // Names a folder, with different case, so the dialog shows it instead of choosing it.
    Confirm("sub");
    user.Then([&] { EXPECT_THAT(Listed(), ElementsAre("[..]", "c.mac")); });
    // Goes up from Sub to Data and replaces the filter with the typed pattern. Folders are listed
    // whatever the pattern.
    Confirm(R"(..\*.txt)");
    user.Then([&] { EXPECT_THAT(Listed(), ElementsAre("[..]", "[Sub]", "b.txt")); });
    Confirm(R"(C:\Nowhere\x.mac)");
    user.AcknowledgeBoxes();
    // Several quoted names come back as the folder followed by the bare names. New.mac does not
    // exist and is still accepted. The earlier entries did not reach the callback, so offered has
    // one element.
    Confirm(R"("New.mac" "b.txt")");
    ASSERT_TRUE(GetOpenFileName(request));
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("The folder does not exist.")));
    EXPECT_THAT(request.chosen, ElementsAre(R"(C:\Data)", "New.mac", "b.txt"));
    EXPECT_EQ(offered.size(), 1u);
}

TEST_F(FileDialogs, ACancelChoosesNothing)
{
    user.Then([&] {
        EXPECT_EQ(List_GetCurSel(Item(kFileTypeList)), 1);
        user.Click(Item(IDCANCEL));
    });
    // Filters count from 1 and list entries from 0, so 2 selects entry 1. The missing start folder
    // must not keep the dialog from opening.
    request.filterIndex = 2;
    request.initialFolder = R"(C:\Missing)";
    EXPECT_FALSE(GetSaveFileName(request));
    EXPECT_TRUE(request.chosen.empty());
}

} // namespace
