/*
 * Plays macros from end to end: the tests write steps into a working copy, let the programs MXA,
 * MXB and MXV play them as processes of their own, and compare what those programs report with the
 * logs and with the files left on disk. The reports arrive through one mailslot, which the fixture
 * opens before any program starts and which Told empties message by message. A run is started
 * either by xm_process_macro inside the test or by RunProgram with a hand-made command line. Since
 * reports stay in the slot until read, a test has to fetch the ends of one run before it judges
 * the next.
 */
#include "base/log.h"
#include "base/path.h"
#include "composition/macros.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "resources/messages/macros.h"
#include "tests/macros/fixture.h"
#include "tests/support/child.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace kn;
using namespace kn::test;
using testing::AllOf;
using testing::AnyOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// The copy that the programs play and the last of them deletes, so a test that starts several runs
// has it written anew for each.
constexpr const char* kWorking = R"(C:\Work.mac)";
// Stands beside C:\My Books.mac, the name that WorkingMacro sets, with the ending changed to .log.
constexpr const char* kMacroLog = R"(C:\My Books.log)";
// Given to each read afresh, so a call of Told that waits for six messages has this limit six
// times over.
constexpr DWORD kPatience = 60'000;

// With terminate at 1 a failure of the step ends the macro; with 0 the next step is played. A
// status of 101 makes the step count as failed without its task being played at all.
struct Step {
    const char* application;
    const char* task;
    short terminate = 0;
    short status = 0;
};

struct Replay : MacroTest {
    // The slot has to exist before a program tries to report to it. The operator file starts
    // without operators, so programs run with an empty operator id until LogInAs adds the first
    // one.
    Replay() : reports(CreateMailslot(R"(\\.\mailslot\macro_test)")) { OprFile().Create(); }
    ~Replay() override { CloseHandle(reports); }

    // What the programs told, until one of them has ended that many times.
    std::vector<std::string> Told(int ends) const
    {
        std::vector<std::string> told;
        while (ends > 0) {
            // When no message comes, the loop ends and the partial list is returned, so the
            // caller's comparison fails and shows what did arrive.
            const std::optional<std::string> message = ReadMailslot(reports, kPatience);
            if (!message)
                break;
            told.push_back(*message);
            // Takes off 1 for "MXA end" as well as for "MXA end, no copy", and 0 for any other
            // message. With ends at 3 and writes and ends alternating, the loop stops after the
            // sixth message.
            ends -= message->find(" end") != std::string::npos;
        }
        return told;
    }

    // Owned by the fixture. Reading removes a message, so even the const Told changes what the
    // next call gets.
    HANDLE reports;
};

// Uses the same mark as Told, so a list of expected messages tells how many ends to wait for: "MXA
// end", "MXB Write", "MXB end, no copy" gives 2.
int Ends(const std::vector<std::string>& told)
{
    return static_cast<int>(
        std::ranges::count_if(told, [](const std::string& text) { return text.find(" end") != text.npos; }));
}

// The working macro of a macros window for the macro "C:\My Books.mac".
xm_window_def WorkingMacro(std::initializer_list<Step> steps)
{
    xm_window_def macro{};
    macro.macro_file = -1;
    CopyText(macro.working_path, kWorking);
    // Still open when the window is returned: xm_process_macro takes it that way, while tests that
    // start a program themselves close it first.
    macro.working_file = xm_create_file(kWorking);
    for (const Step& step : steps) {
        // The first letter picks the task id: Write is 3010, Fail is 3020 and anything else, such
        // as Abort, is 3030. The tests on rights grant 3010 for this reason.
        const unsigned short id = step.task[0] == 'W' ? 3010 : step.task[0] == 'F' ? 3020 : 3030;
        xm_step_def record = NewStep(step.task, id, step.application);
        record.terminate_on_failure = step.terminate;
        record.status = step.status;
        // NewStep has already made the step current, so the changed record must be put back before
        // xm_append_step writes the step to the file; otherwise terminate and status would be
        // lost.
        xm_put_step(0, &record);
        xm_append_step(macro.working_file, macro.offsets);
        xm_free_step_data();
    }
    xm_set_macro_name(R"(C:\My Books.mac)");
    return macro;
}

