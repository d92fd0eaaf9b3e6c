/*
 * Types keys into the Security Setup windows as an administrator would and then checks the outcome
 * from outside: by logging in as the operator concerned, by reading the stored records, or by
 * asking which tasks and data files are allowed. Setup stays open between calls of Do, so the keys
 * of one call go on from the box where the last one stopped. The permissions window passes over
 * boxes below an unchecked menu or task, so how far a {Down} goes depends on what is checked by
 * then. A message box is answered by an AnswerBox given before the keys that raise it.
 */
#include "folders/security/detail/application_file.h"
#include "platform/sys/text.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "tests/security/fixture.h"
#include "tests/support/data_file.h"

namespace kn::test {
namespace {

using testing::ElementsAre;

class SecuritySetup : public SecuredApplication {
protected:
    void Start()
    {
        // Returns with the window open and waiting for keys. A failed ASSERT leaves only this
        // method, so the calling test would go on typing without the window.
        ASSERT_TRUE(xs_start_security_setup(kOperatorSecurityTask));
        xw_refresh();
    }

    // Type only queues the keys, and Settle has them handled before the call returns. Without it
    // the checks that follow would see the state before the keys.
    void Do(std::string_view keys)
    {
        user.Type(keys);
        user.Settle();
    }

    // The order counts: the operator has to exist before it can be made current, and once there
    // are operators Setup opens only for one who may use it.
    void StartAsBoss()
    {
        AddOperator("BOSS", AccessLevel::Unrestricted);
        xs_make_operator_current("BOSS");
        Start();
    }

    // The current operator is saved and set again around the look-up, so a test can read a record
    // between two calls of Do and BOSS is still the one running Setup. For an unknown id the
    // result is the record as the look-up leaves it, since its return value is not passed on.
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
        // The dictionary has to be installed first, as the files are created from it by name.
        InstallDictionary("tsp", R"(dictionary TS P 5.0.10 People
            record person id id=1
              field ID Id numeric 6 key
              field NAME Name alpha 5)");
        for (const char* id : kFileIds) {
            const DataFile file = DataFile::Create(FileWith(id), "tsp");
            // The file for the empty id keeps no restriction, which is why every operator below
            // can open it.
            if (*id != '\0') {
                ASSERT_EQ(xio_chg_security_id(file, id), Status::Ok);
            }
        }
    }

    // Twelve more tasks, of a group that no menu holds: the permissions then take 30 rows, of which 14 show.
    static void AddReports()
    {
        // Tests refer to these tasks by id, so the pointer is not kept. With their menu's box they
        // add 13 to the 9 boxes of the plain application, which gives the 22 marks expected
        // further down.
        for (unsigned short id = 5001; id <= 5012; ++id)
            new Task(CString(Format("Report %d", id - 5000)), knTask::Flag::AllowSecurity, id);
    }

    // The check marks of the permissions, one character a box.
    static std::string Marks(short list)
    {
        std::string marks;
        for (short field = 1; field <= xw_num_fields(list); ++field)
            marks += xw_get_field(list, field, nullptr) ? 'x' : '.';
        return marks;
    }

    // The list's top row, after checking that the active box is in view.
    static short Top(short list)
    {
        short top, column;
        xw_get_origin(list, &top, &column);
        xw_field_def box;
        xw_get_field_def(list, xw_active_field(list), &box);
        // With 14 rows in view the last visible one is top + 13. The greatest top for 30 rows is
        // therefore 17, showing rows 17 to 30.
        EXPECT_TRUE(box.row >= top && box.row < top + 14) << box.row << " is out of view below " << top;
        return top;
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
            // Goes by the handle and not by the status, so whatever the attempt left open is
            // closed before the next operator tries the same files.
            if (open.file)
                xio_cls_file(open.file);
        }
        return ids;
    }
};

