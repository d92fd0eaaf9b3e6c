/*
 * Checks how commands and tasks are found by id, when they are enabled, and what a task's run
 * leaves in the log and in the background step. The fixture installs a system and turns extended
 * logging on, which LoggedTexts then reads back. Tests make the Application first and then their
 * commands, which enter its map by being constructed. Starting and ending tasks by hand stands for
 * the user's work.
 */
#include "appframe/command.h"
#include "appframe/macros.h"
#include "base/counted_ptr.h"
#include "base/preferences.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>
#include <thread>

using namespace kn;
using namespace kn::test;
using testing::ElementsAre;

namespace {

using Flag = knTask::Flag;

struct Commands : testing::Test {
    Commands()
    {
        InstallSystem();
        xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    }
};

// Keeps the log lines marked " EX " and cuts each down to its text, which begins at column 70. A
// marked line shorter than that would make substr throw.
std::vector<std::string> LoggedTexts()
{
    const std::string log = Log();
    std::vector<std::string> texts;
    for (const std::string_view line : SplitLines(log))
        if (line.find(" EX ") != line.npos)
            texts.emplace_back(line.substr(70));
    return texts;
}

xm_step_def CurrentStep()
{
    xm_step_def step;
    xm_get_step(0, &step);
    return step;
}

// Asks for the state by the route of a menu update, with a probe that notes what Enable is told.
// An id that nobody answers for leaves the probe at false, so it reads as disabled.
bool MenuItemEnabled(UINT id)
{
    struct Item : CCmdUI {
        void Enable(BOOL value) override { enabled = value; }
        bool enabled = false;
    } item;
    item.m_nID = id;
    AfxGetApp()->OnCmdMsg(id, &item);
    return item.enabled;
}

TEST_F(Commands, TheMapFollowsTheLivesOfCommands)
{
    {
        const CWinApp plain;
        EXPECT_EQ(KNGetApplication(), nullptr);
        EXPECT_EQ(kn::ApplicationName(), "");
    }
    Application application;
    EXPECT_EQ(kn::ApplicationName(), std::string(application.Name()));
    EXPECT_TRUE(application.PrimaryThread());
    std::thread([] { EXPECT_FALSE(KNGetApplication()->PrimaryThread()); }).join();

    // Id 0 stands for no number: such a command exists but cannot be looked up.
    const knAction unnumbered("None", 0);
    knCountedPtr<knAction> earlier(new knAction("Earlier", 2010));
    // Takes the same id as the command before it; the one made last answers for 2010.
    const knAction later("Later", 2010);
    EXPECT_EQ(application.FindCommand(0), nullptr);
    EXPECT_EQ(application.FindAction(2010), &later);
    EXPECT_EQ(application.FindTask(2010), nullptr);
    // Assigning the pointer to itself must not drop the last reference on the way, or the name
    // would be read from a dead action.
    earlier = earlier.Get();
    EXPECT_EQ(earlier->Name(), "Earlier");
    // The entry for 2010 goes with the earlier action although the later one still lives.
    earlier = nullptr;
    EXPECT_EQ(application.FindCommand(2010), nullptr);

    auto* task = new Task("Task", 0, 3000);
    const knSubTask* part = new knSubTask(task, "Part", 3001);
    EXPECT_EQ(task->FindSubTask(3001), part);
    application.ExitInstance();
    EXPECT_TRUE(application.Commands().empty());
}

TEST_F(Commands, OnlyEnabledCommandsAreCarriedOut)
{
    struct Editor {
        void Cut() { ++cuts; }
        bool CanCut() const { return selected; }
        int cuts = 0;
        bool selected = false;
    } editor;
    Application application;
    auto* cut = new knAction("Cut", 2010);
    // An action without an invoke callback counts as disabled.
    EXPECT_FALSE(MenuItemEnabled(2010));
    cut->SetInvokeCallback({&editor, &Editor::Cut});
    EXPECT_TRUE(MenuItemEnabled(2010));
    cut->SetEnabledCallback({&editor, &Editor::CanCut});
    // Null in place of a menu item means carry out, not ask. The enabled callback is consulted
    // here too, so nothing is cut yet.
    application.OnCmdMsg(2010, nullptr);
    EXPECT_EQ(editor.cuts, 0);
    editor.selected = true;
    application.OnCmdMsg(2010, nullptr);
    EXPECT_EQ(editor.cuts, 1);

    new Task("Task", 0, 3000);
    application.OnCmdMsg(3000, nullptr);
    EXPECT_TRUE(application.ActiveTasks());
    // A task that is running already cannot be started again.
    EXPECT_FALSE(MenuItemEnabled(3000));
    EXPECT_FALSE(application.OnCmdMsg(10000, nullptr));
}

TEST_F(Commands, MacrosNarrowWhichTasksMayStart)
{
    Application application;
    auto *macros = new Task("Macros", 0, 7110), *plain = new Task("Plain", 0, 3000);
    auto* recordable = new Task("Recordable", Flag::AllowMacro, 3010);
    plain->Start();
    EXPECT_TRUE(recordable->IsEnabled());
    macros->Start();
    EXPECT_FALSE(recordable->IsEnabled());
    // With a macro running, the recordable task still waits for the plain one to end; the plain
    // one, lacking AllowMacro, stays disabled.
    _xm_set_status(knApplication::RunningMacro);
    EXPECT_FALSE(recordable->IsEnabled());
    plain->End();
    EXPECT_TRUE(recordable->IsEnabled());
    EXPECT_FALSE(plain->IsEnabled());
    _xm_set_status(knApplication::NoMacro);
}

TEST_F(Commands, ARunIsLoggedByItsOutcomeAndHasANameOfItsOwn)
{
    Application application({.test = true});
    auto* task = new Task("Task", Flag::AllowMacro, 3000);
    // Setting a status and ending without a start must log nothing: the expected list opens with
    // "Start".
    task->SetStatus(knTask::Terminated);
    task->End();
    for (const auto status : {knTask::Idle, knTask::Cancelled, knTask::Unsuccessful, knTask::Terminated}) {
        task->Start();
        // The second start finds the task running and adds no line, so each pass logs two texts.
        task->Start();
        task->SetName("This run");
        EXPECT_FALSE(task->AllowBackground());
        EXPECT_EQ(task->Name() + task->CommonName(), "This runTask");
        task->End(status);
    }
    EXPECT_EQ(task->Name(), "Task");
    EXPECT_THAT(LoggedTexts(), ElementsAre("Start", "End", "Start", "Cancelled", "Start", "Unsuccessful",
                                           "Start", "Terminated"));
}

TEST_F(Commands, ABackgroundProcessWritesTheOutcomeIntoTheStep)
{
    Application application({.background = true});
    auto* task = new Task("Task", Flag::AllowMacro, 3000);
    task->Start();
    task->SetStatus(knTask::Unsuccessful);
    task->End();
    EXPECT_EQ(short{CurrentStep().status}, knTask::Unsuccessful);
    EXPECT_THAT(LoggedTexts(), ElementsAre("Unsuccessful"));
}

TEST_F(Commands, TheTaskThatOpensTheBackgroundStepClosesIt)
{
    Application application;
    // The step takes 30 of the 40 letters as its variable name, and 6000 as the task id for 6123.
    auto* report = new Task(CString('r', 40), Flag::AllowMacro | Flag::VariableID, 6123);
    auto* other = new Task("Other", Flag::AllowMacro, 3010);
    report->Start();
    EXPECT_TRUE(report->AllowBackground());
    const xm_step_def step = CurrentStep();
    EXPECT_EQ(Format("%s %d %s", step.application, step.task_id, step.variable_name),
              "EX 6000 " + std::string(30, 'r'));

    other->Start();
    EXPECT_FALSE(other->AllowBackground());
    // Ending a task that did not open the step must leave it open for the report.
    other->End();
    EXPECT_TRUE(xm_background_step_open());

    report->SetAllowBackground(false);
    report->End();
    other->Start();
    EXPECT_TRUE(other->AllowBackground());
}

TEST_F(Commands, TearDownStartsNothingAndClaimsNoSuccess)
{
    const Outcome outcome = Watch([] {
        Application application;
        (new Task("Half recorded", Flag::AllowMacro, 3000))->Start();
        auto* stopped = new Task("Stopped", 0, 3010);
        stopped->Start();
        // Set but not ended: the teardown logs "Terminated" for this task, and no "End" for the
        // half recorded one.
        stopped->SetStatus(knTask::Terminated);
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.shown, "");
    EXPECT_THAT(LoggedTexts(), ElementsAre("Start", "Start", "Terminated"));
}

} // namespace
