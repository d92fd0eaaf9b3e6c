/*
 * Runs the report probe as a program of its own, lets it hand its report to a background process,
 * and follows that process through its messages, its printed file, the log and the temporary
 * folder. HandOver gives the foreground's exit code and boxes, while the background goes on
 * independently, so its effects are awaited with MessagesUntilTheEnd or Eventually. Other tests
 * run a task directly in a watched program to see how a failed or cancelled start ends. The
 * password must appear neither in the log, nor in the step file, nor in the arguments or
 * environment of the process.
 */
#include "appframe/macros.h"
#include "appframe/task_manager.h"
#include "folders/security.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/processes.h"
#include "tests/background/probe.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

using namespace kn;
using namespace kn::test;
using kn::taskfile::Message;
using kn::taskfile::MessageType;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* kReport = R"(C:\Program Files\Wendmarrow\customers.txt)";

std::vector<std::string> FilesIn(std::string_view folder)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : FindFiles(std::string(folder) + "\\*.*"))
        if (!entry.IsFolder())
            names.push_back(entry.name);
    return names;
}

// Counts the places where "Customer " occurs: "Customer 1" and "Customer 2" on two lines give 2. A
// report that was never written gives 0, like an empty one.
int PrintedLines()
{
    const std::string text = FileExists(kReport) ? Contents(kReport) : "";
    int lines = 0;
    // The step by one moves past the match just found; without it find would return the same place
    // for ever.
    for (size_t at = 0; (at = text.find("Customer ", at)) != text.npos; ++at)
        ++lines;
    return lines;
}

struct BackgroundRun : testing::Test {
    BackgroundRun() { InstallProbe(); }

    // As a member it is made before the constructor's body installs the probe, so it is there
    // before any test hands a report over.
    const FakeTaskManager manager;
};

TEST_F(BackgroundRun, AReportGoesToTheBackgroundWithItsOperatorAndAnswers)
{
    const Ran parent = HandOver(kReport, "30");
    EXPECT_EQ(parent.exitCode, 0) << parent.shown;
    EXPECT_EQ(parent.shown, "") << "no box";

    const std::vector<Message> messages = MessagesUntilTheEnd(manager);
    // Starting, started, one progress and the end make four. The assertion also guards the indexes
    // below.
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[0].Type(), MessageType::TaskStarting);
    const Message& started = messages[1];
    EXPECT_EQ(started.Type(), MessageType::TaskStarted);
    EXPECT_EQ(started.Abbreviation(), "ZB");
    EXPECT_EQ(started.Name(), "Printing customers");
    // Only the first progress message is certain: they are passed on at most once a second, so how
    // many follow depends on the speed of the run.
    EXPECT_EQ(messages[2].Type(), MessageType::Progress);
    EXPECT_EQ(messages[2].Text(), "Customer 1");
    EXPECT_EQ(messages.back().ProcessId(), started.ProcessId());
    EXPECT_EQ(messages.back().Value(), TaskEnd::Normal);

    // The end is told before the process is gone, so its going is awaited before the file and the
    // folder are looked at.
    EXPECT_TRUE(Eventually([&] { return !xt_process_active(started.ProcessId()); }));
    EXPECT_EQ(PrintedLines(), 30);
    EXPECT_THAT(FilesIn(kTemporaryFolder), testing::IsEmpty()) << "the step file is gone";
    EXPECT_THAT(Log(), Not(HasSubstr(kPassword)));
}

TEST_F(BackgroundRun, RefusesAnOperatorWithoutTheRight)
{
    // The foreground offers no such report to him; a step handed over all the same must not run either.
    ASSERT_EQ(HandOver(kReport, "30", kRestrictedOperator).exitCode, 0);
    EXPECT_TRUE(Eventually([] { return Log().find("Macro step not allowed") != std::string::npos; }))
        << Log();
    EXPECT_TRUE(Eventually([] { return FilesIn(kTemporaryFolder).empty(); }));
    EXPECT_EQ(PrintedLines(), 0);
}

