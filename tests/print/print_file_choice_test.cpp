// Naming a print file: the checks of a name, and the dialog that applies them.

#include "base/path.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/windows.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "print/files.h"
#include "print/jobs.h"
#include "tests/print/fixture.h"

namespace kn::test {
namespace {

using testing::ElementsAre;

// Runs the name checks directly and through the dialog, inside one scratch folder. The dialog
// tests queue what the user will do first and call xp_choose_file afterwards, so the steps act
// while that call is still running; their order in the queue is the order of the user's actions.
class PrintFileChoice : public OnScreen {
protected:
    PrintFileChoice()
    {
        CreateFolders(R"(C:\Out)");
        // Bare names such as "Report" resolve here, which is why the tests expect results under
        // C:\Out.
        SetCurrentDirectory(R"(C:\Out)");
    }

    static void MakeFile(const char* name, std::string_view contents = "x")
    {
        // A failed ASSERT leaves this helper but not the test that called it, which runs on with
        // the failure recorded.
        ASSERT_TRUE(WriteWholeFile(name, contents));
    }

    // The check edits the name in place, so it gets a full-size buffer rather than the literal;
    // the edited name is returned and the verdict goes through result.
    static std::string Checked(short (*check)(HWND, char*, short), const char* given, short type,
                               short* result)
    {
        char name[kPathSize];
        CopyText(name, given);
        *result = check(nullptr, name, type);
        return name;
    }

    static HWND Dialog() { return gui::TestDriver::Find("Print File Selection"); }

