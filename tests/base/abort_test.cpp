#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "base/errors.h"
#include "base/library_table.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/preferences.h"
#include "base/semaphore.h"
#include "base/text_utilities.h"
#include "platform/gui/classes.h"
#include "platform/gui/internal/display.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/internal/clock.h"
#include "resources/messages/base.h"
#include "resources/messages/datafile.h"
#include "tests/support/application.h"
#include "tests/support/clock.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <thread>

using namespace kn;
using namespace kn::test;
using testing::HasSubstr;

namespace {

const std::string kNextLine = "\n" + std::string(70, ' ');
const std::string kNoMemory = "There is not enough memory";

struct Reporting : testing::Test {
    Reporting() { InstallSystem(); }
};

// Makes the task the one whose step is being played.
knTask* StartStepTask()
{
    auto* task = new Task("Post Entries", 0, 3010);
    macros::CurrentState().stepTaskId = task->ID();
    task->Start();
    return task;
}

TEST_F(Reporting, AbortOnThePrimaryThreadShowsLogsAndClosesOnce)
{
    struct Closing : Application {
        int ExitInstance() override
        {
            x_abort(0, "again");
            x_log(0, x_aborting() ? "Closing" : "");
            return 0;
        }
    };
    const Outcome outcome = Watch([] {
        Closing application;
        x_abort_message(0, kn::base::Fault::CannotAllocate);
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.shown, "Program aborted.\r\r" + kNoMemory + ".\n");
    EXPECT_THAT(outcome.log, HasSubstr(" Aborted" + kNextLine + kNoMemory + "\n"));
    EXPECT_THAT(outcome.log, testing::EndsWith(" Closing\n"));
    EXPECT_THAT(outcome.log, testing::Not(HasSubstr("again")));
}

TEST_F(Reporting, AbortOnAWorkerEndsTheProcessThoughNoWindowIsOpen)
{
    const Outcome outcome = Watch([] {
        Application application;
        std::thread([]() noexcept {
            x_abort_message(0, kn::base::Fault::CannotAllocate);
            x_log(0, "went on");
        }).join();
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.shown, HasSubstr(kNoMemory));
    EXPECT_THAT(outcome.log, testing::EndsWith(" Aborted" + kNextLine + kNoMemory + "\n"));
}

TEST_F(Reporting, AbortOnAWorkerIsHandedToThePrimaryThreadAtEveryStage)
{
    enum class Stage { InLoop, BeforeLoop, WithoutLoop };
    struct Program : Application {
        Stage stage;
        CWnd window;

        BOOL InitInstance() override
        {
            const auto fail = [] {
                std::thread([] { x_abort_message(0, kn::base::Fault::CannotAllocate); }).join();
            };
            stage == Stage::InLoop ? PostCall(fail) : fail();
            window.Create({});
            m_pMainWnd = &window;
            return stage != Stage::WithoutLoop;
        }

        int ExitInstance() override
        {
            PutFile("thread.txt", PrimaryThread() ? "primary" : "worker");
            return Application::ExitInstance();
        }
    };
    for (const Stage stage : {Stage::InLoop, Stage::BeforeLoop, Stage::WithoutLoop}) {
        SCOPED_TRACE(static_cast<int>(stage));
        PutFile("thread.txt", "");
        const Outcome outcome = Watch([stage] {
            kn::gui::RunWithoutDisplay();
            Program program;
            program.stage = stage;
            program.Main();
        });
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.shown, HasSubstr("Program aborted.\r\r" + kNoMemory));
        EXPECT_EQ(Contents("thread.txt"), "primary");
    }
}

TEST_F(Reporting, AbortInTheBackgroundShowsNothingAndLogsNoNormalEnd)
{
    struct Reporter : Application {
        using Application::Application;
        int ExitInstance() override
        {
            PutFile("status.txt", FindTask(3010)->StatusMessage());
            return Application::ExitInstance();
        }
    };
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    const Outcome outcome = Watch([] {
        Reporter application({.background = true});
        StartStepTask();
        x_abort_message(0, kn::base::Fault::CannotAllocate);
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.shown, "");
    EXPECT_EQ(Contents("status.txt"), kNoMemory);
    EXPECT_THAT(outcome.log, testing::EndsWith(" EX Post Entries                    Aborted" + kNextLine +
                                               kNoMemory + "\n"));
}

TEST_F(Reporting, MisuseIsFatal)
{
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { x_alloc(0, false, false); }, "memory of size 0"},
        {[] { x_abort_message(0, 9); }, "Message #9"},
        {[] { x_request_sem(21); }, "Invalid Semaphore Index"},
        {[] { knSemaphore("missing").Request(); }, "Invalid Semaphore Index"},
        {[] {
             while (x_create_sem("many", true) <= 20) {
             }
         },
         "Invalid Semaphore Index"},
        {[] { xdll_get_function(1, "f"); }, "Invalid DLL index"},
        {[] {
             for (int n = 1; n <= 51; ++n) {
                 PutBuiltFile(knPath::System(Format("zz%d.so", n)), "bin/zzsample.so");
                 xdll_load_dll(Format("zz%d", n).c_str());
             }
         },
         "DLL limit exceeded"},
        {[] { x_file_abbreviate(nullptr, 1, kFixedPitchFont); }, "Invalid file abbreviate"},
        {[] { SetLastError(ERROR_DISK_FULL), x_io_abort(0, "Saving"); }, "Disk is full.\rSaving"},
        {[] { Application().Abort("Bad", nullptr, "a.cpp", 7); }, "Bad\rSource file: a.cpp\rSource line: 7"},
    };
    for (const auto& [misuse, text] : cases) {
        const Outcome outcome = Watch(misuse);
        EXPECT_EQ(outcome.exitCode, 1) << text;
        EXPECT_THAT(outcome.shown, HasSubstr(text));
    }
}

TEST_F(Reporting, AFatalMessageIsFilledInWithTheCallersTexts)
{
    const Outcome outcome =
        Watch([] { kn::Fatal(datafile::Fault::BadColumnAttachment, std::string("A:CUST%s"), "NONE"); });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.shown, HasSubstr("Invalid column attachment.\rA:CUST%s\rNONE."));
}