TEST_F(SecuritySetup, EachOperatorGetsExactlyWhatWasSetUp)
{
    // Done while there are no operators, when nothing is restricted yet.
    MakeFiles();
    ASSERT_TRUE(StartWith({}));
    Start();
    // The first operator has to keep level 1, since otherwise nobody could open Setup again;
    // choosing the next level down is refused with a box.
    Do("boss{Tab}The owner{Tab}top{Tab}{Down}{Space}");
    EXPECT_EQ(LastBox(), "The only operator must have level 1.");
    Do("{Alt+A}clerk{Tab}{Tab}two{Alt+A}");
    // Setup was opened with nobody logged in. Saving the first operator makes it the current one,
    // and adding CLERK must not change that.
    EXPECT_STREQ(CurrentOperator().id, "BOSS");

    // Tasks, Payments; Tools, Upgrade Files, Back Up.
    Do("temp{Tab}For the summer{Tab}three{Tab}{Down}{Space}{Alt+S}");
    // Checking Tasks opens the way to its boxes. As Invoices stays unchecked, its sub-task Void an
    // invoice is passed over, so two {Down} lead from Tasks to Payments. The next two go to
    // Reports and, past the unreachable Aged List, to Tools.
    Do("{Space}{Down}{Down}{Space}{Down}{Down}{Space}{Down}{Space}{Down}{Space}");
    Photograph(_xw_get_hwnd(xw_active_window() - 1), "permissions");
    Do("{Alt+X}");

    // Tasks, Invoices, Void an invoice; Reports, Aged List.
    Do("{Alt+G}sales{Tab}Sales office{Tab}{Home}{Down}{Space}{Alt+S}");
    // Here Invoices is checked, so the next {Down} does stop at Void an invoice. The two after
    // that pass Payments and reach Reports.
    Do("{Space}{Down}{Space}{Down}{Space}{Down}{Down}{Space}{Down}{Space}{Alt+X}");
    Photograph(_xw_get_active_hwnd(), "groups");
    Do("{Alt+X}");
    Photograph(Frame().m_hWnd, "operators");
    Do("{Alt+X}");
    EXPECT_EQ(xw_num_windows(0), 1);
    EXPECT_FALSE(application.ActiveTasks());
    // The one box is the refusal to change the level of BOSS, so leaving the windows with {Alt+X}
    // saved without asking.
    EXPECT_EQ(user.Boxes().size(), 1u) << LastBox();

    ASSERT_TRUE(LogIn("boss{Tab}top{Enter}"));
    EXPECT_EQ(Allowed().size(), 7u);
    EXPECT_THAT(OpenFiles(), ElementsAre("", "BOSS", "CLERK", "TEMP", "SALES"));
    ASSERT_TRUE(LogIn("temp{Tab}three{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kPayments, kBackUp, kAbout));
    EXPECT_EQ(Outline(Frame().GetMenu()), "Tasks(Payments) Reports() Tools(Back Up)");
    // The right to upgrade files belongs to the library's own application, so it does not appear
    // in the list of allowed tasks and is asked for by itself.
    EXPECT_TRUE(xs_option_allowed(kUpgradeFilesRight, kLibraryApplication));
    EXPECT_THAT(OpenFiles(), ElementsAre("", "TEMP"));
    ASSERT_TRUE(LogIn("clerk{Tab}two{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kInvoices, kVoid, kAgedList, kAbout));
    EXPECT_FALSE(xs_option_allowed(kUpgradeFilesRight, kLibraryApplication));
    EXPECT_THAT(OpenFiles(), ElementsAre("", "CLERK", "SALES"));
    EXPECT_TRUE(xs_access_allowed("SALES") && !xs_access_allowed("TEMP") && !xs_access_allowed("sales"));

    // The first round runs as CLERK. The reset at its end makes the second run with nobody logged
    // in, which is refused too now that operators exist.
    for (int loggedIn = 1; loggedIn >= 0; --loggedIn) {
        EXPECT_FALSE(xs_start_security_setup(kOperatorSecurityTask));
        EXPECT_EQ(LastBox(), "Access to Security Setup is restricted.");
        EXPECT_TRUE(OprFile().Open(OprFile::Update, false)) << "nothing is left open";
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
    // Prepared for the question that {Delete} raises; the refusal before it was no question to
    // answer.
    user.AnswerBox(IDYES);
    Do("{Down}{Delete}");
    EXPECT_EQ(LastBox(), "Delete operator CLERK?");

    // The group outlives its only member, so its name is still taken and cannot become an
    // operator's id.
    Do("{Alt+A}sales{Tab}");
    EXPECT_EQ(LastBox(), "SALES is the name of a group.");
    // The same id is created again, at the level where its own options count. Options or a
    // membership left behind by the deleted CLERK would therefore show up in the checks after the
    // login.
    Do("clerk{Tab}{Tab}pw{Tab}{Down}{Space}{Alt+X}");
    ASSERT_TRUE(LogIn("clerk{Tab}pw{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kAbout));
    EXPECT_TRUE(CurrentOperator().groups.empty());
}

TEST_F(SecuritySetup, MembersKeepTheirWholeIds)
{
    AddOperator("ACCOUNTSCLERK1", AccessLevel::ByGroups);
    AddOperator("ACCOUNTSCLERK2", AccessLevel::ByGroups);
    StartAsBoss();
    // The two ids differ only in their fourteenth character. In the list of members {Home} stands
    // on the first and {Down} on the second, so a shortened id would put the wrong operator, or
    // both, into SALES.
    Do("{Alt+G}sales{Tab}Sales office{Tab}{Home}{Down}{Space}{Alt+X}{Alt+X}");
    EXPECT_THAT(Stored("ACCOUNTSCLERK2").groups, ElementsAre("SALES"));
    EXPECT_TRUE(Stored("ACCOUNTSCLERK1").groups.empty());
}

// Letters of the code page are letters: typed into an id or a password, none of them is dropped.
TEST_F(SecuritySetup, AccentedIdsAndPasswordsAreKeptWhole)
{
    StartAsBoss();
    // \xFC is a small letter of the code page whose capital is \xDC, the form the id is stored in.
    // A hexadecimal escape takes in all hexadecimal digits that follow it, so a letter from a to f
    // directly after one would need the string to be split.
    Do("{Alt+A}m\xFCller{Tab}{Tab}M\xFCller1{Alt+X}");
    EXPECT_EQ(user.Beeps(), 0);
    // Were the accented letter dropped on the way in, both at setup and at login, the right
    // password would work all the same. Only the refusal of the spelling without it shows that the
    // letter is really kept.
    EXPECT_FALSE(LogIn("m\xFCller{Tab}Mller1{Enter}{Esc}"));
    ASSERT_TRUE(LogIn("m\xFCller{Tab}M\xFCller1{Enter}"));
    EXPECT_STREQ(CurrentOperator().id, "M\xDCLLER");

    EXPECT_TRUE(LogIn("m\xFCller{Tab}{Alt+C}M\xFCller1{Enter}Zo\xEB{Enter}Zo\xEB{Enter}"));
    EXPECT_EQ(LastBox(), "New password implemented.");
    EXPECT_FALSE(LogIn("m\xFCller{Tab}Zo{Enter}{Esc}"));
    EXPECT_TRUE(LogIn("m\xFCller{Tab}Zo\xEB{Enter}"));
}

TEST_F(SecuritySetup, EditsAreUndoneDroppedOrSavedAsTheUserSays)
{
    AddOperator("CLERK", AccessLevel::ByGroups);
    StartAsBoss();
    // {Alt+U} takes back the description and returns to the id, from where two {Tab} lead to the
    // password. Going back to the id and choosing the next operator with {Down} is what saves
    // BOSS.
    Do("{Tab}undone{Alt+U}{Tab}{Tab}new{Shift+Tab}{Shift+Tab}{Down}");
    EXPECT_STREQ(Stored("BOSS").description, "");
    EXPECT_STREQ(Stored("BOSS").password, "new") << "saved when another is chosen";
    EXPECT_STREQ(CurrentOperator().password, "new") << "what children are handed";

    Do("{Tab}dropped");
    // Cancel has to come first because it keeps the window open: the second round finds two
    // windows again. No then closes it without saving.
    for (const int answer : {IDCANCEL, IDNO}) {
        EXPECT_EQ(xw_num_windows(0), 2);
        user.AnswerBox(answer);
        user.ClickCloseBox(_xw_get_active_hwnd());
        user.Settle();
    }
    EXPECT_EQ(xw_num_windows(0), 1);
    EXPECT_STREQ(Stored("CLERK").description, "");
}

TEST_F(SecuritySetup, LeavingLevelThreeAsksFirstAndThenDropsTheOwnOptions)
{
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    xs_secure_option("EX", "CLERK", kInvoices);
    xs_secure_option(nullptr, "CLERK", kBackUp);
    StartAsBoss();
    const short window = xw_active_window();
    // Given before the keys, as the question appears while they are handled. Field 5 of the window
    // holds the level.
    user.AnswerBox(IDNO);
    Do("{Down}{Tab}{Tab}{Tab}{Up}{Space}");
    EXPECT_THAT(LastBox(), testing::HasSubstr("CLERK will lose the permissions"));
    EXPECT_EQ(xw_get_field(window, 5, nullptr), AccessLevel::ByOwnOptions);
    user.AnswerBox(IDYES);
    // The refusal left the new level merely highlighted, so a single {Space} chooses it again and
    // brings the question back, this time with Yes as the answer.
    Do("{Space}");
    EXPECT_EQ(xw_get_field(window, 5, nullptr), AccessLevel::ByGroups);
    Do("{Alt+X}");

    OprFile file;
    SecurityOperator clerk("CLERK");
    ASSERT_TRUE(file.Open(OprFile::Read, true) && file.ReadOperator(clerk));
    EXPECT_EQ(clerk.Level(), AccessLevel::ByGroups);
    EXPECT_FALSE(clerk.Options().HasOption(kBackUp));
    SecFile application;
    OperatorOptions own("CLERK");
    // Passes if the application's file is gone as well as if it only lacks a record for CLERK. The
    // common option is checked in the operator record instead, because that is where it is kept.
    EXPECT_FALSE(application.Open("EX", SecFile::Read) && application.ReadOperatorOptions(own));
}

TEST_F(SecuritySetup, PermissionsAreCopiedAndAnUncheckedMenuTakesItsTasksAlong)
{
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    xs_secure_option("EX", "CLERK", 4444);
    StartAsBoss();
    // {Enter} takes the first operator offered for copying, BOSS, who is unrestricted, so
    // everything is checked. {Space} on the first box then unchecks Tasks and with it its three
    // tasks, leaving Aged List and Back Up.
    Do("{Down}{Alt+S}{Alt+C}{Enter}{Space}{Alt+X}{Alt+X}");
    ASSERT_TRUE(LogIn("clerk{Tab}pw{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kAgedList, kBackUp, kAbout));
    EXPECT_TRUE(xs_option_allowed(4444, nullptr)) << "what is not listed stays";
}

// The library's own right is kept in its own application's file, and taken wherever it was granted.
TEST_F(SecuritySetup, TheLibrarysRightToUpgradeFilesIsShownGivenAndTaken)
{
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    // Logging in makes CLERK current, and CLERK may not open Setup. BOSS is made current again
    // before returning, so that the next Start works.
    const auto allowed = [&] {
        EXPECT_TRUE(LogIn("clerk{Tab}pw{Enter}"));
        const bool upgrades = xs_option_allowed(kUpgradeFilesRight, kLibraryApplication);
        xs_make_operator_current("BOSS");
        return upgrades;
    };
    // The clerk's permissions, open: Tasks (Invoices, Void an invoice, Payments), Reports (Aged List),
    // Tools (Upgrade Files, Back Up).
    const auto marks = [&] {
        Start();
        Do("{Down}{Alt+S}");
        return Marks(xw_active_window());
    };
    StartAsBoss();
    Do("{Down}{Alt+S}");
    EXPECT_EQ(Marks(xw_active_window()), std::string(9, '.'));
    // Nothing is checked yet, so {Down} goes from menu to menu: Reports, then Tools. Once Tools is
    // checked, the next {Down} reaches Upgrade Files, giving the marks at places 7 and 8.
    Do("{Down}{Down}{Space}{Down}{Space}{Alt+X}{Alt+X}");
    EXPECT_TRUE(allowed());
    EXPECT_TRUE(FileExists(knPath::Security("KN.sec")));
    EXPECT_EQ(marks(), "......xx.");
    Do("{Down}{Down}{Down}{Space}{Alt+X}{Alt+X}");
    EXPECT_FALSE(allowed());

    // Granted as a common option, or by the conversion of old files, it is shown and taken all the same.
    ASSERT_EQ(xs_secure_option(nullptr, "CLERK", kUpgradeFilesRight), Grant::Done);
    EXPECT_TRUE(allowed());
    EXPECT_EQ(marks(), "......xx.");
    // Two {Down} stop at Tools itself, so the right goes with its menu. It was granted as a common
    // option, and so must be taken from that set as well and not just from KN.sec.
    Do("{Down}{Down}{Space}{Alt+X}{Alt+X}");
    EXPECT_FALSE(allowed()) << "an unchecked menu takes it along";
}

// A sub-task is no command of its own, so that the application allows it from either set: the window shows it
// as allowed wherever it was granted, and takes it from both.
TEST_F(SecuritySetup, ASubTaskGrantedAsACommonOptionIsShownAndTaken)
{
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    ASSERT_EQ(xs_secure_option("EX", "CLERK", kInvoices), Grant::Done);
    ASSERT_EQ(xs_secure_option(nullptr, "CLERK", kVoid), Grant::Done);
    StartAsBoss();
    // Tasks (Invoices, Void an invoice, Payments), Reports (Aged List), Tools (Upgrade Files, Back Up).
    Do("{Down}{Alt+S}");
    EXPECT_EQ(Marks(xw_active_window()), "xxx......");
    // Invoices is checked, so the second {Down} stops at Void an invoice. Taking it from the
    // application's set alone would change nothing, as it was granted as a common option.
    Do("{Down}{Down}{Space}{Alt+X}{Alt+X}");
    ASSERT_TRUE(LogIn("clerk{Tab}pw{Enter}"));
    EXPECT_THAT(Allowed(), ElementsAre(kInvoices, kAbout));
}

TEST_F(SecuritySetup, ViewingShowsWhatTheGroupsAllowAndScrollsWithTheUser)
{
    AddReports();
    AddOperator("CLERKOFTHEWORKS", AccessLevel::ByGroups);
    AddGroup("SALESDEPARTMENT", "CLERKOFTHEWORKS");
    AddGroup("TEMPORARYSTAFF1", "CLERKOFTHEWORKS");
    xs_secure_option("EX", "SALESDEPARTMENT", kInvoices);
    xs_secure_option("EX", "TEMPORARYSTAFF1", 5012);
    StartAsBoss();
    Do("{Down}{Alt+V}");
    const short list = xw_active_window();
    // Tasks, Invoices; the menu without a name, Report 12; Tools with Upgrade Files and Back Up.
    const std::string marks = "xx....x" + std::string(11, '.') + "x...";
    EXPECT_EQ(Marks(list), marks);
    Do("{Space}{Alt+C}");
    EXPECT_EQ(Marks(list), marks) << "nothing can be changed";
    EXPECT_EQ(xw_num_windows(0), 4) << "and nothing copied";

    const HWND window = _xw_get_hwnd(list);
    const RECT client = GetClientRect(window);
    // Eight pixels to the right of the client area lies the scroll bar, and five above its lower
    // end the arrow for one row down.
    const int bar = client.right + 8;
    // Each step starts where the one before it ended, so the order is part of the test. {PgDn}
    // moves 14 rows, from 1 to 15; the arrow then adds one row a click up to 17, where a third
    // click changes nothing. {PgUp} takes 14 off again, giving 3, and the five {Up} at the end go
    // from 17 to 12.
    const struct {
        std::function<void()> move;
        short top;
    } steps[] = {
        {[&] { Do("{PgDn}"); }, 15},
        {[&] {
             user.Click(window, POINT{bar, client.bottom - 5});
         },
         16},
        {[&] {
             user.Click(window, POINT{bar, client.bottom - 5});
         },
         17},
        {[&] {
             user.Click(window, POINT{bar, client.bottom - 5});
         },
         17},
        {[&] { Do("{PgUp}"); }, 3},
        {[&] { user.TurnWheel(window, -1); }, 1},
        {[&] {
             user.Drag(window, {bar, 25}, {bar, client.bottom - 20});
         },
         17},
        {[&] { Do("{Up}{Up}{Up}{Up}{Up}"); }, 12},
    };
    for (int step = 0; const auto& [move, top] : steps) {
        move();
        user.Settle();
        // Top also checks that the active box is in view, so moving the list by the mouse must
        // take the active box along.
        EXPECT_EQ(Top(list), top) << "step " << ++step;
    }
    Photograph(_xw_get_hwnd(list - 1), "view");
    Do("{Alt+X}");
    EXPECT_EQ(xw_num_windows(0), 2);
}

TEST_F(SecuritySetup, GoingRoundThePermissionsShowsTheEndsOfTheList)
{
    AddReports();
    AddOperator("TEMP", AccessLevel::ByOwnOptions);
    StartAsBoss();
    Do("{Down}{Alt+S}{Alt+C}{Enter}");
    const short list = xw_active_window();
    // Everything has to be checked here: boxes below an unchecked menu are passed over, and the
    // way round would then not end at the last row.
    EXPECT_EQ(Marks(list), std::string(22, 'x')) << "copied from an unrestricted operator";
    // Steps back from the first box to the last, which must scroll to the greatest top, 17; {Tab}
    // goes round the other way to row 1.
    Do("{Shift+Tab}");
    EXPECT_EQ(Top(list), 17);
    Do("{Tab}");
    EXPECT_EQ(Top(list), 1);
}

} // namespace
} // namespace kn::test