    // Types into the dialog's name field, picks the type, and presses OK.
    void Answer(std::string_view name, int type = 0)
    {
        // The window is looked up when the step runs, since no dialog exists yet when it is
        // queued. The name is captured as a view, so its characters must outlive the step;
        // literals do.
        user.Then([=, this] {
            // Types count from 1 here and list rows from 0, so type 1 picks row 0; 0 keeps the row
            // the dialog opened with.
            if (type > 0)
                List_SetCurSel(GetDlgItem(Dialog(), kFileTypeList), type - 1);
            SetWindowText(GetDlgItem(Dialog(), kFileNameEdit), name);
            user.Click(GetDlgItem(Dialog(), IDOK));
        });
    }
    void Cancel()
    {
        user.Then([this] { user.Click(GetDlgItem(Dialog(), IDCANCEL)); });
    }
};

TEST_F(PrintFileChoice, ANewNameGetsTheTypesExtensionAndLeavesNothingBehind)
{
    struct Case {
        const char* given;
        short type;
        const char* checked;
    };
    // Types 0, 1 and 2 give .TXT, .DEV and .PRN. An extension already there is kept, a trailing
    // dot does not count as one, and neither does the dot in the folder Out.d.
    for (const auto [given, type, checked] : {Case{"Report", 2, R"(Report.PRN)"},
                                              {R"(C:\Out\Sales)", 0, R"(C:\Out\Sales.TXT)"},
                                              {"Dot.", 0, "Dot..TXT"},
                                              {"Kept.LOG", 1, "Kept.LOG"},
                                              {R"(C:\Out.d\Plain)", 1, R"(C:\Out.d\Plain.DEV)"}}) {
        short result = 0;
        EXPECT_EQ(Checked(xp_check_new_print_file, given, type, &result), checked) << given;
        // The fixture makes no C:\Out.d, so that name is completed but refused, giving the single
        // message below.
        EXPECT_EQ(result, given == std::string_view(R"(C:\Out.d\Plain)") ? 0 : 1) << given;
        EXPECT_FALSE(FileExists(checked)) << given;
    }
    EXPECT_THAT(Messages(), ElementsAre("Cannot write to specified file."));
}

TEST_F(PrintFileChoice, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSoAndTheLogTypeIsRefused)
{
    MakeFile(R"(C:\Out\Old.PRN)", "kept");
    short result = 0;
    // "Old" with type 2 becomes Old.PRN, which exists, so the answer must be waiting before the
    // check asks.
    user.AnswerBox(IDNO);
    Checked(xp_check_new_print_file, "Old", 2, &result);
    EXPECT_EQ(result, 0);
    user.AnswerBox(IDYES);
    Checked(xp_check_new_print_file, "Old", 2, &result);
    EXPECT_EQ(result, 1);
    // Saying yes merely permits the overwrite; the check itself leaves the contents alone.
    EXPECT_EQ(ReadWholeFile(R"(C:\Out\Old.PRN)"), "kept");

    Checked(xp_check_new_print_file, "Log", 3, &result);
    EXPECT_EQ(result, 0);
    EXPECT_THAT(Messages(),
                ElementsAre("Do you want to overwrite the existing file?",
                            "Do you want to overwrite the existing file?", "You must select a file type."));
}

TEST_F(PrintFileChoice, AnOldNameIsFoundWithTheTypesExtensionOrRefused)
{
    MakeFile(R"(C:\Out\Kept.PRN)");
    short result = 0;
    EXPECT_EQ(Checked(xp_check_old_print_file, "Kept", 2, &result), "Kept.PRN");
    EXPECT_EQ(result, 1);
    // Type 0 looks for Kept.TXT, which is not there, although Kept.PRN is.
    Checked(xp_check_old_print_file, "Kept", 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_THAT(Messages(), ElementsAre("You may have made a typing error. Click OK\rthen select a file from "
                                        "the list in the\rdialog or retype the name of a valid file."));
}

TEST_F(PrintFileChoice, FullPathsTakeTheCurrentDriveAndFolderAndLeaveUniversalNamesAlone)
{
    // A bare name gains drive and folder, a rooted one gains just the drive, and an empty one
    // stays empty.
    for (const auto& [given, full] : {std::pair{"Report.prn", R"(C:\Out\Report.prn)"},
                                      {R"(\Top\Report.prn)", R"(C:\Top\Report.prn)"},
                                      {R"(\\server\share\Report.prn)", R"(\\server\share\Report.prn)"},
                                      {R"(D:\Report.prn)", R"(D:\Report.prn)"},
                                      {"", ""}}) {
        char path[kPathSize];
        xp_full_path(path, given);
        EXPECT_STREQ(path, full) << given;
    }
}

TEST_F(PrintFileChoice, TheExistenceTestOnlyLooks)
{
    // The read-only mark would show if the existence test altered the folder's attributes.
    ASSERT_TRUE(SetFileAttributes(R"(C:\Out)", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(xp_path_exists(R"(C:\Out\)"));
    EXPECT_TRUE(xp_path_exists(R"(C:\)"));
    EXPECT_FALSE(xp_path_exists(R"(C:\Nowhere\)"));
    EXPECT_TRUE(GetFileAttributes(R"(C:\Out)") & FILE_ATTRIBUTE_READONLY);
    SetFileAttributes(R"(C:\Out)", FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(PrintFileChoice, TheDialogStartsAtTheProposedNameAndTheTypeChosenGivesTheKind)
{
    xp_choose_info choice{.kind = Destination::DeviceFile};
    CopyText(choice.file_name, R"(C:\Out\Report.dev)");
    // Queued ahead of the answer, so it sees the dialog as it opened: the name without its folder,
    // and row 1 for a device file.
    user.Then([&] {
        EXPECT_EQ(GetWindowText(GetDlgItem(Dialog(), kFileNameEdit)), "Report.dev");
        EXPECT_EQ(List_GetCurSel(GetDlgItem(Dialog(), kFileTypeList)), 1);
    });
    Answer("Sales", 1);
    ASSERT_TRUE(xp_choose_file(&choice));
    EXPECT_STREQ(choice.file_name, R"(C:\Out\Sales.TXT)");
    EXPECT_EQ(choice.kind, Destination::TextFile);
}

// A name at a drive's root starts at that root, not in the drive's current folder.
TEST_F(PrintFileChoice, ANameAtTheRootOfADriveStaysThere)
{
    for (const char* proposed : {R"(C:\Report.prn)", R"(\Report.prn)"}) {
        xp_choose_info choice{.kind = Destination::PrintFile};
        CopyText(choice.file_name, proposed);
        // OK is pressed with nothing typed, so the proposed name itself goes through. Resolved
        // against the current folder it would wrongly become C:\Out\Report.prn.
        user.Then([this] { user.Click(GetDlgItem(Dialog(), IDOK)); });
        ASSERT_TRUE(xp_choose_file(&choice)) << proposed;
        EXPECT_STREQ(choice.file_name, R"(C:\Report.prn)") << proposed;
    }
}

TEST_F(PrintFileChoice, AMissingFolderIsWarnedOfAndTheCurrentFolderTakesItsPlace)
{
    xp_choose_info choice{.kind = Destination::PrintFile};
    CopyText(choice.file_name, R"(C:\Gone\Report.prn)");
    // Checking inside the first step proves that the warning comes before the user answers.
    user.Then([&] {
        EXPECT_THAT(Messages(), ElementsAre("Invalid directory, using current\rworking directory instead."));
    });
    Answer("Report");
    ASSERT_TRUE(xp_choose_file(&choice));
    EXPECT_STREQ(choice.file_name, R"(C:\Out\Report.PRN)");
    EXPECT_EQ(choice.kind, Destination::PrintFile);
}

TEST_F(PrintFileChoice, SeveralNamesAreTakenAsTheDialogListsThemBlanksAndAll)
{
    for (const char* name : {R"(C:\Out\May report.prn)", R"(C:\Out\June.prn)", R"(C:\Out\July.prn)"})
        MakeFile(name);
    xp_choose_info choice{.kind = Destination::PrintFile, .mode = ChooseMode::OpenSeveral};
    CopyText(choice.file_name, R"(C:\Out\x)");
    // Missing.prn does not exist, so this answer is refused with one message and the dialog stays
    // open for the next.
    Answer(R"("May report.prn" "June.prn" "Missing.prn")");
    // "July" has no extension and gains .PRN, which still finds July.prn because case does not
    // matter.
    Answer(R"("May report.prn" "June.prn" "July")");
    ASSERT_TRUE(xp_choose_file(&choice));
    EXPECT_THAT(choice.names,
                ElementsAre(R"(C:\Out\May report.prn)", R"(C:\Out\June.prn)", R"(C:\Out\July.PRN)"));
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(PrintFileChoice, ANameTooLongForTheInterfaceIsRefused)
{
    std::string deep = R"(C:\Out)";
    // The folder ends up at least kLongestPath - 8 long; "\Report.prn" adds 11, so the full name
    // exceeds the limit by 3 or more.
    while (deep.size() < kLongestPath - 8)
        deep += "\\" + std::string(30, 'd');
    ASSERT_TRUE(CreateFolders(deep));
    xp_choose_info choice{.kind = Destination::PrintFile};
    CopyText(choice.file_name, deep + "\\");
    Answer("Report.prn");
    // The refused name leaves the dialog open, and this step is what ends it.
    Cancel();
    EXPECT_FALSE(xp_choose_file(&choice));
    EXPECT_THAT(Messages(), ElementsAre("The name of the file is too long."));
}

TEST_F(PrintFileChoice, NothingIsShownWithoutAnActiveWindow)
{
    _xw_close_all_windows();
    xp_choose_info choice{.kind = Destination::PrintFile};
    EXPECT_FALSE(xp_choose_file(&choice));
}

} // namespace
} // namespace kn::test