// From the program on, with one blank between the columns.
std::vector<std::string> LogTexts(const std::string& log)
{
    std::vector<std::string> texts;
    // Lines without " MX" are skipped, and whatever stands before the program's name is dropped.
    for (const std::string_view line : SplitLines(log))
        if (const size_t program = line.find(" MX"); program != line.npos) {
            std::string text;
            // Starts behind the blank of " MX". A blank is kept only after another character, so
            // "MXA   Write  End" becomes "MXA Write End"; blanks at the end of a line would leave
            // one.
            for (const char c : line.substr(program + 1))
                if (c != ' ' || (!text.empty() && text.back() != ' '))
                    text += c;
            texts.push_back(text);
        }
    return texts;
}

// Neighbouring steps of one program share a process, but here MXB stands between, so MXA runs
// twice and three ends are due. Only the last end may say "no copy": the copy has to outlive each
// change of program.
TEST_F(Replay, AMacroChainsBetweenItsProgramsAndTheLastDeletesTheCopy)
{
    xm_window_def macro = WorkingMacro({{"MXA", "Write"}, {"MXB", "Write"}, {"MXA", "Write"}});
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(Told(3),
                ElementsAre("MXA Write", "MXA end", "MXB Write", "MXB end", "MXA Write", "MXA end, no copy"));
    EXPECT_THAT(LogTexts(Contents(kMacroLog)),
                ElementsAre("MXA Write Start", "MXA Write End", "MXB Write Start", "MXB Write End",
                            "MXA Write Start", "MXA Write End"));
}

TEST_F(Replay, AFailedStepEndsTheMacroOnlyWhenItSaysSo)
{
    struct Case {
        std::initializer_list<Step> steps;
        std::vector<std::string> told;
        bool terminated;
    };
    // A step fails either while it is played (Fail) or by its recorded status 101, in which case
    // its task is never told. Terminate at 1 cuts off the second step both ways. In the last case
    // the failed step still chains: MXA ends with the copy in place and MXB plays on.
    const Case cases[] = {
        {{{"MXA", "Fail", 1}, {"MXA", "Write"}}, {"MXA Fail", "MXA end, no copy"}, true},
        {{{"MXA", "Fail", 0}, {"MXA", "Write"}}, {"MXA Fail", "MXA Write", "MXA end, no copy"}, false},
        {{{"MXA", "Write", 1, 101}, {"MXA", "Write"}}, {"MXA end, no copy"}, true},
        {{{"MXA", "Write", 0, 101}, {"MXB", "Write"}}, {"MXA end", "MXB Write", "MXB end, no copy"}, false},
    };
    for (const Case& test : cases) {
        xm_window_def macro = WorkingMacro(test.steps);
        ASSERT_EQ(xm_process_macro(&macro, 0), 1);
        EXPECT_EQ(Told(Ends(test.told)), test.told);
        // The second case expects no "Macro terminated" right after the first one caused it, so
        // this check relies on each run beginning a fresh log.
        const std::string log = Contents(kMacroLog);
        EXPECT_EQ(log.find("Macro terminated") != log.npos, test.terminated) << log;
        xm_close_file(macro.working_file);
    }
}

// Works in two places: the operator file, against which started programs check the login, and the
// current operator of the test process, which counts for xm_process_macro. The password is "pw"
// for everyone. A failed ASSERT_TRUE leaves only this function, and the test body goes on.
void LogInAs(const char* id, short level)
{
    OprFile file;
    SecurityOperator entry(id);
    entry.SetPassword("pw");
    entry.SetLevel(level);
    ASSERT_TRUE(file.Open(OprFile::Update, true) && file.WriteOperator(entry));
    xs_oper_def current{};
    CopyText(current.id, id);
    CopyText(current.password, "pw");
    current.level = level;
    xs_set_oper_def(&current);
}