TEST_F(Reporting, MessagesAreFoundByNumber)
{
    PutFile(knPath::Miscellaneous("ex.msg"),
            "\r\n00012One.\\rTwo\r\n   13%s has %ld\n00012Later\n00014No line end");
    EXPECT_EQ(KNLoadString("ex.msg", 12), "One.\rTwo");
    EXPECT_EQ(KNLoadString("ex.msg", 13, "Ann", -5), "Ann has -5");
    EXPECT_EQ(KNLoadString("ex.msg", 13, std::string(2000, 'x').c_str(), 1).GetLength(), 511);
    EXPECT_EQ(KNLoadString("ex.msg", 14), "No line end");
    EXPECT_EQ(KNLoadString("ex.msg", 15), "Message #15");
    EXPECT_EQ(KNLoadString("none.msg", 12), "Message #12");
}

TEST_F(Reporting, LogLaysOutItsColumnsAndPieces)
{
    Application application;
    application.SetStationName("Front office");
    new Task("Print", 0, 3000);
    x_log(3000, (std::string(60, 'a') + "\r\rb").c_str());
    x_log(0, "\rc");
    x_log(0, "");
    x_log_extended(0, "only when asked for", true);

    const std::string log = Log();
    const std::vector<std::string_view> lines = SplitLines(log);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_THAT(lines[0], testing::StartsWith("  Date    Time Operator"));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(14),
              "          Front offi EX Print" + std::string(27, ' ') + std::string(50, 'a'));
    EXPECT_EQ(lines[3], std::string(70, ' ') + std::string(10, 'a')) << "a long piece is carried on";
    EXPECT_EQ(lines[4], std::string(70, ' ') + "b");
    EXPECT_EQ(lines[6], std::string(70, ' ') + "c");
    EXPECT_EQ(lines[7].size(), 69u);
}

