/*
 * Runs the commands that NewCommonCommands makes as a user would, through menus, tool buttons,
 * keys and dialogs, and checks what they show, store and log. In the longer scripts, steps queued
 * with user.Then run inside application.Run, each checking what the keys of the step before
 * brought about. Message boxes are acknowledged in advance, because they come up in the middle of
 * a call. Tests of failing starts run under Watch and judge the exit code, the text shown and the
 * log.
 */
#include "appframe/task_manager.h"
#include "composition/commands.h"
#include "composition/commands/detail/standard_actions.h"
#include "folders/security.h"
#include "platform/gui/classes.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/mutexes.h"
#include "print/device.h"
#include "tests/frame/fixture.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace kn::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// The ids tie the items to the common commands, from which they take their state. The empty entry
// is the separator, seen as "-" when the menu is open.
const Resource<MenuTemplate> kMenu(kMenuId, {{"&File", 0, {{"&Print", 1210}, {}, {"E&xit", 1999}}},
                                             {"&Window", 0, {{"&Cascade", 8010}, {"&Arrange Icons", 8030}}},
                                             {"&Tools",
                                              0,
                                              {{"&Formula Setup", 7100},
                                               {"&Calculator", 7130},
                                               {"&Operator Security", 7310},
                                               {"Change File &Access", 7320}}}});

struct CommonCommands : FrameTest {
    CommonCommands() { application.NewCommonCommands(); }

    // Pairs each button's id with its state. Separators have id 0 and are left out, but they still
    // count in the index that IsButtonEnabled takes, so the loop must run over the whole bar.
    static std::vector<std::pair<UINT, bool>> Buttons(const CToolBar& bar)
    {
        std::vector<std::pair<UINT, bool>> buttons;
        for (int i = 0; i < static_cast<int>(bar.Buttons().size()); ++i)
            if (bar.Buttons()[i].id != 0)
                buttons.emplace_back(bar.Buttons()[i].id, bar.IsButtonEnabled(i));
        return buttons;
    }
};

TEST_F(CommonCommands, AreMadeWithTheirDescriptions)
{
    EXPECT_EQ(application.Commands().size(), 37u);
    // 7098 is the New Issue task, made just where kn.apl lists UJ; the count is then 38 instead of
    // 37.
    EXPECT_EQ(application.FindCommand(7098), nullptr);
    EXPECT_EQ(application.FindCommand(9999)->Name(), "About Example");
    EXPECT_EQ(application.FindCommand(7130)->Description(), "Opens system calculator");
    EXPECT_EQ(application.FindCommand(1230)->Description(),
              "Defines the default printer settings for all Wendmarrow applications");
}

TEST(CommonCommandsWithIssues, OfferNewIssues)
{
    InstallSystem();
    // The list must be on disk before the commands are made, which is why this test does not use
    // the fixture: its constructor makes them at once.
    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Issues\n");
    Application application;
    application.NewCommonCommands();
    EXPECT_EQ(application.Commands().size(), 38u);
    EXPECT_EQ(application.FindTask(7098)->Name(), "New Issue");
}

// The menus are polled as they open, the tool buttons whenever the program waits.
TEST_F(CommonCommands, MenusAndToolButtonsFollowTheCommandsAndADisabledOneBeeps)
{
    // An unrelated task, whose running later blocks the exit.
    auto* const job = new Task("Post", 0, 3010);
    CToolBar& bar = *Open().ToolBar().GetCToolBar(0);
    user.Then([&] {
        EXPECT_THAT(Buttons(bar),
                    ElementsAre(std::pair{1220u, false}, std::pair{2010u, false}, std::pair{2020u, false},
                                std::pair{2030u, false}, std::pair{2040u, false}, std::pair{2050u, false},
                                std::pair{7130u, true}, std::pair{9020u, true}));
        user.Type("{Alt+F}");
    });
    user.Then([&] {
        // Brackets mark a disabled item. Print has no callback yet, so Ctrl+P in the next step's
        // input earns the first beep.
        EXPECT_THAT(user.OpenMenu(), ElementsAre("[Print]", "-", "Exit"));
        user.Type("{Esc}{Esc}{Ctrl+P}");
    });
    user.Then([&] {
        EXPECT_EQ(user.Beeps(), 1);
        // The callback alone enables Print, in the menu and for its key.
        application.FindAction(1210)->SetInvokeCallback([&] { notes.push_back("printed"); });
        job->Start();
        user.Type("{Ctrl+P}{Alt+F}");
    });
    user.Then([&] {
        EXPECT_THAT(Noted(), ElementsAre("printed"));
        EXPECT_THAT(user.OpenMenu(), ElementsAre("Print", "-", "[Exit]"));
        user.Type("{Esc}{Esc}");
        // Exit is disabled while the job runs: calling it directly beeps, making two, and closes
        // nothing.
        application.OnCmdMsg(1999, nullptr);
        EXPECT_EQ(user.Beeps(), 2);
        // Must come before Close, which puts up the box that refuses the exit.
        user.AcknowledgeBoxes();
        Close();
    });
    user.Then([&] {
        EXPECT_EQ(user.Boxes().at(0).text, "Cannot exit with active tasks.");
        ASSERT_TRUE(application.MainWindow());
        job->End();
        // With the job ended the same command closes the main window, and that lets Run return.
        application.OnCmdMsg(1999, nullptr);
    });
    application.Run();
    EXPECT_FALSE(application.MainWindow());
}