// The one-step macro of a background process, in a new file; its path comes quoted.
std::string BackgroundStepFile(const char* application, const char* task, unsigned short id = 3010)
{
    NewStep(task, id, application);
    char path[kPathSize];
    EXPECT_EQ(xm_write_background_file(path, 0), 1);
    xm_close_background_step();
    // The quotes suit the command line. Tests that look for the file itself cut them off with
    // substr(1, size - 2): the six characters of "C:\x" with its quotes become the four of C:\x.
    return path;
}

// Runs a test program as a parent of the system would, and answers its exit code.
int RunProgram(const char* program, const std::vector<std::string>& arguments,
               const std::string& password = "")
{
    // The password goes apart from the arguments, as one line; without a password that line is
    // empty.
    const HANDLE process = CreateProcess({program, arguments, password + "\n"});
    // An ASSERT macro cannot be used in a function that returns a value, so a failed start is only
    // noted here.
    EXPECT_NE(process, INVALID_HANDLE_VALUE);
    // Waits for this one process. Programs that it chains to may still be running afterwards,
    // which is why the tests go on to wait with Told.
    WaitForSingleObject(process, INFINITE);
    // The tests expect 0 or 1, so -1 for a missing exit code fails each of them.
    const int exitCode = GetExitCodeProcess(process).value_or(-1);
    CloseHandle(process);
    return exitCode;
}

// A macro file named on the command line is prepared there and played by the programs of its steps.
TEST_F(Replay, AMacroFileOnTheCommandLineIsHandedToItsPrograms)
{
    // Serves only to produce a well-formed file, which is then copied to the name given on the
    // command line.
    xm_window_def macro = WorkingMacro({{"MXA", "Write"}, {"MXB", "Write"}});
    xm_close_file(macro.working_file);
    xm_free_steps();
    ASSERT_EQ(x_copy_file(kWorking, R"(C:\My Books.mac)"), 1);
    EXPECT_EQ(RunProgram("MXA.exe", {R"(C:\My Books.mac)"}), 0);
    // Three ends are due: one from the program that prepares the file and one from each program
    // that plays a step. The first process ends on its own while the others run, so its message
    // may fall anywhere among theirs. The log still has a fixed order.
    EXPECT_THAT(Told(3), testing::UnorderedElementsAre("MXA end, no copy", "MXA Write", "MXA end",
                                                       "MXB Write", "MXB end, no copy"));
    EXPECT_THAT(LogTexts(Contents(kMacroLog)),
                ElementsAre("MXA Write Start", "MXA Write End", "MXB Write Start", "MXB Write End"));
    // Only the working copy is deleted; the macro that the user named has to stay.
    EXPECT_NE(GetFileAttributes(R"(C:\My Books.mac)"), INVALID_FILE_ATTRIBUTES);
}

// Playing a macro is the right of the Macros task, also for a file named on the command line; each step
// needs its own right besides.
TEST_F(Replay, AMacroFileOnTheCommandLineNeedsTheRightToPlayMacros)
{
    xm_window_def macro = WorkingMacro({{"MXA", "Write"}});
    xm_close_file(macro.working_file);
    xm_free_steps();
    ASSERT_EQ(x_copy_file(kWorking, R"(C:\My Books.mac)"), 1);
    LogInAs("CLERK", AccessLevel::ByOwnOptions);
    // The right to the step itself is there from the start, so the first refusal can only come
    // from the missing right to play macros, 7110.
    ASSERT_EQ(xs_secure_option("MXA", "CLERK", 3010), Grant::Done);
    PutFile(R"(C:\password)", "pw\n");
    // The callback puts the password file in place of standard input. Its exit code 126 differs
    // from the 0 expected below, so a file that cannot be opened shows up as a failure.
    const auto play = [] {
        return RunBuiltProgram({"mxa", R"(C:\My Books.mac)", "CLERK"}, HostPathOf(R"(C:\shown)"), [] {
            if (!std::freopen(HostPathOf(R"(C:\password)").c_str(), "r", stdin))
                std::exit(126);
        });
    };
    EXPECT_EQ(play(), 0);
    // A single end and no step: the refusal comes before any playing program is started. The exit
    // code is 0 all the same, so only the text shown tells of it.
    EXPECT_THAT(Told(1), ElementsAre("MXA end, no copy"));
    EXPECT_THAT(Contents(R"(C:\shown)"), HasSubstr("Macro step not allowed for this operator."));

    ASSERT_EQ(xs_secure_option("MXA", "CLERK", 7110), Grant::Done);
    EXPECT_EQ(play(), 0);
    EXPECT_THAT(Told(2), testing::UnorderedElementsAre("MXA end, no copy", "MXA Write", "MXA end, no copy"));
}

