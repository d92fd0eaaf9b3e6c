// Custom Descriptions: the company's own form of the shared fields, kept in its control file.
#include "folders/control.h"
#include "folders/custom_descriptions.h"
#include "folders/detail/folder_windows.h"
#include "folders/field_table.h"
#include "platform/sys/faults.h"
#include "tests/screen/fixture.h"

namespace kn::test {
namespace {

using namespace folders;

// A line of the field table: number, application, description, type, width of 20 at most and 15 shown,
// "Y" for each thing that may change, and a custom list.
std::string FieldLine(int number, std::string_view code, std::string_view description,
                      std::string_view changes, std::string_view list = "")
{
    std::string line = Format("%3d %-2s %-15s A   20 15     ", number, std::string(code).c_str(),
                              std::string(description).c_str());
    for (const char change : changes)
        line += std::string(1, change) + ' ';
    line.resize(44, ' ');
    return line + (list.empty() ? "" : " " + std::string(list));
}

class CustomDescriptions : public Screens {
protected:
    CustomDescriptions()
    {
        user.AcknowledgeBoxes();
        PutFile(std::string(kSystemFolder) + R"(\misc\kn.fld)",
                FieldLine(20, "TS", "region", "YYYY", "North,North,South,East") + "\r\n" +
                    FieldLine(21, "TS", "fixed", "NNNN") + "\r\n" + FieldLine(22, "", "short", "YY") +
                    "\r\n");
        x_load_knfield_table();
        xc_init_control_file();
        EXPECT_TRUE(CreateFolders(R"(C:\ACME)") && SetCurrentDirectory(R"(C:\ACME)"));
        xc_control_def company{.folder_setting = 1};
        CopyText(company.name, "Acme");
        xc_put_control_def(&company);
        EXPECT_TRUE(WriteFirstControlFile());
    }

    // The window's texts, then its numbers and boxes, then its keys.
    void Edit(std::vector<std::pair<short, std::string>> texts, std::vector<std::pair<short, int>> choices,
              const char* keys, const char* photograph = nullptr)
    {
        user.Then([=, this] {
            const short window = xw_active_window();
            for (const auto& [field, text] : texts)
                PutText(window, field, text);
            for (const auto& [field, choice] : choices)
                PutFieldChoice(window, field, choice);
            xw_wr_panel(window);
            if (photograph)
                Photograph(_xw_get_hwnd(window), photograph);
            user.Type(keys);
        });
    }

    static xc_section_def Stored(short field)
    {
        xc_init_control_file();
        EXPECT_TRUE(LoadControlFile());
        xc_section_def whole{};
        xc_get_section_def(field, 0, &whole);
        return whole;
    }

    static std::string Kept() { return Contents(R"(C:\ACME\kn.ctl)"); }
};

// Rows sort by application: the one without comes first, and "fixed" may not change at all.
constexpr short kShort = 2, kShortWidth = 3;
constexpr short kRegion = 8, kRegionWidth = 9, kRegionCapitals = 11, kRegionList = 12;

TEST_F(CustomDescriptions, ChangesAreStoredAndTheDefaultsRemoveThem)
{
    knTask* const task = new knCustomDescriptionsTask;
    Edit({{kRegion, "Area"}}, {{kRegionWidth, 12}, {kRegionCapitals, 1}}, "{F2}", "custom-descriptions");
    task->Start();
    // The records are packed: their numbers are compared as copies.
    xc_section_def inCopy{};
    xc_get_section_def(20, 0, &inCopy);
    xc_section_def area = Stored(20);
    EXPECT_EQ(+inCopy.capitals, 1);
    EXPECT_EQ(+inCopy.right_justify, 0);
    EXPECT_EQ(+inCopy.width, 12);
    EXPECT_STREQ(area.description, "Area");
    EXPECT_EQ(+area.width, 12);
    EXPECT_EQ(+area.capitals, 1);
    ASSERT_FALSE(user.Boxes().empty());
    EXPECT_EQ(user.Boxes().back().text,
              "Changing the Area Capitals\roption may cause incompatibilities with existing data.");

    // Back to what the field table says: the company keeps nothing.
    Edit({{kRegion, "region"}}, {{kRegionWidth, 15}, {kRegionCapitals, 0}}, "{F2}");
    task->Start();
    EXPECT_STREQ(Stored(20).description, "");

    // The item chosen in the line becomes the list's default.
    Edit({}, {{kRegionList, 2}}, "{F2}");
    task->Start();
    CString list;
    xc_get_custom_list(20, list);
    EXPECT_STREQ(list.c_str(), "South,North,South,East");
    EXPECT_EQ(application.asked, (std::vector<std::string>{"descriptions", "descriptions", "descriptions"}));
}

TEST_F(CustomDescriptions, CancelAndARefusingApplicationLeaveTheFileAsItWas)
{
    knTask* const task = new knCustomDescriptionsTask;
    const std::string before = Kept();
    user.AnswerBox(IDYES); // "Cancel changes?"
    Edit({{kShort, "Brief"}}, {}, "{Esc}");
    task->Start();
    EXPECT_EQ(Kept(), before);

    application.agrees = false;
    Edit({{kShort, "Brief"}}, {{kShortWidth, 9}}, "{F2}");
    task->Start();
    EXPECT_EQ(Kept(), before);
    EXPECT_EQ(application.asked, (std::vector<std::string>{"descriptions", "descriptions back"}));
    xc_section_def copy{};
    xc_get_section_def(22, 0, &copy);
    EXPECT_STREQ(copy.description, "") << "the copy is read again";
}

TEST_F(CustomDescriptions, AFailedWriteDropsTheChangesFromTheCopy)
{
    knTask* const task = new knCustomDescriptionsTask;
    Edit({{kShort, "Brief"}}, {}, "{F2}");
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        task->Start();
    }
    xc_section_def copy{};
    xc_get_section_def(22, 0, &copy);
    EXPECT_STREQ(copy.description, "");
}

} // namespace
} // namespace kn::test