TEST_F(BackgroundRun, ThatCannotStartFailsTheTaskAndKeepsTheStepFile)
{
    constexpr std::string_view kFailed = R"(C:\failed.txt)";
    const Outcome outcome = Watch([] {
        Application application({.debug = true});
        xs_make_operator_current(ToUpper(kOperator).c_str());
        Task* report = new Task("Customer Report", knTask::Flag::AllowMacro, 1200);
        report->Start();
        report->End();
        // The lambda runs in a program of its own, so its result comes back through a file.
        PutFile(kFailed, report->LastRunFailed() ? "failed" : "succeeded");
    });
    EXPECT_EQ(outcome.shown, "Cannot start Customer Report in debug.\n");
    EXPECT_EQ(Contents(kFailed), "failed") << "its caller learns it when the task is idle again";
    EXPECT_THAT(outcome.log, HasSubstr("Unsuccessful"));
    const std::vector<std::string> kept = FilesIn(kTemporaryFolder);
    ASSERT_THAT(kept, testing::SizeIs(1));
    EXPECT_THAT(Contents(std::string(kTemporaryFolder) + "\\" + kept[0]), Not(HasSubstr(kPassword)));
}

TEST_F(BackgroundRun, APreparedRunThatIsCancelledOrFailsStartsNothing)
{
    for (const auto status : {knTask::Cancelled, knTask::Unsuccessful}) {
        const Outcome outcome = Watch([status] {
            Application application;
            Task* report = new Task("Customer Report", knTask::Flag::AllowMacro, 1200);
            report->Start();
            if (!report->AllowBackground())
                ExitProcess(2);
            report->End(status);
            ExitProcess(xm_background_step_open() ? 3 : 0);
        });
        EXPECT_EQ(outcome.exitCode, 0) << status;
        EXPECT_EQ(outcome.shown, "") << status;
        EXPECT_THAT(FilesIn(kTemporaryFolder), testing::IsEmpty()) << status;
    }
    EXPECT_TRUE(manager.Quiet());
}

TEST_F(BackgroundRun, IsPausedByItsMutexAndStoppedByTheKillMutex)
{
    // Each report stops before its first line: it is held in its first poll until the kill mutex exists.
    for (const int lines : {1000, -1000}) {
        const HANDLE gate = CreateMutex("ZB_GATE");
        // Owned before the report is handed over, so that the report cannot get past the gate
        // while its process is still being examined.
        ASSERT_EQ(WaitForSingleObject(gate, INFINITE), WAIT_OBJECT_0);
        ASSERT_EQ(HandOver(kReport, std::to_string(lines)).exitCode, 0);

        ASSERT_EQ(manager.Next()->Type(), MessageType::TaskStarting);
        // The second message is the one that tells the start, and its process number leads to the
        // mutexes and to the process itself.
        const DWORD process = manager.Next()->ProcessId();
        const HANDLE alive = OpenMutex(Format("KN%lu.SEM", static_cast<unsigned long>(process)));
        // Taking the process's own mutex is what pauses it at its next poll.
        ASSERT_EQ(WaitForSingleObject(alive, INFINITE), WAIT_OBJECT_0);

        const std::vector<std::string> arguments = HostTexts(process, "cmdline");
        ASSERT_EQ(arguments.size(), 4u);
        EXPECT_EQ(arguments[1], "background");
        EXPECT_THAT(arguments[2], testing::StartsWith(R"(C:\Program Files\Wendmarrow\temp\)"))
            << "one argument, blank and all";
        EXPECT_EQ(arguments[3], ToUpper(kOperator));
        EXPECT_THAT(HostTexts(process, "environ"), Not(testing::Contains(HasSubstr(kPassword))));
        EXPECT_EQ(
            std::filesystem::read_symlink(Format("/proc/%lu/fd/2", static_cast<unsigned long>(process))),
            "/dev/null")
            << "it writes nothing where its starter does";

        // From here the report runs on to its first poll and is held there by the mutex that the
        // test still owns. The kill mutex is made before that one is released, so the report finds
        // it as soon as it goes on.
        ReleaseMutex(gate);
        CloseHandle(gate);
        const HANDLE kill = CreateMutex(Format("KNKILL%lu.SEM", static_cast<unsigned long>(process)));
        ReleaseMutex(alive);
        const std::vector<Message> messages = MessagesUntilTheEnd(manager);
        EXPECT_EQ(messages.back().Value(), TaskEnd::Terminated) << lines;
        // xt_process_active goes by this mutex, which exists as long as anyone has a handle to it.
        // Kept open here, it would make the ended process look alive and the wait below fail.
        CloseHandle(alive);
        EXPECT_TRUE(Eventually([&] { return !xt_process_active(process); }));
        CloseHandle(kill);
        EXPECT_EQ(PrintedLines(), 0) << lines;
    }
    EXPECT_THAT(Log(), Not(HasSubstr("Semaphore")));
}

} // namespace