// A copy played as the programs of a macro play it, named on the command line by hand: the right is the
// same, and a refused copy is not left behind.
TEST_F(Replay, AMacroRunStartedByHandNeedsTheRightToPlayMacros)
{
    LogInAs("CLERK", AccessLevel::ByOwnOptions);
    ASSERT_EQ(xs_secure_option("MXA", "CLERK", 3010), Grant::Done);
    // Builds the copy again for each call, because the refused run deletes it too.
    const auto play = [] {
        xm_window_def macro = WorkingMacro({{"MXA", "Write"}});
        xm_close_file(macro.working_file);
        xm_free_steps();
        // After "macro" come the quoted name of the macro, the copy to play, the step to start
        // with, counted from 0, and the operator.
        return RunProgram("MXA.exe", {"macro", R"("C:\My Books.mac")", kWorking, "0", "CLERK"}, "pw");
    };
    EXPECT_EQ(play(), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXA end, no copy"));
    EXPECT_THAT(Contents(kMacroLog), HasSubstr("Macro step not allowed for this operator."));

    ASSERT_EQ(xs_secure_option("MXA", "CLERK", 7110), Grant::Done);
    EXPECT_EQ(play(), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXA Write", "MXA end, no copy"));
}

TEST_F(Replay, ABackgroundProcessPlaysItsStepAndDeletesTheFile)
{
    const std::string step = BackgroundStepFile("MXB", "Write");
    EXPECT_EQ(RunProgram("MXB.exe", {"background", step, ""}), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXB Write", "MXB end, no copy"));
    EXPECT_EQ(GetFileAttributes(step.substr(1, step.size() - 2)), INVALID_FILE_ATTRIBUTES);

    // A task that the program does not have is logged, and nothing else runs in its place.
    const std::string missing = BackgroundStepFile("MXB", "Archive", 3990);
    // The exit code stays 0 for a missing task, as it does for a missing right; a refused login
    // gives 1.
    EXPECT_EQ(RunProgram("MXB.exe", {"background", missing, ""}), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXB end, no copy"));
    EXPECT_THAT(Log(), HasSubstr("Macro step not found"));
    EXPECT_EQ(GetFileAttributes(missing.substr(1, missing.size() - 2)), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Replay, AnOperatorWithoutTheRightIsRefusedInMacroAndBackgroundRuns)
{
    LogInAs("CLERK", AccessLevel::ByOwnOptions);
    ASSERT_EQ(xs_secure_option("MXA", "CLERK", 7110), Grant::Done); // who may play macros
    xm_window_def macro = WorkingMacro({{"MXA", "Write"}, {"MXA", "Write"}});
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(Told(1), ElementsAre("MXA end, no copy"));
    // The two refusals have different texts. Here the right to play macros is granted and the one
    // to the step is missing, so "for this operator", which belongs to the other case, must not
    // appear.
    EXPECT_THAT(Contents(kMacroLog),
                AllOf(HasSubstr("Macro step not allowed\n"), Not(HasSubstr("allowed for"))));

    EXPECT_EQ(RunProgram("MXB.exe", {"background", BackgroundStepFile("MXB", "Write"), "CLERK"}, "pw"), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXB end, no copy"));
    EXPECT_THAT(Log(), HasSubstr("Macro step not allowed"));
    EXPECT_THAT(Log(), testing::Not(HasSubstr("pw")));

    // An unrestricted operator needs no grant: the same step that CLERK was refused is played.
    LogInAs("BOSS", AccessLevel::Unrestricted);
    EXPECT_EQ(RunProgram("MXB.exe", {"background", BackgroundStepFile("MXB", "Write"), "BOSS"}, "pw"), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXB Write", "MXB end, no copy"));
}

// Steps may hold the passwords of data files: the step file goes also when the login is refused.
TEST_F(Replay, ARefusedBackgroundRunLeavesNoStepFile)
{
    LogInAs("CLERK", AccessLevel::ByOwnOptions);
    // A wrong password, an unknown operator and no operator at all, while the operator file does
    // hold one.
    for (const auto& [id, password] : {std::pair{"CLERK", "wrong"}, {"NOBODY", "pw"}, {"", ""}}) {
        const std::string quoted = BackgroundStepFile("MXB", "Write");
        EXPECT_EQ(RunProgram("MXB.exe", {"background", quoted, id}, password), 1) << id;
        EXPECT_EQ(GetFileAttributes(quoted.substr(1, quoted.size() - 2)), INVALID_FILE_ATTRIBUTES) << id;
    }
}

// And so does the copy that the programs of a macro play.
TEST_F(Replay, ARefusedOrAbortedMacroRunLeavesNoCopy)
{
    LogInAs("BOSS", AccessLevel::Unrestricted);
    // The first run is refused at the login, before any step; the second logs in and gives up
    // while its step is played. Each leaves one of the two log texts checked at the end.
    for (const auto& [task, password] : {std::pair{"Write", "wrong"}, {"Abort", "pw"}}) {
        xm_window_def macro = WorkingMacro({{"MXA", task}});
        xm_close_file(macro.working_file);
        xm_free_steps();
        EXPECT_EQ(RunProgram("MXA.exe", {"macro", R"("C:\My Books.mac")", kWorking, "0", "BOSS"}, password),
                  1)
            << task;
        EXPECT_EQ(GetFileAttributes(kWorking), INVALID_FILE_ATTRIBUTES) << task;
    }
    EXPECT_THAT(Log(), AllOf(HasSubstr("Login failed for BOSS"), HasSubstr("The step gave up")));
}

TEST_F(Replay, TheCopyThatItsProgramsPlayIsTheOwnersAlone)
{
    // Makes the started program report the mode of the copy, here as "copy 600".
    setenv("MX_TELL_MODE", "1", true);
    // Under 022 a file created with the usual 666 would come out as 644, so a reported 600 shows
    // that the copy's mode is narrowed on purpose. The mask must be set before WorkingMacro
    // creates the file.
    const mode_t before = umask(022);
    xm_window_def macro = WorkingMacro({{"MXA", "Write"}});
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    // Mask and environment belong to the whole test process and would carry over into later tests.
    umask(before);
    unsetenv("MX_TELL_MODE");
    EXPECT_THAT(Told(1), ElementsAre("MXA copy 600", "MXA Write", "MXA end, no copy"));
}

TEST_F(Replay, TheObjectViewerPlaysASecuredStepOnlyWhileThereAreNoOperators)
{
    EXPECT_EQ(RunProgram("MXV.exe", {"background", BackgroundStepFile("MXV", "Write"), ""}), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXV Write", "MXV end, no copy"));

    // Once an operator exists, the step is refused even in the name of an unrestricted one. The
    // wrong password does not give exit code 1 here, as it does with MXB.
    LogInAs("BOSS", AccessLevel::Unrestricted);
    EXPECT_EQ(RunProgram("MXV.exe", {"background", BackgroundStepFile("MXV", "Write"), "BOSS"}, "wrong"), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXV end, no copy"));
    EXPECT_THAT(Log(), HasSubstr("Macro step not allowed"));
}

TEST_F(Replay, ABadCopyOrCommandLineEndsTheProgramWithItsMessage)
{
    struct Case {
        const char* what;
        std::initializer_list<Step> steps;
        std::string damage; // written over the copy when not empty
        std::string start;
        std::string message;
    };
    // The damage contains zero bytes, so its length of 14 is given; taken as a plain C string it
    // would stop after "5.0". In the last case the first step is MXA's own, and only the change to
    // the next program fails.
    const Case cases[] = {
        {"a damaged copy",
         {{"MXA", "Write"}},
         std::string("5.0\0\0\0\0\0\0\0\0\0\x05\0", 14),
         "0",
         "Incompatible macro file."},
        {"a step past the end", {{"MXA", "Write"}}, "", "3", FatalText(kn::macros::Fault::NoSuchStep)},
        {"a start that is no number", {{"MXA", "Write"}}, "", "-1", FatalText(kn::macros::Fault::NoSuchStep)},
        {"a first step of another program",
         {{"MXB", "Write"}},
         "",
         "0",
         FatalText(kn::macros::Fault::StepOfOtherApplication)},
        {"a next program outside the system",
         {{"MXA", "Write"}, {"..", "Write"}},
         "",
         "0",
         FatalText(kn::macros::Fault::CannotChain)},
    };
    for (const Case& test : cases) {
        xm_window_def macro = WorkingMacro(test.steps);
        xm_close_file(macro.working_file);
        if (!test.damage.empty())
            PutFile(kWorking, test.damage);
        EXPECT_EQ(RunProgram("MXA.exe", {"macro", R"("C:\Books.mac")", kWorking, test.start, ""}), 1)
            << test.what;
        // Compares at most the first 40 characters; shorter messages are compared whole.
        EXPECT_THAT(Log(), HasSubstr(test.message.substr(0, 40))) << test.what;
        // Empties the log between cases. Two of them expect the same text, and the second could
        // otherwise pass on the message of the first.
        PutFile(R"(C:\Program Files\Wendmarrow\misc\kn.log)", "");
    }
}

// Start 0 in a macro without steps is no fault, unlike start 3 in a macro of one step: both calls
// report success.
TEST_F(Replay, AnEmptyMacroPlaysNothing)
{
    xm_window_def macro = WorkingMacro({});
    EXPECT_EQ(xm_process_macro(&macro, 0), 1);
    xm_close_file(macro.working_file);
    EXPECT_EQ(RunProgram("MXA.exe", {"macro", "", kWorking, "0", ""}), 0);
    EXPECT_THAT(Told(1), ElementsAre("MXA end, no copy"));
}

TEST_F(Replay, AnUntitledMacroLogsInTheCompanysMacroFolder)
{
    const Application application;
    const xc_file_def macros{.kind = "MAC", .directory = R"(C:\Macros)"};
    xc_put_file_control_def(&macros);
    CreateFolders(R"(C:\Macros)");
    // x_log writes to a macro's log only in this status and goes by the name set at that moment,
    // so the first two lines land in two files and the third in neither.
    _xm_set_status(knApplication::RunningMacro);
    xm_set_macro_name("");
    x_log(0, "Step of no title");
    xm_set_macro_name(R"(C:\My Books.mac)");
    x_log(0, "Step of My Books");
    _xm_set_status(knApplication::NoMacro);
    x_log(0, "Step of no macro");

    const std::string untitled = Contents(R"(C:\Macros\Untitled.log)");
    EXPECT_THAT(untitled, HasSubstr("Step of no title"));
    EXPECT_THAT(untitled, Not(AnyOf(HasSubstr("My Books"), HasSubstr("no macro"))));
    const std::string titled = Contents(kMacroLog);
    EXPECT_THAT(titled, HasSubstr("Step of My Books"));
    EXPECT_THAT(titled, Not(AnyOf(HasSubstr("no title"), HasSubstr("no macro"))));
}

// A macro run by a name of its own logs beside it under that name, and is titled by it, whatever its ending.
TEST_F(Replay, AMacroLogsBesideItselfUnderItsOwnNameAndIsTitledByIt)
{
    using Case = std::tuple<const char*, const char*, const char*>;
    // Only a dot behind the last backslash begins an ending: the folder v1.2 keeps its name, and a
    // macro without an ending gets .log added. Bytes beyond ASCII pass unchanged into log name and
    // title.
    for (auto [macro, log, title] :
         {Case{R"(C:\My Books.mac)", R"(C:\My Books.log)", "My Books"},
          {R"(C:\Macros\daily)", R"(C:\Macros\daily.log)", "daily"},
          {R"(C:\Macros\ab)", R"(C:\Macros\ab.log)", "ab"},
          {R"(C:\v1.2\Month End.mc)", R"(C:\v1.2\Month End.log)", "Month End"},
          {"C:\\v1.2\\Zo\xEB M\xFCller", "C:\\v1.2\\Zo\xEB M\xFCller.log", "Zo\xEB M\xFCller"},
          {"ab", "ab.log", "ab"}}) {
        xm_set_macro_name(macro);
        char path[kPathSize];
        xm_macro_log_name(path);
        EXPECT_STREQ(path, log) << macro;
        EXPECT_EQ(xm_macro_title(), title) << macro;
    }
}

// A macro whose log would be the macro file itself, as one named as a log is (also with the blanks after it
// that a file name drops) or one whose log's name is cut to fit a path, has no log: a run deletes its old log
// and writes into it.
TEST_F(Replay, AMacroThatCouldBeItsOwnLogKeepsItsFileWhole)
{
    const Application application;
    CreateFolders(R"(C:\Macros)");
    const std::string folder = R"(C:\Macros\)";
    // The first name fills the path to kPathSize - 1 characters, which leaves room for the closing
    // zero but none for .log. The others already end as a log does, in either case of letters or
    // with a blank behind.
    for (const std::string& macro : {folder + std::string(kPathSize - 1 - folder.size(), 'd'),
                                     folder + "daily.log", folder + "Daily.LOG", folder + "weekly.log "}) {
        PutFile(macro, "steps");
        xm_set_macro_name(macro.c_str());
        char log[kPathSize];
        xm_macro_log_name(log);
        // An empty name means no log, so the line logged below must not reach the macro file,
        // which still has to read "steps".
        EXPECT_STREQ(log, "") << macro;
        _xm_set_status(knApplication::RunningMacro);
        x_log(0, "Step of a macro");
        _xm_set_status(knApplication::NoMacro);
        EXPECT_EQ(Contents(macro), "steps") << macro;
        DeleteFile(macro);
    }
}

// A start that fails says what could not be started, and leaves no copy of the macro behind.
TEST_F(Replay, OnlyAPlainProgramOfTheSystemIsStarted)
{
    // "sh" is a plain name and is looked for as sh.exe, so the host's own shell is not taken for
    // it. The others hold dots, a path or a blank and are turned down as names.
    for (auto [application, reason] : {std::pair{"sh", "sh.exe could not be started: File not found."},
                                       {"..", "\"..\" names no application."},
                                       {R"(C:\)", R"("C:\" names no application.)"},
                                       {"a b", "\"a b\" names no application."}}) {
        PutFile(kWorking, "copy");
        const Outcome outcome = Watch([&] {
            NewStep("Write", 3010, application);
            xm_chain_macro(kWorking, 0, 1);
        });
        EXPECT_EQ(Shown(outcome), std::string("Cannot start macro.\r") + reason) << application;
        EXPECT_EQ(GetFileAttributes(kWorking), INVALID_FILE_ATTRIBUTES) << application;
    }
}

} // namespace
