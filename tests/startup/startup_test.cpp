#include "appframe/macros.h"
#include "base/path.h"
#include "base/preferences.h"
#include "composition/startup.h"
#include "composition/startup/detail/command_line.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/files.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "platform/sys/text.h"
#include "tests/support/application.h"
#include "tests/support/data_file.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kn;
using namespace kn::test;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

struct Ran {
    int exitCode;
    std::string shown; // its boxes, or what it wrote
};

// The probe application, as a program of its own. It has no display.
Ran Start(std::vector<std::string> arguments, const std::string& then = "",
          const std::function<void()>& environment = {})
{
    constexpr std::string_view kWritten = R"(C:\written.txt)";
    arguments.insert(arguments.begin(), "zt");
    const int exitCode = RunBuiltProgram(arguments, HostPathOf(kWritten), [&] {
        setenv("ZT_THEN", then.c_str(), true);
        const std::string runtime = HostRoot() + "/runtime";
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), true);
        if (environment)
            environment();
    });
    std::string shown = TextsOfBoxes(Contents(kWritten));
    while (shown.ends_with('\n'))
        shown.pop_back();
    return {exitCode, shown};
}

void MakeCompany(const char* name)
{
    xc_init_control_file();
    xc_control_def company{};
    CopyText(company.name, name);
    xc_put_control_def(&company);
    const short file = xc_create_control_file(ControlFileMode::Write);
    ASSERT_EQ(xc_wr_control_file(file), 1);
    xc_cls_control_file(file);
    xc_free_control_object();
}

// Everything that start-up needs: the system folder, its screen file, an operator file without operators,
// and a company.
void Install()
{
    InstallSystem();
    PutBuiltFile(R"(C:\Program Files\Wendmarrow\screen\ZT.scr)", "tests/startup/ZT.scr");
    OprFile().Create();
    MakeCompany("Harbour Lights");
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    DeleteFile(knPath::Miscellaneous("kn.log"));
}

// Another application of the family runs already, so the probe leaves the task manager alone.
struct Installed : testing::Test {
    Installed() { Install(); }
    ~Installed() override { CloseHandle(family_); }

private:
    HANDLE family_ = CreateMutex("WENDMARROW.SEM");
};

std::string Joined(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (const std::string& argument : arguments)
        joined += "<" + argument + ">";
    return joined;
}

std::vector<std::string> LoggedTexts()
{
    const std::string log = Log();
    std::vector<std::string> texts;
    for (const std::string_view line : SplitLines(log))
        if (line.find(" ZT ") != line.npos || line.find(" EX ") != line.npos)
            texts.emplace_back(line.substr(70));
    return texts;
}

TEST_F(Installed, AnApplicationStartsLogsInOpensItsFrameAndExits)
{
    const Ran run = Start({}, "exit");
    EXPECT_EQ(run.exitCode, 0) << run.shown;
    EXPECT_EQ(run.shown, "");
    EXPECT_THAT(LoggedTexts(), ElementsAre("Start Startup Probe 1.2.3", "End Startup Probe"));
    EXPECT_THAT(Log(), HasSubstr("Harbour Lights"));
}

TEST_F(Installed, AFileOnTheCommandLineIsTakenByItsEnding)
{
    PutFile(R"(C:\letter.doc)", "Dear Sir");
    PutFile(R"(C:\list.prn)", "Customers");
    EXPECT_EQ(Start({R"(C:\letter.doc)"}, "exit").shown, "Invalid file type.");
    // This application prints no files.
    const Ran printed = Start({R"(C:\list.prn)"}, "exit");
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.shown, "");
}

// An application that prints files prints it, and then ends with 1.
TEST_F(Installed, AFileNamedOnTheCommandLineIsPrintedAndTheProgramEnds)
{
    PutFile(R"(C:\list.prn)", "Customers of the North\r\n");
    const Ran printed = Start({R"(C:\list.prn)"}, "print");
    EXPECT_EQ(printed.exitCode, 1) << printed.shown;
    EXPECT_EQ(printed.shown, "");
    EXPECT_THAT(Contents(R"(C:\printed.txt)"), HasSubstr("Customers of the North"));
}

TEST_F(Installed, EachRefusalOfStartUpIsShownAndEndsInFailure)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"no system folder",
         [] {
             RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory",
                          R"(D:\None)");
         },
         "System directory is not accessible. Reinstall Wendmarrow or check network connections"},
        {"a screen file of another version",
         [] { PutBuiltFile(R"(C:\Program Files\Wendmarrow\screen\ZT.scr)", "tests/startup/old/ZT.scr"); },
         "Program aborted.\r\rA screen file does not belong to this version of the application.\rPlease "
         "re-install "
         "the application."},
        {"no operator file", [] { DeleteFile(knPath::Security("kn.opr")); },
         "Program aborted.\r\rThe operator file (kn.opr) is missing from the security folder.\rPlease "
         "restore it "
         "from a backup."},
    };
    for (const Case& refusal : cases) {
        Install();
        refusal.spoil();
        const Ran run = Start({}, "exit");
        EXPECT_EQ(run.exitCode, 1) << refusal.what;
        EXPECT_EQ(run.shown, refusal.shown) << refusal.what;
        EXPECT_THAT(LoggedTexts(), testing::Not(testing::Contains("Start Startup Probe 1.2.3")))
            << refusal.what;
    }
}

