#include "appframe/task_manager.h"
#include "base/preferences.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/processes.h"
#include "tests/background/task_manager.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>

using namespace kn;
using namespace kn::test;
using kn::taskfile::MessageType;

namespace {

constexpr std::string_view kLeftOver = R"(C:\report.$$$)";

// Empty as long as nothing has written the preference, which is how a test tells that a start left
// it alone.
std::optional<std::string> ExtendedLogging()
{
    return PreferenceText(PrefStore::SystemFolder, "General", "Extended Logging");
}

// Two files lie in the same folder, so that a test can see that a first start deletes the .$$$
// file and spares the other.
struct Applications : testing::Test {
    Applications()
    {
        InstallSystem();
        PutFile(kLeftOver, "left over");
        PutFile(R"(C:\report.txt)", "kept");
    }
};

TEST_F(Applications, TheFirstStartsTheTaskManagerWhichEndsWithTheLast)
{
    Application application;
    xt_start_appl();
    // The task manager comes up on its own time, so its state is polled here and not read once.
    EXPECT_TRUE(Eventually([] { return xt_application_active("durozov"); }));
    EXPECT_FALSE(FileExists(kLeftOver));
    EXPECT_TRUE(FileExists(R"(C:\report.txt)"));
    EXPECT_EQ(ExtendedLogging(), "YES");

    xt_end_appl();
    EXPECT_TRUE(Eventually([] { return !xt_application_active("durozov"); }));
    EXPECT_THAT(Contents(R"(C:\Windows\durozov.log)"), testing::HasSubstr("deactivate"));
}

TEST_F(Applications, TheSecondLeavesTheTaskManagerAndTheFilesAlone)
{
    // Both mutexes are held until after xt_end_appl: the first makes this application a later one,
    // the second keeps it from being the last in the foreground, so that no Deactivate is sent.
    const HANDLE first = CreateMutex("WENDMARROW.SEM");
    const HANDLE firstForeground = CreateMutex("WENDMARROW_FOREGROUND.SEM");
    const FakeTaskManager manager;
    Application application;
    xt_start_appl();
    EXPECT_TRUE(FileExists(kLeftOver));
    EXPECT_EQ(ExtendedLogging(), std::nullopt);

    xt_end_appl();
    EXPECT_TRUE(manager.Quiet()) << "another foreground application runs";
    CloseHandle(firstForeground);
    CloseHandle(first);
}

TEST_F(Applications, ABackgroundProcessStartsNothingAndTellsNothingAtItsEnd)
{
    const FakeTaskManager manager;
    Application application({.background = true});
    xt_start_appl();
    EXPECT_TRUE(FileExists(kLeftOver));
    // No mutex was made, so this process is the first and the preference is written, yet the
    // left-over file stays because it runs in the background.
    EXPECT_EQ(ExtendedLogging(), "YES");
    xt_end_appl();
    EXPECT_TRUE(manager.Quiet());
}

TEST_F(Applications, TheLastForegroundOneSendsTheTaskManagerBack)
{
    // Without the foreground mutex this application is the last one in the foreground, though the
    // family goes on. That is what makes its end send Deactivate.
    const HANDLE first = CreateMutex("WENDMARROW.SEM");
    const FakeTaskManager manager;
    Application application;
    xt_start_appl();
    xt_activate_task_manager();
    xt_end_appl();
    EXPECT_EQ(manager.Next()->Type(), MessageType::Activate);
    EXPECT_EQ(manager.Next()->Type(), MessageType::Deactivate);
    CloseHandle(first);
}

TEST_F(Applications, TheStandInTaskManagerKeepsARecordOfEachRunningTask)
{
    // The family mutex keeps the task manager running; the one with the process number makes this
    // process count as living when xt_tasks_active goes through the records.
    const HANDLE family = CreateMutex("WENDMARROW.SEM");
    const HANDLE alive = CreateMutex(Format("KN%lu.SEM", static_cast<unsigned long>(GetCurrentProcessId())));
    ASSERT_EQ(xt_start_application("durozov", "Background Tasks", true), 1);
    ASSERT_TRUE(Eventually([] { return xt_application_active("durozov"); }));

    Application application({.background = true});
    Task* report =
        new Task("Customer List", knTask::Flag::AllowMacro | knTask::Flag::AllowManualTerminate, 1200);
    report->Start();
    EXPECT_TRUE(Eventually([] { return xt_tasks_active("EX"); }));
    EXPECT_EQ(xt_tasks_active("GL"), 0);
    ASSERT_NE(xt_opn_file(), INVALID_HANDLE_VALUE);
    xt_task_def record;
    ASSERT_TRUE(xt_read_record(&record));
    xt_cls_file();
    EXPECT_EQ(record.process_id, GetCurrentProcessId());
    EXPECT_EQ(TextOf(record.application), "EX");
    EXPECT_EQ(TextOf(record.name), "Customer List");
    EXPECT_EQ(record.allow_terminate, 1);
    report->End();
    // An empty abbreviation asks for tasks of any application.
    EXPECT_TRUE(Eventually([] { return !xt_tasks_active(""); }));

    // Closed while the process mutex is still open, which shows that the task manager ends with
    // the family mutex alone.
    CloseHandle(family);
    EXPECT_TRUE(Eventually([] { return !xt_application_active("durozov"); }));
    CloseHandle(alive);
}

TEST_F(Applications, TheStandInTaskManagerHearsAllThatCameBeforeTheFamilyWent)
{
    const HANDLE family = CreateMutex("WENDMARROW.SEM");
    ASSERT_EQ(xt_start_application("durozov", "Background Tasks", true), 1);
    ASSERT_TRUE(Eventually([] { return xt_application_active("durozov"); }));
    for (const char* name : {"first", "second", "third"})
        xt_set_prog_name(name);
    // Closed right after the third name, so the names may still be waiting to be read; the last
    // one must reach the log nevertheless.
    CloseHandle(family);
    EXPECT_TRUE(Eventually([] { return !xt_application_active("durozov"); }));
    EXPECT_THAT(Contents(R"(C:\Windows\durozov.log)"), testing::HasSubstr("\"third\""));
}

TEST_F(Applications, AProgramThatCannotBeStartedIsReported)
{
    const Outcome outcome =
        Watch([] { EXPECT_EQ(xt_start_application("nosuch", "Background Tasks", false), 0); });
    EXPECT_EQ(outcome.shown,
              "The nosuch application cannot be started.\r\rPlease re-install your Wendmarrow Software.\n");
}

} // namespace
