#include "folders/security/pick_list.h"
#include "tests/security/fixture.h"

namespace kn::test {
namespace {

using Login = SecuredApplication;
using Rights = SecuredApplication;
using testing::ElementsAre;

TEST_F(Login, NeedsAKnownIdAndItsExactPassword)
{
    EXPECT_TRUE(StartWith({}) && Allowed().size() == 7) << "no operators, no security";
    AddOperator("BOSS", AccessLevel::Unrestricted);
    AddOperator("CLERK", AccessLevel::ByGroups, "Own");
    AddGroup("BOARD", "BOSS");

    EXPECT_FALSE(LogIn("{F2}{Esc}"));
    EXPECT_EQ(LastBox(), "Operator not found.");
    EXPECT_FALSE(LogIn("clerk{Tab}own{Enter}{Esc}"));
    EXPECT_EQ(LastBox(), "Invalid password.");

    user.Type("boss{Tab}");
    user.Then([&] {
        Photograph(_xw_get_active_hwnd(), "login");
        user.Type("{Shift+Tab}clerk{Tab}Own{Enter}");
    });
    ASSERT_TRUE(StartWith({}));
    EXPECT_STREQ(CurrentOperator().id, "CLERK");
    EXPECT_FALSE(xs_access_allowed("BOARD")) << "nothing stays of the id that was typed first";
}

TEST_F(Login, GivesEightAttemptsWhicheverWindowTheyAreMadeIn)
{
    AddOperator("BOSS", AccessLevel::Unrestricted);
    std::string sevenWrong;
    for (int attempt = 0; attempt < 7; ++attempt)
        sevenWrong += "x{Enter}";
    for (const char* detour : {"", "{Alt+C}"}) {
        EXPECT_FALSE(LogIn(std::string("boss{Tab}") + detour + sevenWrong));
        EXPECT_EQ(LastBox(), "Too many attempts.");
    }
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
    EXPECT_TRUE(StartWith({"chain", "step", "boss", "new"}));
    bool asked = false;
    user.Type("boss{Tab}");
    user.Then([&] {
        asked = true;
        user.Type("new{Enter}");
    });
    EXPECT_TRUE(StartWith({"chain", "step", "boss", "pw"}));
    EXPECT_TRUE(asked) << "the old one leads to the window";
}

TEST(ChildLogin, ChecksWhatItsParentHandsOver)
{
    InstallSystem();
    OprFile().Create();
    AddOperator("BOSS", AccessLevel::Unrestricted);
    const struct {
        std::vector<const char*> arguments;
        const char *input, *complaint;
    } cases[] = {
        {{"background", "step", "boss"}, "pw\n", ""},
        {{"macro", "name", "copy", "1", "BOSS", "pw"}, "", ""},
        {{"background", "step", "boss"}, "", "wrong password"},
        {{"background", "step", "nobody"}, "pw\n", "The operator for whom"},
        {{"background", "step", ""}, "\n", "The operator for whom"},
        {{"background"}, "pw\n", "The operator for whom"},
    };
    for (const auto& test : cases) {
        PutFile(R"(C:\input)", test.input);
        DeleteFile(knPath::Miscellaneous("kn.log"));
        const Outcome outcome = Watch([&] {
            const Application application({.background = true});
            if (!std::freopen(HostPathOf(R"(C:\input)").c_str(), "r", stdin) || !StartWith(test.arguments))
                std::abort();
        });
        EXPECT_EQ(outcome.exitCode, *test.complaint != '\0');
        EXPECT_THAT(outcome.log, testing::HasSubstr(test.complaint));
    }
}

TEST_F(Rights, AreGrantedRenamedAndCheckedAcrossApplications)
{
    AddOperator("BOSS", AccessLevel::Unrestricted);
    AddOperator("ADMINISTRATOR", AccessLevel::ByGroups);
    AddOperator("ADMINIS1", AccessLevel::ByOwnOptions);
    EXPECT_EQ(xs_secure_option("EX", "NOBODY", kInvoices), Grant::NoSuchName);
    for (const char* name : {"BOSS", "ADMINISTRATOR", "ADMINIS1"}) {
        EXPECT_EQ(xs_secure_option("EX", kAgedList, name, "Aged List"), Grant::Done);
        EXPECT_EQ(xs_secure_option("GL", name, kPayments), Grant::Done);
        EXPECT_EQ(xs_secure_option(nullptr, name, kBackUp), Grant::Done);
        EXPECT_EQ(xs_secure_option(nullptr, name, kOperatorSecurityTask), Grant::Done);
    }
    knTask* const list = application.FindTask(kAgedList);
    for (const char* name : {"ADMINIS1", "ADMINISTRATOR"}) {
        ASSERT_TRUE(StartWith({"chain", "step", name, "pw"}));
        EXPECT_THAT(Allowed(), ElementsAre(kAgedList, kBackUp, kAbout));
        EXPECT_TRUE(xs_option_allowed(2, 20, "GL") && !xs_option_allowed(kInvoices, "GL"));
        const CString renamed = list->Name() + " 2";
        list->UpdateSecurityID(renamed);
        list->SetName(renamed);
        EXPECT_TRUE(list->SecurityAccessAllowed());
    }
    EXPECT_THAT(CurrentOperator().groups, ElementsAre("ADMINIS2"));
    list->RemoveFromSecurity();
    ASSERT_TRUE(StartWith({"chain", "step", "ADMINIS1", "pw"}));
    EXPECT_THAT(Allowed(), ElementsAre(kBackUp, kAbout));
}

TEST_F(Rights, TheListOffersARestrictedOperatorOnlyItselfAndItsGroups)
{
    xs_select_def choice{.rows = 8, .own_window = 1, .include_groups = 1, .include_operators = 1};
    EXPECT_FALSE(xs_select_access(&choice, nullptr));
    EXPECT_EQ(LastBox(), "Security not set up.");

    AddOperator("BOSS", AccessLevel::Unrestricted);
    AddOperator("ANAMEOFSIXTEENCH", AccessLevel::ByGroups);
    AddGroup("BOARD", "BOSS");
    AddGroup("SALES", "ANAMEOFSIXTEENCH");
    ASSERT_TRUE(StartWith({"chain", "step", "ANAMEOFSIXTEENCH", "pw"}));
    user.Type("{Enter}");
    EXPECT_TRUE(xs_select_access(&choice, nullptr));
    EXPECT_STREQ(choice.id, "SALES");
    user.Type("{Down}{Enter}{End}{Enter}");
    EXPECT_TRUE(xs_select_access(&choice, nullptr));
    EXPECT_STREQ(choice.id, "ANAMEOFSIXTEENCH");
    EXPECT_EQ(user.Beeps(), 2) << "one for the warning, one for the heading";
}

} // namespace
} // namespace kn::test