TEST_F(CommonCommands, ARestrictedOperatorLosesTheItemsOfWhatHeMayNotUse)
{
    // Makes ANN the current operator at the given level and returns the menu as text. The frame is
    // opened by the first call and reused by the next, so the second level shows that UpdateMenus
    // takes items out of a menu already on screen.
    const auto toolsFor = [&](short level) {
        const xs_oper_def current{.id = "ANN", .level = level};
        xs_set_oper_def(&current);
        if (!application.MainWindow())
            Open();
        Frame().UpdateMenus();
        return Outline(Frame().GetMenu());
    };
    EXPECT_THAT(toolsFor(AccessLevel::Unrestricted), testing::HasSubstr("Operator Security"));
    EXPECT_TRUE(application.FindTask(7310)->IsEnabled());
    EXPECT_THAT(toolsFor(AccessLevel::ByOwnOptions), Not(testing::HasSubstr("Operator Security")));
    // The task is refused as well as its menu item, so it cannot be reached by another way.
    EXPECT_FALSE(application.FindTask(7310)->IsEnabled());
}

TEST_F(CommonCommands, WindowArrangementsWaitForTheMacrosTask)
{
    EXPECT_TRUE(application.FindAction(8010)->IsEnabled());
    // The common Macros task has to go before the test's own takes 7110. Deleted afterwards, it
    // would take the entry for that id with it, as the test of the command map shows.
    delete application.FindCommand(7110);
    auto* const macros = new Task("Macros", 0, 7110);
    macros->Start();
    EXPECT_FALSE(application.FindAction(8010)->IsEnabled());
    EXPECT_FALSE(application.FindAction(8020)->IsEnabled());
    // Arranging icons is the exception: 8010 and 8020 wait for the Macros task, 8030 does not.
    EXPECT_TRUE(application.FindAction(8030)->IsEnabled());
    macros->End();
}

// The printer that the preferences keep for printouts.
xp_printer_id PreferredPrinter()
{
    xp_printer_id id;
    xp_read_printer_pref(&id);
    return id;
}

