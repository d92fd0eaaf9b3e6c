// Change File Access: a data file limited to a group is refused to the operators outside it, until Allow
// All lifts the limit.

#include "base/path.h"
#include "composition/commands.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/sys/detail/faults.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "tests/security/fixture.h"
#include "tests/support/control_file.h"
#include "tests/support/data_file.h"

#include <optional>

namespace kn::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

constexpr char kPeople[] = R"(C:\Books\people.tsp)";

// Sets up Change File Access over a data file in C:\Books, with BOSS, who is unrestricted, as the
// current operator, and ANN and BOB, who go by their groups; BOB alone is in PAYROLL.
class FileAccess : public SecuredApplication {
protected:
    FileAccess()
    {
        // The dictionary and the names come before the data file, which is created by its type
        // tsp.
        InstallDictionary("tsp", R"(dictionary TS P 5.0.10 People
            record person id id=1
              field ID Id numeric 6 key
              field NAME Name alpha 5)");
        PutFile(knPath::Miscellaneous("kn.nam"), "tsp People NAMED\n");
        CreateFolders(R"(C:\Books)");
        SetCurrentDirectory(R"(C:\Books)");
        MakeControlFile({.company = "Books Ltd",
                         .folderSetting = 1,
                         .kinds = {"tsp"},
                         .directory = R"(C:\Books)",
                         .mayBeNamed = true});
        DataFile::Create(kPeople, "tsp");
        AddOperator("BOSS", AccessLevel::Unrestricted);
        AddOperator("ANN", AccessLevel::ByGroups);
        AddOperator("BOB", AccessLevel::ByGroups);
        AddGroup("PAYROLL", "BOB");
        xs_make_operator_current("BOSS");
        task = new knFileSecurityTask;
        screens = xw_open_screen_file("KN");
    }
    ~FileAccess() override { xw_cls_screen_file(screens); }

    // The type from the list, then the file in the file dialog; then `choose` in the window of the limits.
    void Change(std::function<void(short window)> choose)
    {
        // The steps are queued before xs_change_file_access is called, because it returns only
        // when its windows have been answered.
        user.Then([this] { user.Type("{Enter}"); });
        user.Then([this] {
            HWND dialog = nullptr;
            // The dialog is known by its file name field, as other top-level windows may be open.
            for (HWND any : GetChildWindows(nullptr))
                if (IsWindowVisible(any) && GetDlgItem(any, kFileNameEdit))
                    dialog = any;
            ASSERT_TRUE(dialog);
            SetWindowText(GetDlgItem(dialog, kFileNameEdit), kPeople);
            user.Click(GetDlgItem(dialog, IDOK));
        });
        // Which window is active is asked when the step runs, for the pick list is not there yet
        // when the step is queued.
        user.Then([choose] { choose(xw_active_window()); });
        xs_change_file_access(7, 320, screens);
        EXPECT_EQ(task->Status(), knTask::Idle);
    }

    // Chooses PAYROLL in the security pick list and confirms it.
    void ChoosePayroll(short window)
    {
        // Items count from 1, and the item's number is what is put into the field. Without a
        // PAYROLL line, F2 would be typed with nothing chosen.
        for (short item = 1; item <= xw_num_list_items(window, 1); ++item) {
            xw_list_def line{};
            xw_get_list_def(window, 1, item, &line);
            if (std::string_view(line.text).starts_with("PAYROLL")) {
                const x_value_def value{.num = static_cast<double>(item), .yes_no = 1};
                xw_put_field(window, 1, &value);
                xw_wr_fields(window, 1, 1);
            }
        }
        user.Type("{F2}");
    }

    // Makes an operator with these groups the current one and tries the file. He stays current
    // afterwards, so a test that goes on as BOSS must set him again. The groups come from the
    // argument, not from kn.opr. Whatever derives from std::exception counts as a refusal, so a
    // false says little unless another operator gets in.
    static bool Opens(const char* id, std::vector<CString> groups)
    {
        xs_oper_def operator_{.level = AccessLevel::ByGroups, .groups = std::move(groups)};
        CopyText(operator_.id, id);
        xs_set_oper_def(&operator_);
        try {
            DataFile::Open(kPeople);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    knTask* task;
    short screens;
};

TEST_F(FileAccess, AFileLimitedToAGroupOpensOnlyForItsMembersUntilAllowAll)
{
    EXPECT_TRUE(task->IsEnabled());
    std::vector<std::string> shown;
    const auto choosePayroll = [&](short window) {
        char text[81] = {};
        xw_get_alpha(window, 2, 3, 40, text);
        shown.emplace_back(text);
        ChoosePayroll(window);
    };
    // The answer waits for the question that comes up inside Change.
    user.AnswerBox(IDOK);
    Change(choosePayroll);
    EXPECT_THAT(shown, ElementsAre(HasSubstr("File access is currently unrestricted.")));
    EXPECT_THAT(user.BoxTexts(), Contains("Do you want to limit this file to PAYROLL?"));
    EXPECT_FALSE(Opens("ANN", {}));
    EXPECT_TRUE(Opens("BOB", {"PAYROLL"}));

    xs_make_operator_current("BOSS");
    user.AnswerBox(IDOK);
    Change([&](short window) {
        char text[81] = {};
        // This sentence has 44 characters, so 45 are read; the 38 of the unrestricted one fitted
        // into 40.
        xw_get_alpha(window, 2, 3, 45, text);
        shown.emplace_back(text);
        user.Click(user.Find("Allow All", _xw_get_hwnd(window)));
    });
    EXPECT_THAT(shown.back(), HasSubstr("File access is currently limited to PAYROLL."));
    EXPECT_EQ(user.BoxTexts().back(), "Do you want to allow all operators to use this file?");
    EXPECT_TRUE(Opens("ANN", {}));
}

// A change that the file refuses is told, and the pick list comes again: the next try may succeed.
TEST_F(FileAccess, ARefusedChangeIsToldAndThePickListComesAgain)
{
    // Optional, so that the fault can begin once the pick list is up and end before the second
    // try.
    std::optional<ScopedFault> refused;
    int lists = 0;
    user.AnswerBox(IDOK);
    user.AcknowledgeBoxes();
    Change([&](short window) {
        ++lists;
        // The next read of the file fails: the change cannot begin.
        refused.emplace(DiskOperation::Read, 1, FaultEffect::FailOnce, ERROR_LOCK_VIOLATION);
        ChoosePayroll(window);
        // The second list comes up within the same Change, so its step is queued here. The window
        // is copied because the outer function has returned by the time the step runs; the test's
        // own variables are still there.
        user.Then([&, window] {
            ++lists;
            EXPECT_TRUE(refused->Struck());
            refused.reset();
            user.AnswerBox(IDOK);
            ChoosePayroll(window);
        });
    });
    EXPECT_EQ(lists, 2);
    const std::vector<std::string> boxes = user.BoxTexts();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "Do you want to limit this file to PAYROLL?");
    EXPECT_EQ(boxes[1], "File in use.\r" + std::string(kPeople)) << boxes[1];
    EXPECT_EQ(boxes[2], boxes[0]);
    // The limit holds, so the second try reached the file.
    EXPECT_FALSE(Opens("ANN", {}));
    EXPECT_TRUE(Opens("BOB", {"PAYROLL"}));
}

} // namespace
} // namespace kn::test
