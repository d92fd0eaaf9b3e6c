#include "appframe/task_manager.h"
#include "base/preferences.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/threads.h"
#include "tests/background/task_manager.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>

using namespace kn;
using namespace kn::test;
using kn::taskfile::MessageType;

namespace {

constexpr std::string_view kLeftOver = R"(C:\report.$$$)";

// For what another process does in its own time.
bool Eventually(const std::function<bool()>& done)
{
    for (int tries = 0; tries < 6000; ++tries, Sleep(10))
        if (done())
            return true;
    return false;
}

std::optional<std::string> ExtendedLogging()
{
    return PreferenceText(PrefStore::SystemFolder, "General", "Extended Logging");
}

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
    EXPECT_EQ(ExtendedLogging(), "YES");
    xt_end_appl();
    EXPECT_TRUE(manager.Quiet());
}

TEST_F(Applications, TheLastForegroundOneSendsTheTaskManagerBack)
{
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

TEST_F(Applications, AProgramThatCannotBeStartedIsReported)
{
    const Outcome outcome =
        Watch([] { EXPECT_EQ(xt_start_application("nosuch", "Background Tasks", false), 0); });
    EXPECT_EQ(outcome.shown,
              "The nosuch application cannot be started.\r\rPlease re-install your Wendmarrow Software.\n");
}

} // namespace