TEST_F(Installed, AStartRefusedBeforeItsStartLineLogsNoEndEither)
{
    const Ran run = Start({}, "exit", [] {
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("WAYLAND_DISPLAY");
    });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.shown, HasSubstr("needs a display"));
    EXPECT_THAT(LoggedTexts(), ElementsAre());
}

TEST_F(Installed, TheFirstArgumentSetsTheModes)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* modes;
    };
    for (const auto& [arguments, modes] : std::vector<Case>{
             {{}, "test 0 debug 0 chained 0 parent 0 background 0 macro 0"},
             {{"TeSt"}, "test 1 debug 0 chained 0 parent 0 background 0 macro 0"},
             {{"DEBUG", "x"}, "test 0 debug 1 chained 0 parent 0 background 0 macro 0"},
             {{"Chain", "4711", "ANNA"}, "test 0 debug 0 chained 1 parent 4711 background 0 macro 0"},
             {{"chain"}, "test 0 debug 0 chained 1 parent 0 background 0 macro 0"},
             {{"chain", "47x"}, "test 0 debug 0 chained 1 parent 0 background 0 macro 0"},
             {{"background", "C:\\step.mac", "ANNA"},
              "test 0 debug 0 chained 0 parent 0 background 1 macro 0"},
             {{"Background"}, "test 0 debug 0 chained 0 parent 0 background 0 macro 0"},
             {{"macro", "a.mac", "b", "1", "ANNA"}, "test 0 debug 0 chained 0 parent 0 background 1 macro 3"},
             {{"MACRO"}, "test 0 debug 0 chained 0 parent 0 background 0 macro 0"},
             // Arguments arrive split: a quote is part of one.
             {{"'test'"}, "test 0 debug 0 chained 0 parent 0 background 0 macro 0"},
         }) {
        const Ran run = Start(arguments, "modes");
        EXPECT_EQ(run.shown, modes) << Joined(arguments);
    }
}

TEST_F(Installed, TheObjectViewerLogsNobodyInAndMayThenUseNoSecuredCommand)
{
    setenv("ZT_NAME", "Wendmarrow Object Viewer", true);
    EXPECT_EQ(Start({}, "rights").shown, "operator \"\" print setup 1") << "no operators, no security";
    {
        OprFile operators;
        SecurityOperator boss("BOSS");
        boss.SetPassword("pw");
        boss.SetLevel(AccessLevel::Unrestricted);
        ASSERT_TRUE(operators.Open(OprFile::Update, true) && operators.WriteOperator(boss));
    }
    EXPECT_EQ(Start({}, "rights").shown, "operator \"\" print setup 0");
    unsetenv("ZT_NAME");
}

TEST_F(Installed, OnlyABackgroundProcessIsStoppedAndItsPollsKeepNoMutex)
{
    EXPECT_EQ(Start({"background", R"(C:\step.mac)", "ANNA"}, "poll").shown, "21 stops");
    EXPECT_EQ(Start({}, "poll").shown, "0 stops");
}

TEST(Stops, WaitUntilNoFileIsInsideAnUpdate)
{
    InstallSystem();
    InstallDictionary("ztp", R"(dictionary ZT P 5.0.10 People
        record person id id=1
          field ID   Id   numeric 6 key
          field NAME Name alpha 5)");
    const DataFile people = DataFile::Create(R"(C:\people.ztp)", "ztp");
    // Before start-up the process id is 0.
    Application application({.background = true});
    const HANDLE kill = CreateMutex("KNKILL0.SEM");
    EXPECT_NE(application.CheckTerminate(), 0);
    ASSERT_EQ(xio_start_writes(people), 0);
    EXPECT_EQ(application.CheckTerminate(), 0);
    ASSERT_EQ(xio_end_writes(people), 0);
    EXPECT_NE(application.CheckTerminate(), 0);
    CloseHandle(kill);
}

TEST_F(Installed, TheClosingWorkIsDoneOnce)
{
    Application application;
    ASSERT_TRUE(application.InitInstance() && application.InitForeground());
    EXPECT_EQ(application.ExitInstance(), 0);
    EXPECT_EQ(application.ExitInstance(), 0);
    EXPECT_THAT(LoggedTexts(), ElementsAre(HasSubstr("Start Example"), "End Example"));
}