TEST_F(CommonCommands, PrintSetupStoresTheConfirmedPrinter)
{
    knTask& setup = *application.FindTask(1230);
    const xp_printer_id before = PreferredPrinter();
    // The keys are queued before Start because the dialog runs within it. Escape drops the
    // landscape choice, so the stored mode must equal the one from before.
    user.Type("{Alt+l}{Esc}");
    setup.Start();
    EXPECT_EQ(PreferredPrinter().mode, before.mode);

    user.Type("{Alt+l}{Enter}");
    setup.Start();
    const xp_printer_id after = PreferredPrinter();
    EXPECT_EQ(after.device, kPdfPrinter);
    // Stops the test before the next line would follow a null mode.
    ASSERT_TRUE(after.mode);
    EXPECT_EQ(after.mode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(setup.Status(), knTask::Idle);
}

// A printer that the disk refuses to keep is told: the printouts would otherwise go on to the printer of
// before without a word.
TEST_F(CommonCommands, PrintSetupTellsAPrinterThatCouldNotBeKept)
{
    knTask& setup = *application.FindTask(1230);
    const xp_printer_id before = PreferredPrinter();
    // The box appears within Start, so the answer to it must be arranged first.
    user.AcknowledgeBoxes();
    user.Type("{Alt+l}{Enter}");
    {
        // Writes fail from the first one on. The block ends the fault before the preferences are
        // read again, so the comparison below runs on a working disk.
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        setup.Start();
    }
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Disk is full."));
    EXPECT_EQ(PreferredPrinter().mode, before.mode);
}

// A background process of another application runs while a task of this one keeps the frame open.
struct WhileBackgroundTasksRun : CommonCommands {
    WhileBackgroundTasksRun()
    {
        // The list keeps the record as raw bytes, so the test writes the struct just as it lies in
        // memory.
        xt_task_def record{.process_id = 4242};
        CopyText(record.application, "GL");
        // The length 6 is given because the header contains zero bytes: without it the string
        // would end after "5.0" and the record would begin three bytes too early.
        PutFile(R"(C:\Windows\kn.tsk)",
                std::string("5.0\0\0\0", 6) +
                    std::string(reinterpret_cast<const char*>(&record), sizeof record));
        // Members are initialized before this body runs, so the mutex exists and the job has been
        // made when it starts.
        job->Start();
    }
    ~WhileBackgroundTasksRun() override { CloseHandle(running); }

    std::vector<std::string> Shown() { return user.BoxTexts(); }

    // Carries the process id of the record, 4242, and stays open until the destructor, so that the
    // process counts as running for the whole test.
    HANDLE running = CreateMutex("KN4242.SEM");
    Task* job = new Task("Post", 0, 3010);
};

TEST_F(WhileBackgroundTasksRun, ExitWarnsOnce)
{
    constexpr std::string_view kStillRunning =
        "Background tasks are still running.\rDo not shut down this computer\runtil all tasks are complete.";
    Open();
    user.AcknowledgeBoxes();
    application.Exit();
    // The second attempt repeats the refusal but not the warning: two boxes from the first call
    // and one from this. The exit that succeeds adds none, so the count stays at three.
    application.Exit();
    EXPECT_THAT(Shown(), ElementsAre(kStillRunning, "Cannot exit with active tasks.",
                                     "Cannot exit with active tasks."));
    job->End();
    application.Exit();
    EXPECT_FALSE(application.MainWindow());
    EXPECT_EQ(user.Boxes().size(), 3u);
}

TEST_F(WhileBackgroundTasksRun, AChainedProgramExitsWithoutTheWarning)
{
    // Set before the frame opens. The refusal for the active task still comes, so a chained
    // program loses just the warning.
    application.SetRunModes({.chained = true, .parentProcessId = 4711});
    Open();
    user.AcknowledgeBoxes();
    application.Exit();
    EXPECT_THAT(Shown(), ElementsAre("Cannot exit with active tasks."));
    job->End();
    application.Exit();
    EXPECT_FALSE(application.MainWindow());
    EXPECT_EQ(user.Boxes().size(), 1u);
}

// The Background Tasks command brings the task manager forward from a thread of its own.
TEST_F(CommonCommands, ATaskManagerThatCannotStartIsToldOnThePrimaryThread)
{
    Open();
    user.AcknowledgeBoxes();
    // The primary thread is stuck in join until the call returns, so the call must leave its
    // message for later; waiting for the box here would hang the test.
    std::thread([] { xt_start_application("zznothing", "Background Tasks", false); }).join();
    // Ends Run, which would otherwise go on waiting for input.
    user.Then([&] { SendMessage(Frame().m_hWnd, WM_COMMAND, ID_APP_EXIT); });
    application.Run();
    ASSERT_EQ(user.Boxes().size(), 1u);
    EXPECT_EQ(user.Boxes()[0].text,
              "The zznothing application cannot be started.\r\rPlease re-install your Wendmarrow Software.");
}

// The shell makes the file before it writes its line: wait for the line, not the name.
void WaitForItsFirstLine(const char* path)
{
    // Waits at most 1000 times 10 ms, ten seconds. After that it returns without a word, and the
    // caller's comparison of the contents fails instead.
    for (int i = 0; i < 1000 && !(FileExists(path) && Contents(path).ends_with('\n')); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(CommonCommands, TheCalculatorRunsOnce)
{
    SetModuleFolder(R"(C:\bin)");
    // The pid is written before the line that the test waits for, so it can be read once that line
    // is there. With exec the sleep keeps the shell's pid, and the kill below reaches it. The
    // redirection keeps the program from holding on to the test's output.
    PutHostProgram("calc",
                   "exec >/dev/null 2>&1\necho $$ > pid\necho started >> started.txt\nexec sleep 20\n");
    knTask& calculator = *application.FindTask(7130);
    calculator.Start();
    // The task is Idle again once Start returns, so its status cannot tell that a calculator is
    // still open; the running program must be noticed in another way.
    calculator.Start();
    // Each calculator writes as it starts; a second one would have been started by now.
    WaitForItsFirstLine(R"(C:\bin\started.txt)");
    EXPECT_EQ(Contents(R"(C:\bin\started.txt)"), "started\n");
    EXPECT_EQ(calculator.Status(), knTask::Idle);
    kill(std::stoi(Contents(R"(C:\bin\pid)")), SIGTERM);
}

TEST(HostCalculator, StartsWhereTheHostHasOneAndIsAWarningWhereItHasNone)
{
    InstallSystem();
    Application application;
    // Replaces the search path, so that a calculator installed on the machine running the tests is
    // not found.
    setenv("PATH", HostPathOf(R"(C:\)").c_str(), true);
    {
        knCalculatorTask calculator;
        const Outcome outcome = Watch([&] { calculator.Start(); });
        EXPECT_EQ(outcome.shown, "Cannot start Windows Calculator.\n");
    }
    // Another program name than in the test above: either is accepted as the calculator.
    PutHostProgram("galculator", "echo started >> started.txt\n");
    knCalculatorTask calculator;
    const Outcome outcome = Watch([&] { calculator.Start(); });
    EXPECT_EQ(outcome.shown, "");
    WaitForItsFirstLine(R"(C:\bin\started.txt)");
    EXPECT_EQ(Contents(R"(C:\bin\started.txt)"), "started\n");
}

TEST(NewIssue, WithoutTheIssueModuleIsAWarningAndTheTaskEndsUnsuccessful)
{
    InstallSystem();
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    const Outcome outcome = Watch([] {
        Application application;
        knNewIssueTask issue;
        issue.Start();
        // A failed check inside the watched code is reported by exit code 3, which the test then
        // compares with 0.
        if (issue.Status() != knTask::Idle || issue.Accepted())
            std::exit(3);
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.shown, "Cannot start New Issue.  Please re-install the Quillmate application.\n");
    // Nothing was done: the run is no success.
    EXPECT_THAT(outcome.log, testing::HasSubstr("Unsuccessful"));
    // "End" is what a successful run logs, so it must not occur in the log at all.
    EXPECT_THAT(outcome.log, testing::Not(testing::HasSubstr("End")));
}

// The public formula file held by another program: the error is told, and the run is no success.
TEST(FormulaSetup, WithoutItsFileIsAnErrorAndTheTaskEndsUnsuccessful)
{
    InstallSystem();
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    const std::string formulas(knPath::Formulas("user.frm"));
    ASSERT_TRUE(CreateFolders(std::string(knPath::Formulas())));
    // Gives the next step a file to hold.
    ASSERT_TRUE(WriteWholeFile(formulas, ""));
    const Outcome outcome = Watch([&] {
        // Share mode 0 keeps everyone else from opening the file while this lives, so it must be
        // taken before the application and its task start.
        const File held(formulas, GENERIC_READ | GENERIC_WRITE, 0);
        Application application;
        application.NewCommonCommands();
        knTask* const setup = application.FindTask(7100);
        setup->Start();
        // Without the hold the failure would have another cause or none, so a missing hold fails
        // the test too.
        if (!held || setup->Status() != knTask::Idle)
            std::exit(3);
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_THAT(outcome.shown, testing::HasSubstr("Formula file"));
    EXPECT_THAT(outcome.log, testing::HasSubstr("Unsuccessful"));
    EXPECT_THAT(outcome.log, testing::Not(testing::HasSubstr("End")));
}

TEST(NewIssue, IsHandedToTheIssueModule)
{
    InstallSystem();
    // The module accepts an issue just when the task is named "New Issue" and is running, so
    // Accepted shows that it was called in the middle of the run.
    PutBuiltFile(knPath::System("ujcommon.so"), "bin/zzissues.so");
    Application application;
    knNewIssueTask issue;
    issue.Start();
    EXPECT_TRUE(issue.Accepted());
    EXPECT_EQ(issue.Status(), knTask::Idle);
}

} // namespace
} // namespace kn::test