// An entry's date and time are of one moment, also where midnight passes between reading the one and the
// other.
TEST_F(Reporting, ALogEntrysDateAndTimeAreOfOneMomentAcrossMidnight)
{
    const Application application;
    {
        const ScopedClock midnight(MidnightPassing());
        x_log(0, "Closed the year");
    }
    const std::string log = Log();
    const std::vector<std::string_view> lines = SplitLines(log);
    ASSERT_EQ(lines.size(), 3u);
    const std::string_view entry = lines[2].substr(0, 14);
    EXPECT_TRUE(entry == "26-12-31 23:59" || entry == "27-01-01  0:00") << entry;
}

// They name operators and stations and tell what the company did.
TEST_F(Reporting, TheLogsAreTheCompanysWhateverTheUmask)
{
    constexpr std::string_view kMacroLog = R"(C:\Books.log)";
    const Application application;
    const mode_t before = umask(022);
    xm_set_macro_name(R"(C:\Books.mac)");
    _xm_set_status(knApplication::RunningMacro);
    x_log(0, "Login failed for CLERK");
    _xm_set_status(knApplication::NoMacro);
    umask(before);
    for (const std::string& log : {std::string(knPath::Miscellaneous("kn.log")), std::string(kMacroLog)}) {
        ASSERT_THAT(Contents(log), HasSubstr("CLERK")) << log;
        EXPECT_EQ(std::filesystem::status(HostPathOf(log)).permissions(), std::filesystem::perms(0660))
            << log;
    }
}

TEST_F(Reporting, ProgramsThatLogAtOnceKeepTheirEntriesWhole)
{
    const auto write = [] {
        for (int i = 0; i < 100; ++i)
            x_log(0, "first\rsecond");
        return 0;
    };
    Child a(write), b(write);
    ASSERT_EQ(a.Wait() + b.Wait(), 0);
    const std::string log = Log();
    const std::vector<std::string_view> lines = SplitLines(log);
    ASSERT_EQ(lines.size(), 402u);
    for (size_t i = 2; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].ends_with(i % 2 ? "second" : "first")) << i;
}

// An entry that a full disk cut short does not take in the next one: that starts a line of its own, as the
// printed log reads it.
TEST_F(Reporting, AnEntryCutShortByAFullDiskLeavesTheNextItsOwnLine)
{
    const Application application;
    x_log(0, "before");
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailHalfway);
        x_log(0, "Aborted\rDisk is full");
    }
    x_log(0, "after");
    const std::string log = Log();
    const std::vector<std::string_view> lines = SplitLines(log);
    ASSERT_GE(lines.size(), 4u) << log;
    ASSERT_TRUE(lines[2].ends_with(" before"));
    EXPECT_EQ(log.find("Disk is full"), std::string::npos) << "cut short";
    EXPECT_EQ(lines.back().substr(0, 8), lines[2].substr(0, 8)) << log;
    EXPECT_EQ(lines.back().size(), lines[2].size() - 1) << log;
    EXPECT_TRUE(lines.back().ends_with(" after"));
}

TEST_F(Reporting, IoErrorsBecomeTextsAndStatuses)
{
    using Case = std::tuple<DWORD, const char*, short>;
    for (auto [code, text, status] : {Case{0, "Windows error", 0},
                                      {3, "Drive or directory unavailable", 2},
                                      {4, "Too many files open", 17},
                                      {32, "File is in use", 7},
                                      {112, "Windows error 112", 1}}) {
        SetLastError(code);
        EXPECT_EQ(LastErrorText(), text);
        EXPECT_EQ(x_io_status(), status) << code;
    }
    const Outcome foreground = Watch([] {
        SetLastError(ERROR_FILE_EXISTS);
        x_io_error("");
        x_io_error("Copying");
    });
    EXPECT_EQ(foreground.shown, "File already exists.\nFile already exists.\rCopying\n");

    Application application({.background = true});
    const knTask* task = StartStepTask();
    SetLastError(ERROR_DISK_FULL);
    EXPECT_EQ(x_io_error("Saving"), 0);
    EXPECT_EQ(x_io_status(), IoStatus::DiskFull);
    EXPECT_EQ(task->Status(), knTask::Unsuccessful);
    EXPECT_THAT(Log(), HasSubstr("Disk is full" + kNextLine + "Saving\n"));
}

} // namespace