TEST_F(Installed, TerminatingTheForegroundEndsItAtOnce)
{
    const Outcome outcome = Watch([] {
        Application application;
        if (application.InitInstance() && application.InitForeground())
            application.Terminate();
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.shown, testing::EndsWith("Program terminated.\n"));
    EXPECT_THAT(LoggedTexts(), ElementsAre(HasSubstr("Start Example"), "Terminated", "End Example"));
}

// A background process whose step names a running task of its own, and is then told to stop.
Outcome TerminateTheStepTask(knTask::FlagsType flags)
{
    return Watch([flags] {
        Application application({.background = true});
        auto* const task = new Task("Posting", flags, 3100);
        xm_open_background_step();
        xm_step_def step;
        xm_get_step(0, &step);
        step.task_id = 3100;
        xm_put_step(0, &step);
        ASSERT_EQ(xm_find_step_task(), task);
        task->Start();
        application.Terminate();
        std::fprintf(stderr, "status %d\n", task->Status());
        task->End();
    });
}

TEST_F(Installed, TerminatingABackgroundProcessEndsItsTaskOnceUnlessTheTaskEndsItself)
{
    struct Case {
        const char* extendedLogging;
        knTask::FlagsType flags;
        int exitCode;
        const char* shown;
    };
    for (const auto& [logging, flags, exitCode, shown] : std::vector<Case>{
             {"YES", knTask::Flag::AllowMacro, 1, ""},
             {"NO", knTask::Flag::AllowMacro, 1, ""},
             {"NO", knTask::Flag::AllowMacro | knTask::Flag::AllowManualTerminate, 0, "status 4\n"},
         }) {
        DeleteFile(knPath::Miscellaneous("kn.log"));
        xpref_put_string(PrefStore::General, "General", "Extended Logging", logging);
        const Outcome outcome = TerminateTheStepTask(flags);
        EXPECT_EQ(outcome.exitCode, exitCode) << logging << flags;
        EXPECT_EQ(outcome.shown, shown) << logging << flags;
        EXPECT_THAT(LoggedTexts(), ElementsAre("Terminated")) << logging << flags;
    }
}

TEST(Help, InTestModeShowsTheIdFirst)
{
    InstallSystem();
    const Outcome outcome = Watch([] {
        Application application({.test = true});
        application.WinHelp(0x00050003, HELP_CONTEXT);
    });
    EXPECT_EQ(outcome.shown,
              "Help ID = 0x00050003\r\rMajor help ID = 5\rMinor help ID = 3\nHelp is not available.\n");
}

TEST(Panels, AreFoundInAnOpenScreenFileByTheirNames)
{
    InstallSystem();
    const auto has = [](std::string_view path, const char* screen, const char* panel) {
        const File file(path, GENERIC_READ, kShareAll);
        return KNDoesPanelExist(file.Handle(), screen, panel);
    };
    const CString library = knPath::Screens("KN.scr");
    EXPECT_TRUE(has(library, "sec", "Opr"));
    EXPECT_FALSE(has(library, "SEC", "OPERATOR"));
    PutFile(R"(C:\short.scr)", Contents(library).substr(0, 150));
    EXPECT_FALSE(has(R"(C:\short.scr)", "SEC", "ASKOP"));
}

TEST(CommandLine, BlanksAndQuotesSeparateTheArguments)
{
    struct Case {
        std::string_view line;
        std::vector<std::string> arguments;
    };
    for (const auto& [line, arguments] : std::vector<Case>{
             {R"(EX.exe  "C:\My Books\a.prn"  ANNA)", {"EX.exe", R"(C:\My Books\a.prn)", "ANNA"}},
             {R"(EX.exe "")", {"EX.exe", ""}},
             {"EX.exe   ", {"EX.exe"}},
             {"EX.exe 'a'b", {"EX.exe", "a", "b"}},
             {"EX.exe it's", {"EX.exe", "it's"}},
             {"EX.exe a\tb", {"EX.exe", "a\tb"}},
             {R"(EX.exe "open to the end)", {"EX.exe", "open to the end"}},
         })
        EXPECT_EQ(SplitCommandLine(line), arguments) << line;
}

TEST(CommandLine, AQuotedArgumentComesBackWholeOrNotAtAll)
{
    for (const std::string argument : {"", "Ann Lee", R"(pa"ss word)", "it's", R"(C:\My Books.prn)"}) {
        const std::optional<std::string> quoted = QuotedArgument(argument);
        ASSERT_TRUE(quoted) << argument;
        EXPECT_THAT(SplitCommandLine("EX.exe " + *quoted + " ANNA"), ElementsAre("EX.exe", argument, "ANNA"))
            << argument;
    }
    EXPECT_THAT(SplitCommandLine("EX.exe " + QuotedArgument(R"(a"b'c)").value_or("") + " ANNA"),
                ElementsAre("EX.exe", R"(a"b'c)", "ANNA"));
    for (const char* argument : {R"(a"b 'c)", R"("b'c)", R"('b"c)"})
        EXPECT_FALSE(QuotedArgument(argument)) << argument;
}

} // namespace
