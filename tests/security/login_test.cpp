/*
 * Drives the login window by typed keys and a child's login by its arguments and standard input,
 * then checks the operator who became current, the last message box, the log and the stored
 * operators. Keys are queued before the start that consumes them, and a callback given to Then
 * runs at its place among those keys, which lets a test change the operator file while the window
 * waits. The later tests grant options by direct calls and compare what the running application
 * allows with what the security files hold. Login and Rights are one fixture class under two suite
 * names; the ChildLogin tests have no fixture and install the system themselves.
 */
#include "folders/security.h"
#include "folders/security/detail/application_file.h"
#include "tests/security/fixture.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace kn::test {
namespace {

using Login = SecuredApplication;
using Rights = SecuredApplication;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST_F(Login, NeedsAKnownIdAndItsExactPassword)
{
    // Has to come before the first AddOperator: as long as there are no operators, a start needs
    // no keys and leaves all seven tasks allowed.
    EXPECT_TRUE(StartWith({}) && Allowed().size() == 7) << "no operators, no security";
    AddOperator("BOSS", AccessLevel::Unrestricted);
    AddOperator("CLERK", AccessLevel::ByGroups, "Own");
    AddGroup("BOARD", "BOSS");

    EXPECT_FALSE(LogIn("{F2}{Esc}"));
    EXPECT_EQ(LastBox(), "Operator not found.");
    EXPECT_FALSE(LogIn("Secret7{Tab}{Esc}"));
    EXPECT_EQ(LastBox(), "Operator not found.") << "a password typed as the id";
    EXPECT_FALSE(LogIn("clerk{Tab}own{Enter}{Esc}"));
    EXPECT_EQ(LastBox(), "Invalid password.");
    const std::string log = Contents(knPath::Miscellaneous("kn.log"));
    // The space in " own" matters, because the expected text "an unknown operator" itself ends one
    // of its words in "own". The first letter of Secret7 is left out so that one pattern covers
    // both "Secret7" and "secret7"; the second covers the id field's change to upper case, which
    // also turns clerk into CLERK.
    EXPECT_THAT(log, testing::AllOf(HasSubstr("Login failed for CLERK"),
                                    HasSubstr("Login failed for an unknown operator"), Not(HasSubstr(" own")),
                                    Not(HasSubstr("ecret7")), Not(HasSubstr("ECRET7"))));

    user.Type("boss{Tab}");
    // The callback runs once BOSS has been typed and left with Tab, so the window has already
    // dealt with that id when Shift+Tab goes back and CLERK replaces it.
    user.Then([&] {
        Photograph(_xw_get_active_hwnd(), "login");
        user.Type("{Shift+Tab}clerk{Tab}Own{Enter}");
    });
    ASSERT_TRUE(StartWith({}));
    EXPECT_STREQ(CurrentOperator().id, "CLERK");
    // BOSS is a member of BOARD and CLERK is not. Access would be granted here if the groups of
    // the first id had been kept while the id itself was replaced.
    EXPECT_FALSE(xs_access_allowed("BOARD")) << "nothing stays of the id that was typed first";
}

TEST_F(Login, GivesEightAttemptsWhicheverWindowTheyAreMadeIn)
{
    // No password is passed, and pw is the one that lets BOSS in at the end of this test.
    AddOperator("BOSS", AccessLevel::Unrestricted);
    std::string sevenWrong;
    for (int attempt = 0; attempt < 7; ++attempt)
        sevenWrong += "x{Enter}";
    // With {Alt+C} the same wrong passwords go into the window for changing the password. The
    // result has to be the same, so opening that window must not start a fresh count.
    for (const char* detour : {"", "{Alt+C}"}) {
        EXPECT_FALSE(LogIn(std::string("boss{Tab}") + detour + sevenWrong));
        EXPECT_EQ(LastBox(), "Too many attempts.");
    }
    // One "x{Enter}" is exactly eight characters long, so substr(8) drops one wrong attempt: six
    // are left, and the right password still logs in after them. If the text of an attempt
    // changes, this number has to change with it.
    EXPECT_TRUE(LogIn("boss{Tab}" + sevenWrong.substr(8) + "pw{Enter}"));
}

TEST_F(Login, AChangedPasswordReplacesTheOldOne)
{
    AddOperator("BOSS", AccessLevel::Unrestricted);
    EXPECT_FALSE(LogIn("boss{Tab}{Alt+C}pw{Enter}{Enter}{Alt+O}{Esc}{Esc}"));
    EXPECT_EQ(LastBox(), "Password verification required.") << "an empty one is never the first entry";
    EXPECT_FALSE(LogIn("boss{Tab}{Alt+C}pw{Enter}new{Enter}mew{Enter}{Esc}"));
    EXPECT_EQ(LastBox(), "Verification failed.  Password not changed.");
    {
        // While setup holds the file for update, the new password cannot be written. The login
        // succeeds all the same, with pw still in force. The inner block ends the life of setup
        // before the next change of password, which has to find the file free.
        OprFile setup;
        setup.Open(OprFile::Update, true);
        EXPECT_TRUE(LogIn("boss{Tab}{Alt+C}pw{Enter}new{Enter}new{Enter}"));
        EXPECT_EQ(LastBox(), "The security file is in use by another task or workstation.");
        EXPECT_STREQ(CurrentOperator().password, "pw");
    }
    EXPECT_TRUE(LogIn("boss{Tab}{Alt+C}pw{Enter}new{Enter}new{Enter}"));
    EXPECT_EQ(LastBox(), "New password implemented.");
    EXPECT_STREQ(CurrentOperator().password, "new");
    EXPECT_FALSE(LogIn("boss{Tab}pw{Enter}{Esc}"));
    EXPECT_TRUE(StartAs("boss", "new"));
    // Only the queued callback sets asked, and it runs only when a window reads the keys before
    // it. StartAs returning true would not be enough, as it would also do so if the outdated
    // password were accepted without a window.
    bool asked = false;
    user.Type("boss{Tab}");
    user.Then([&] {
        asked = true;
        user.Type("new{Enter}");
    });
    EXPECT_TRUE(StartAs("boss"));
    EXPECT_TRUE(asked) << "the old one leads to the window";
}

// What an administrator elsewhere does to CLERK: a new password with level 3, or (null) a delete.
void Administer(const char* password)
{
    // The file lives no longer than this call. That is needed because the login that goes on
    // afterwards may write to the same file, as it does when a changed password is implemented. A
    // failed ASSERT leaves only this function, and the calling test carries on.
    OprFile file;
    SecurityOperator clerk("CLERK");
    ASSERT_TRUE(file.Open(OprFile::Update, true));
    if (!password) {
        ASSERT_TRUE(file.DeleteOperator("CLERK"));
        return;
    }
    clerk.SetPassword(password);
    clerk.SetLevel(AccessLevel::ByOwnOptions);
    ASSERT_TRUE(file.WriteOperator(clerk));
}

// While the login window waits for the password, an administrator elsewhere may reset it, change the level or
// delete the operator: the password is checked against the operator as stored by then.
TEST_F(Login, ChecksThePasswordAgainstTheOperatorAsStoredWhenItIsTyped)
{
    AddOperator("BOSS", AccessLevel::Unrestricted);
    // In the third row the outdated password is typed into the window for changing it, so that way
    // in has to compare with the stored operator too. The last row shows the other side: the new
    // password counts at once, although the id was entered before the reset.
    const struct {
        const char* reset; // null: deleted
        const char* keys;
        bool loggedIn;
    } cases[] = {
        {"reset", "old{Enter}{Esc}", false},
        {"reset", "old{Tab}{Esc}", false},
        {"reset", "{Alt+C}old{Enter}mine{Enter}mine{Enter}{Esc}{Esc}", false},
        {nullptr, "old{Enter}{Esc}", false},
        {"reset", "reset{Enter}", true},
    };
    for (const auto& [reset, keys, loggedIn] : cases) {
        // Puts CLERK back for each row, also after the one that deletes it. The level starts as
        // Unrestricted and Administer writes ByOwnOptions, so the level checked below shows
        // whether the operator was read again after the id was typed.
        AddOperator("CLERK", AccessLevel::Unrestricted, "old");
        user.Type("clerk{Tab}");
        user.Then([&] {
            Administer(reset);
            user.Type(keys);
        });
        EXPECT_EQ(StartWith({}) != 0, loggedIn) << keys;
        EXPECT_EQ(CurrentOperator().level, loggedIn ? AccessLevel::ByOwnOptions : AccessLevel::None) << keys;
        xs_oper_def stored;
        EXPECT_EQ(xs_find_operator("CLERK", &stored), reset != nullptr) << keys;
        // For the deleted operator the look-up fails, and the record must then hold an empty
        // password rather than the earlier "old".
        EXPECT_STREQ(stored.password, reset ? reset : "") << keys;
    }
}

TEST(CurrentOperator, MayUseWhatIsRestrictedToItselfOrItsGroups)
{
    // Fills the record by hand and makes it current directly, so this test needs neither an
    // operator file nor a login.
    xs_oper_def clerk;
    std::snprintf(clerk.id, sizeof clerk.id, "CLERK");
    clerk.level = AccessLevel::ByOwnOptions;
    clerk.groups = {"SALES", "BOARD"};
    xs_set_oper_def(&clerk);
    xs_oper_def copy;
    xs_get_oper_def(&copy);
    EXPECT_THAT(copy.groups, ElementsAre("SALES", "BOARD"));
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // not compile here. Null and the empty name both mean that nothing is restricted, so they are
    // allowed like the operator's own id and its groups.
    for (const char* name : {static_cast<const char*>(nullptr), "", "CLERK", "SALES", "BOARD"})
        EXPECT_EQ(xs_access_allowed(name), 1) << (name ? name : "null");
    // Names are compared exactly: another case or one trailing blank makes a different name, and
    // BOSS is simply somebody else.
    for (const char* name : {"clerk", "Sales", "BOSS", "CLERK "})
        EXPECT_EQ(xs_access_allowed(name), 0) << name;

    clerk.level = AccessLevel::Unrestricted;
    xs_set_oper_def(&clerk);
    EXPECT_EQ(xs_access_allowed("BOSS"), 1);
    // After the reset nobody is current: what carries no restriction stays open, while CLERK is
    // refused although it was the current id a moment ago.
    xs_reset_oper_def();
    xs_get_oper_def(&copy);
    EXPECT_TRUE(copy.level == AccessLevel::None && copy.groups.empty() && *copy.id == '\0');
    EXPECT_TRUE(xs_access_allowed("") && !xs_access_allowed("CLERK"));
}

TEST(ChildLogin, ChecksWhatItsParentHandsOver)
{
    InstallSystem();
    OprFile().Create();
    AddOperator("BOSS", AccessLevel::Unrestricted);
    // The operator is the third argument after "background" and the fifth after "macro", in either
    // case of letters. A password following it is refused even if it is right. The row with both
    // an unknown operator and a password expects the complaint about the command line, so that
    // check comes before the operator is looked up.
    const struct {
        std::vector<const char*> arguments;
        const char *input, *complaint;
    } cases[] = {
        {{"background", "step", "boss"}, "pw\n", ""},
        {{"macro", "name", "copy", "1", "BOSS"}, "pw\n", ""},
        // Where every local user can read it.
        {{"macro", "name", "copy", "1", "BOSS", "pw"}, "", "never taken from the command line"},
        {{"background", "step", "boss", "pw"}, "pw\n", "never taken from the command line"},
        {{"background", "step", "nobody", "pw"}, "pw\n", "never taken from the command line"},
        {{"background", "step", "boss"}, "", "wrong password"},
        {{"background", "step", "nobody"}, "pw\n", "The operator for whom"},
        {{"background", "step", ""}, "\n", "The operator for whom"},
        {{"background"}, "pw\n", "The operator for whom"},
    };
    for (const auto& test : cases) {
        PutFile(R"(C:\input)", test.input);
        // Each row starts without a log, as a "Login failed for" left by an earlier row would
        // spoil the check of a row that should succeed.
        DeleteFile(knPath::Miscellaneous("kn.log"));
        const Outcome outcome = Watch([&] {
            const Application application({.background = true});
            // A refusal is expected to end the process inside StartWith with code 1. Should
            // StartWith return false instead, or the input not open, abort keeps the child from
            // finishing normally and passing for a login.
            if (!std::freopen(HostPathOf(R"(C:\input)").c_str(), "r", stdin) || !StartWith(test.arguments))
                std::abort();
        });
        // An empty complaint stands for a login, so the comparison gives 0 for it and 1 for the
        // other rows. HasSubstr("") matches any log, which leaves the two checks around it to
        // prove the successful rows.
        EXPECT_EQ(outcome.exitCode, *test.complaint != '\0');
        EXPECT_THAT(outcome.log, HasSubstr(test.complaint));
        EXPECT_EQ(outcome.log.find("Login failed for") != std::string::npos, *test.complaint != '\0');
    }
}

// While the new password is typed twice, an administrator may reset the password, change the level or delete
// the operator, and may keep Security Setup open (holding the operator file) or leave it. The change writes
// over none of it, and whoever it logs in comes with the level stored by then.
TEST_F(Login, AChangedPasswordWritesOverNothingAnAdministratorDidMeanwhile)
{
    AddOperator("BOSS", AccessLevel::Unrestricted);
    // In the last two rows Administer writes "old" again with another level, so the password typed
    // first still fits. With the file free, "mine" is stored; with Setup open it cannot be, so
    // "old" stays, yet the operator is logged in with the new level. In the first four the
    // password has gone, and whether the file is held makes no difference to the box.
    const struct {
        const char* reset; // null: deleted; "old": only the level changed
        bool setupStaysOpen;
        const char* stored; // null: no operator
        const char* box;
    } cases[] = {
        {"reset", false, "reset", "Invalid password."},
        {"reset", true, "reset", "Invalid password."},
        {nullptr, false, nullptr, "Invalid password."},
        {nullptr, true, nullptr, "Invalid password."},
        {"old", false, "mine", "New password implemented."},
        {"old", true, "old", "The security file is in use by another task or workstation."},
    };
    for (const auto& [reset, setupStaysOpen, stored, box] : cases) {
        // Only "Invalid password." means that nobody got in. The box about the file in use belongs
        // to a login that succeeded without the change.
        const bool loggedIn = std::string_view(box) != "Invalid password.";
        AddOperator("CLERK", AccessLevel::Unrestricted, "old");
        // Declared outside the callback so that the file, once opened there, stays held while
        // StartWith handles the last keys.
        OprFile setup;
        user.Type("clerk{Tab}{Alt+C}old{Enter}mine{Enter}");
        user.Then([&] {
            Administer(reset);
            if (setupStaysOpen) {
                // Opened only after Administer has returned, since Administer needs the same file
                // for update.
                ASSERT_TRUE(setup.Open(OprFile::Update, true));
            }
            // After a refusal the login window is still there, and the extra {Esc} leaves it;
            // otherwise StartWith would wait for more keys.
            user.Type(loggedIn ? "mine{Enter}" : "mine{Enter}{Esc}");
        });
        const std::string row =
            std::string(reset ? reset : "deleted") + (setupStaysOpen ? ", setup open" : "");
        EXPECT_EQ(StartWith({}) != 0, loggedIn) << row;
        user.Settle(); // what a wrong login left unread
        EXPECT_EQ(LastBox(), box) << row;
        EXPECT_EQ(CurrentOperator().level, loggedIn ? AccessLevel::ByOwnOptions : AccessLevel::None) << row;
        // Closed here and not merely at the end of the round, so that the look-up that follows
        // does not meet a file held by this test.
        setup.Close();
        xs_oper_def found;
        EXPECT_EQ(xs_find_operator("CLERK", &found), stored != nullptr) << row;
        EXPECT_STREQ(found.password, stored ? stored : "") << row;
    }
}

// A starter may write the password long after the child took the id: the operator as stored by then decides.
TEST(ChildLogin, ChecksThePasswordAgainstTheOperatorAsStoredWhenItComes)
{
    InstallSystem();
    OprFile().Create();
    AddOperator("BOSS", AccessLevel::Unrestricted);
    // The child's exit code: a refusal ends it with 1, a login with 10 plus the operator's level.
    constexpr int kRefused = 1, kLoggedIn = 10;
    const struct {
        const char *reset, *given; // reset null: deleted
        int exitCode;
    } cases[] = {
        {"reset", "old", kRefused},
        {nullptr, "old", kRefused},
        {"reset", "reset", kLoggedIn + AccessLevel::ByOwnOptions},
    };
    for (const auto& [reset, given, exitCode] : cases) {
        AddOperator("CLERK", AccessLevel::Unrestricted, "old");
        DeleteFile(knPath::Miscellaneous("kn.log"));
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        // The child closes its copy of the writing end, since a pipe reports its end only when no
        // process holds that end open. The -1 for a StartWith that returns false matches none of
        // the expected codes.
        Child login([&] {
            close(input[1]);
            dup2(input[0], STDIN_FILENO);
            const Application application({.background = true});
            return StartWith({"background", "step", "clerk"}) ? kLoggedIn + CurrentOperator().level : -1;
        });
        close(input[0]);
        // Waits until the child is blocked reading its standard input: by then it has taken the id
        // and wants the password. Running Administer earlier would let the child see the new
        // record from the start and prove nothing. The check for an ended child keeps this from
        // looping forever.
        while (!WaitsIn(login.Id(), SYS_read, STDIN_FILENO) && !login.HasEnded())
            sched_yield();
        Administer(reset);
        const std::string line = std::string(given) + "\n";
        EXPECT_EQ(write(input[1], line.data(), line.size()), std::ssize(line));
        close(input[1]);
        EXPECT_EQ(login.Wait(), exitCode) << given;
        // The log names the id as the starter passed it, in small letters here, whereas the login
        // window logs CLERK.
        EXPECT_EQ(Log().find("Login failed for clerk") != std::string::npos, exitCode == kRefused) << Log();
    }
}

TEST_F(Rights, AreGrantedRenamedAndCheckedAcrossApplications)
{
    AddOperator("BOSS", AccessLevel::Unrestricted);
    AddOperator("ADMINISTRATOR", AccessLevel::ByGroups);
    AddOperator("ADMINIS1", AccessLevel::ByOwnOptions);
    EXPECT_EQ(xs_secure_option("EX", "NOBODY", kInvoices), Grant::NoSuchName);
    // Four kinds of grant for three levels: a task known by id and text, a task of another
    // application, a common option for which no application is named, and the security task. The
    // last is granted too, yet it must not turn up among the allowed tasks below.
    for (const char* name : {"BOSS", "ADMINISTRATOR", "ADMINIS1"}) {
        EXPECT_EQ(xs_secure_option("EX", kAgedList, name, "Aged List"), Grant::Done);
        EXPECT_EQ(xs_secure_option("GL", name, kPayments), Grant::Done);
        EXPECT_EQ(xs_secure_option(nullptr, name, kBackUp), Grant::Done);
        EXPECT_EQ(xs_secure_option(nullptr, name, kOperatorSecurityTask), Grant::Done);
    }
    knTask* const list = application.FindTask(kAgedList);
    for (const char* name : {"ADMINIS1", "ADMINISTRATOR"}) {
        ASSERT_TRUE(StartAs(name));
        // Back Up comes from the common options and About needs no grant. Payments was granted for
        // GL only, so it is missing in this application.
        EXPECT_THAT(Allowed(), ElementsAre(kAgedList, kBackUp, kAbout));
        EXPECT_TRUE(xs_option_allowed(2, 20, "GL") && !xs_option_allowed(kInvoices, "GL"));
        const CString renamed = list->Name() + " 2";
        // The grant is stored under a text that contains the task's name, so it is moved while the
        // task still bears the old one. The first round runs as ADMINIS1, and the second finds the
        // task still allowed to ADMINISTRATOR; a rename therefore has to carry over the grants of
        // operators who are not logged in.
        list->UpdateSecurityID(renamed);
        list->SetName(renamed);
        EXPECT_TRUE(list->SecurityAccessAllowed());
    }
    // An operator at level ByGroups receives grants through a group of its own. Its name is the
    // first seven letters of the id and a number; ADMINIS1 is already an operator, so the number
    // becomes 2.
    EXPECT_THAT(CurrentOperator().groups, ElementsAre("ADMINIS2"));
    list->RemoveFromSecurity();
    ASSERT_TRUE(StartAs("ADMINIS1"));
    EXPECT_THAT(Allowed(), ElementsAre(kBackUp, kAbout));
}

// For the running application a task decides which set counts; for another one, or an id of no task, either.
TEST_F(Rights, TheOptionRuleGoesByTheTask)
{
    constexpr unsigned short kNoTask = 4321;
    SecurityOptions ids;
    // Payments and About are left out on purpose: Payments must then never be allowed, and About
    // shows whether a task needs no grant.
    for (const unsigned short id : {kInvoices, kAgedList, kBackUp, kOperatorSecurityTask, kNoTask})
        ids.AddOption(id);
    SecurityOptions texts;
    texts.AddVariableOption(SecVarTaskID(application.FindTask(kAgedList)).Text());
    EXPECT_EQ(texts.Texts().Values().front(), "3000,Aged List");

    // Asks the rule directly, without a login or files, and returns the allowed ids in the fixed
    // order of the list below.
    const auto allowed = [&](const char* abbreviation, const SecurityOptions& own,
                             const SecurityOptions& common) {
        knSecurityOptions options;
        options.SetAbbr(abbreviation);
        options.SetApplicationOptions(own);
        options.SetCommonOptions(common);
        std::vector<unsigned short> answer;
        for (const unsigned short id :
             {kInvoices, kPayments, kAgedList, kBackUp, kAbout, kOperatorSecurityTask, kNoTask})
            if (options.IsAllowed(id))
                answer.push_back(id);
        return answer;
    };
    // The set holds the id of Aged List, but that task goes by its text and is refused. Back Up
    // counts only as a common option, and the security task is refused whichever set holds it.
    EXPECT_THAT(allowed("EX", ids, {}), ElementsAre(kInvoices, kAbout, kNoTask));
    EXPECT_THAT(allowed("EX", {}, ids), ElementsAre(kBackUp, kAbout, kNoTask));
    EXPECT_THAT(allowed("EX", texts, {}), ElementsAre(kAgedList, kAbout));
    // For another application the tasks of this one say nothing, so an id in either set is enough.
    // About, which is in neither, is no longer allowed, and the security task stays refused even
    // here.
    EXPECT_THAT(allowed("GL", ids, {}), ElementsAre(kInvoices, kAgedList, kBackUp, kNoTask));
    EXPECT_THAT(allowed("GL", {}, ids), ElementsAre(kInvoices, kAgedList, kBackUp, kNoTask));
}

TEST_F(Rights, AGrantWritesOnlyWhatIsMissingWhereItBelongs)
{
    AddOperator("BOSS", AccessLevel::Unrestricted);
    AddOperator("JONES", AccessLevel::ByGroups);
    AddOperator("JONES1", AccessLevel::ByOwnOptions);
    AddOperator("SMITH", AccessLevel::ByGroups);
    AddGroup("MINE", "SMITH");
    // A file that does not exist reads as empty, so the contents can be compared before and after
    // without asking first whether a grant has created it.
    const auto file = [](const char* name) {
        return FileExists(knPath::Security(name)) ? Contents(knPath::Security(name)) : "";
    };
    const std::string before = file("kn.opr");
    EXPECT_EQ(xs_grant_option("EX", "BOSS", kInvoices), Grant::Done);
    EXPECT_EQ(xs_grant_option(nullptr, "BOSS", kBackUp), Grant::Done);
    EXPECT_TRUE(file("kn.opr") == before && !FileExists(knPath::Security("EX.sec"))) << "level 1 needs none";

    // The abbreviation is cut to three characters, so EXTRA and EXT both end up in EXT.sec. The
    // second grant has to add to the options of the first and not replace them.
    EXPECT_EQ(xs_grant_option("EXTRA", "JONES", kInvoices), Grant::Done);
    EXPECT_EQ(xs_grant_option("EXT", "JONES", kPayments), Grant::Done);
    EXPECT_EQ(xs_grant_option("EX", "SMITH", kInvoices), Grant::Done);
    const std::string granted = file("kn.opr") + file("EXT.sec") + file("EX.sec");
    EXPECT_EQ(xs_grant_option("EXTRA", "JONES", kInvoices), Grant::Done);
    EXPECT_EQ(xs_grant_option("EX", "SMITH", kInvoices), Grant::Done);
    EXPECT_EQ(file("kn.opr") + file("EXT.sec") + file("EX.sec"), granted)
        << "nothing to add, nothing written";

    OprFile operators;
    SecFile options;
    SecurityGroup own("JONES2");
    GroupOptions jones("JONES2"), smith("MINE");
    ASSERT_TRUE(operators.Open(OprFile::Read, true) && operators.ReadGroup(own));
    EXPECT_EQ(own.Description(), "Inquiry Options For JONES");
    EXPECT_THAT(own.Members(), ElementsAre("JONES"));
    // The two are MINE and JONES2. SMITH is the sole member of MINE, so its grant goes there and
    // no further group is made; JONES had none, and JONES1 was taken by an operator.
    EXPECT_EQ(operators.GroupCount(), 2) << "the group with SMITH alone is SMITH's own, whatever its name";
    ASSERT_TRUE(options.Open("EXT", SecFile::Read) && options.ReadGroupOptions(jones));
    EXPECT_THAT(jones.Options().Ids().Values(), ElementsAre(kInvoices, kPayments));
    ASSERT_TRUE(options.Open("EX", SecFile::Read) && options.ReadGroupOptions(smith));
    EXPECT_THAT(smith.Options().Ids().Values(), ElementsAre(kInvoices));
}

TEST_F(Rights, TheListOffersARestrictedOperatorOnlyItselfAndItsGroups)
{
    xs_select_def choice{.rows = 8, .own_window = 1, .include_groups = 1, .include_operators = 1};
    EXPECT_FALSE(xs_select_access(&choice, nullptr));
    EXPECT_EQ(LastBox(), "Security not set up.");

    AddOperator("BOSS", AccessLevel::Unrestricted);
    // The id has sixteen letters and must come back whole from the list, as the last comparison
    // checks.
    AddOperator("ANAMEOFSIXTEENCH", AccessLevel::ByGroups);
    AddGroup("BOARD", "BOSS");
    AddGroup("SALES", "ANAMEOFSIXTEENCH");
    ASSERT_TRUE(StartAs("ANAMEOFSIXTEENCH"));
    user.Type("{Enter}");
    EXPECT_TRUE(xs_select_access(&choice, nullptr));
    EXPECT_STREQ(choice.id, "SALES");
    // {Down} goes from SALES to the heading of the operators, where {Enter} only beeps and the
    // list stays open. {End} then reaches the operator itself. BOARD and BOSS are not offered;
    // otherwise the first {Enter} above would have chosen BOARD.
    user.Type("{Down}{Enter}{End}{Enter}");
    EXPECT_TRUE(xs_select_access(&choice, nullptr));
    EXPECT_STREQ(choice.id, "ANAMEOFSIXTEENCH");
    EXPECT_EQ(user.Beeps(), 2) << "one for the warning, one for the heading";
}

} // namespace
} // namespace kn::test
