#include "platform/sys/text.h"
#include "screen/fields.h"
#include "tests/security/fixture.h"
#include "tests/support/data_file.h"

namespace kn::test {
namespace {

using testing::ElementsAre;

class SecuritySetup : public SecuredApplication {
protected:
    void Start()
    {
        ASSERT_TRUE(xs_start_security_setup(kOperatorSecurityTask));
        xw_refresh();
    }

    void Do(std::string_view keys)
    {
        user.Type(keys);
        user.Settle();
    }

    void StartAsBoss()
    {
        AddOperator("BOSS", AccessLevel::Unrestricted);
        xs_make_operator_current("BOSS");
        Start();
    }

    static xs_oper_def Stored(const char* id)
    {
        const xs_oper_def current = CurrentOperator();
        xs_oper_def record;
        xs_find_operator(id, &record);
        xs_set_oper_def(&current);
        return record;
    }

    // A data file for each of these security ids.
    static constexpr const char* kFileIds[] = {"", "BOSS", "CLERK", "TEMP", "SALES"};

    static void MakeFiles()
    {
        InstallDictionary("tsp", R"(dictionary TS P 5.0.10 People
            record person id id=1
              field ID Id numeric 6 key
              field NAME Name alpha 5)");
        for (const char* id : kFileIds) {
            const DataFile file = DataFile::Create(FileWith(id), "tsp");
            if (*id != '\0') {
                ASSERT_EQ(xio_chg_security_id(file, id), Status::Ok);
            }
        }
    }

    static std::string FileWith(const char* id) { return Format(R"(C:\%s.tsp)", *id ? id : "open"); }

    // The security ids of the files that the current operator may open.
    static std::vector<std::string> OpenFiles()
    {
        std::vector<std::string> ids;
        for (const char* id : kFileIds) {
            xio_open_def open{};
            CopyText(open.path, FileWith(id));
            if (xio_open_file(&open) == Status::Ok)
                ids.push_back(id);
            if (open.file)
                xio_cls_file(open.file);
        }
        return ids;
    }
};

TEST_F(SecuritySetup, EachOperatorGetsExactlyWhatWasSetUp)
{
    MakeFiles();
    ASSERT_TRUE(StartWith({}));
    Start();
    Do("boss{Tab}The owner{Tab}top{Tab}{Down}{Space}");
    EXPECT_EQ(LastBox(), "The only operator must have level 1.");
    Do("{Alt+A}clerk{Tab}{Tab}two{Alt+A}");
    EXPECT_STREQ(CurrentOperator().id, "BOSS");

    // Tasks, Payments; Tools, Back Up.
    Do("temp{Tab}For the summer{Tab}three{Tab}{Down}{Space}{Alt+S}");
    Do("{Space}{Down}{Down}{Space}{Down}{Down}{Space}{Down}{Space}");
    Photograph(_xw_get_hwnd(xw_active_window() - 1), "permissions");
    Do("{Alt+X}");

    // Tasks, Invoices, Void an invoice; Reports, Aged List.
    Do("{Alt+G}sales{Tab}Sales office{Tab}{Home}{Down}{Space}{Alt+S}");
    Do("{Space}{Down}{Space}{Down}{Space}{Down}{Down}{Space}{Down}{Space}{Alt+X}");
    Photograph(_xw_get_active_hwnd(), "groups");
    Do("{Alt+X}");
    Photograph(Frame().m_hWnd, "operators");
    Do("{Alt+X}");
    EXPECT_EQ(xw_num_windows(0), 1);
    EXPECT_FALSE(application.ActiveTasks());
    EXPECT_EQ(user.Boxes().size(), 1u) << LastBox();

    ASSERT_TRUE(LogIn("boss{Tab}top{Enter}"));
    EXPECT_EQ(Allowed().size(), 7u);
    EXPECT_THAT(OpenFiles(), ElementsAre("", "BOSS", "CLERK", "TEMP", "SALES"));
    ASSERT_TRUE(LogIn("temp{Tab}three{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kPayments, kBackUp, kAbout));
    EXPECT_EQ(Outline(Frame().GetMenu()), "Tasks(Payments) Reports() Tools(Back Up)");
    EXPECT_THAT(OpenFiles(), ElementsAre("", "TEMP"));
    ASSERT_TRUE(LogIn("clerk{Tab}two{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kInvoices, kVoid, kAgedList, kAbout));
    EXPECT_THAT(OpenFiles(), ElementsAre("", "CLERK", "SALES"));
    EXPECT_TRUE(xs_access_allowed("SALES") && !xs_access_allowed("TEMP") && !xs_access_allowed("sales"));

    for (int loggedIn = 1; loggedIn >= 0; --loggedIn) {
        EXPECT_FALSE(xs_start_security_setup(kOperatorSecurityTask));
        EXPECT_EQ(LastBox(), "Access to Security Setup is restricted.");
        xs_reset_oper_def();
    }
}

TEST_F(SecuritySetup, ADeletedOperatorLeavesNothingToInherit)
{
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    AddGroup("SALES", "CLERK");
    xs_secure_option("EX", "CLERK", kInvoices);
    StartAsBoss();
    Do("{Alt+D}");
    EXPECT_EQ(LastBox(), "You cannot delete yourself while there are other operators.");
    user.AnswerBox(IDYES);
    Do("{Down}{Delete}");
    EXPECT_EQ(LastBox(), "Delete operator CLERK?");

    Do("{Alt+A}sales{Tab}");
    EXPECT_EQ(LastBox(), "SALES is the name of a group.");
    Do("clerk{Tab}{Tab}pw{Tab}{Down}{Space}{Alt+X}");
    ASSERT_TRUE(LogIn("clerk{Tab}pw{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kAbout));
    EXPECT_TRUE(CurrentOperator().groups.empty());
}

TEST_F(SecuritySetup, EditsAreUndoneDroppedOrSavedAsTheUserSays)
{
    AddOperator("CLERK", AccessLevel::ByGroups);
    StartAsBoss();
    Do("{Tab}undone{Alt+U}{Tab}{Tab}new{Shift+Tab}{Shift+Tab}{Down}");
    EXPECT_STREQ(Stored("BOSS").description, "");
    EXPECT_STREQ(Stored("BOSS").password, "new") << "saved when another is chosen";

    Do("{Tab}dropped");
    for (const int answer : {IDCANCEL, IDNO}) {
        EXPECT_EQ(xw_num_windows(0), 2);
        user.AnswerBox(answer);
        user.ClickCloseBox(_xw_get_active_hwnd());
        user.Settle();
    }
    EXPECT_EQ(xw_num_windows(0), 1);
    EXPECT_STREQ(Stored("CLERK").description, "");
}

TEST_F(SecuritySetup, PermissionsAreCopiedAndAnUncheckedMenuTakesItsTasksAlong)
{
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    xs_secure_option("EX", "CLERK", 4444);
    StartAsBoss();
    Do("{Down}{Alt+S}{Alt+C}{Enter}{Space}{Alt+X}{Alt+X}");
    ASSERT_TRUE(LogIn("clerk{Tab}pw{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kAgedList, kBackUp, kAbout));
    EXPECT_TRUE(xs_option_allowed(4444, nullptr)) << "what is not listed stays";
}

} // namespace
} // namespace kn::test
