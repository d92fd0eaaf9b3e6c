#include "appframe/macros/internal/state.h"
#include "base/path.h"
#include "composition/macros.h"
#include "composition/macros/detail/preparation.h"
#include "folders/security.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "print/jobs.h"
#include "screen/drawing.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "tests/frame/fixture.h"
#include "tests/macros/fixture.h"

using namespace kn;
using namespace kn::test;

namespace {

constexpr const char* kWorking = R"(C:\Work.mac)";
constexpr const char* kSaved = R"(C:\Books.mac)";
constexpr short kAmount = 1;

// Records an amount while a step is recorded or changed, and notes what it was given when played.
class AmountTask : public knTask {
public:
    AmountTask(const char* name, unsigned short id, std::vector<std::string>& played)
        : knTask(name, Flag::AllowMacro, id), played_(played)
    {}

    void Start() override
    {
        knTask::Start();
        int32_t amount = 0;
        if (xm_get_status() != knApplication::RecordingStep)
            xm_get_options(1, &amount, sizeof amount, kAmount, 1, 0);
        if (xm_get_status() == knApplication::RunningMacro) {
            played_.push_back(Format("%s %d", static_cast<const char*>(Name()), amount));
        } else {
            amount = next;
            xm_put_options(ID(), &amount, sizeof amount, kAmount, 1);
            xm_put_option_desc(ID(), Format("Amount %d", amount).c_str());
        }
        End();
    }

    int32_t next = 0;

private:
    std::vector<std::string>& played_;
};

class Recording : public WindowTest {
protected:
    Recording()
    {
        InstallSystem();
        OprFile().Create();
        (new knAppFrame(600, 400))->LoadFrame(kMenuId);
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        user.AcknowledgeBoxes();
        macro.macro_file = -1;
        macro.screen_file = xw_open_screen_file("KN");
        CopyText(macro.working_path, kWorking);
        macro.working_file = xm_create_file(kWorking);
    }
    ~Recording() override
    {
        xw_cls_screen_file(macro.screen_file);
        _xw_close_all_windows();
        DestroyWindow(application.m_pMainWnd->m_hWnd);
    }

    // Records the task's next run as the step panel of the button would, ending the macro on its failure
    // when asked to.
    void Record(AmountTask& task, int32_t amount, short button, bool terminate = false)
    {
        xm_open_step_panel(&macro, button);
        ASSERT_EQ(xm_get_status(), knApplication::RecordingStep);
        user.Type(terminate ? "{Down}{Enter}" : "{Enter}");
        task.next = amount;
        task.Start();
        EXPECT_EQ(xm_get_status(), knApplication::NoMacro);
    }

    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (short index = 0; index < xm_step_count(); ++index) {
            const xm_step_def& step = *xm_step_record(index);
            steps.push_back(Format("%s%s", step.task_name, step.terminate_on_failure ? " ends" : ""));
        }
        return steps;
    }

    Application application{{.test = true}};
    xm_window_def macro{};
    std::vector<std::string> played;
};

TEST_F(Recording, StepsAreRecordedInsertedChangedDeletedSavedAndPlayed)
{
    auto* invoices = new AmountTask("Invoices", 3010, played);
    auto* payments = new AmountTask("Payments", 3020, played);
    auto* statements = new AmountTask("Statements", 3030, played);

    Record(*invoices, 10, composition::macros::StepButton::Add);
    Record(*payments, 20, composition::macros::StepButton::Add, true);
    macro.selected = 2;
    Record(*statements, 30, composition::macros::StepButton::Insert);
    EXPECT_THAT(Steps(), ElementsAre("Invoices", "Statements", "Payments ends"));

    // A changed step replays its old answers and records new ones, here of another length.
    macro.selected = 1;
    user.Type("{Down}{Enter}");
    invoices->next = 123456;
    xm_change_step(&macro);
    EXPECT_THAT(Steps(), ElementsAre("Invoices ends", "Statements", "Payments ends"));

    xm_delete_step(macro.working_file, macro.offsets, 1);
    xm_close_file(macro.working_file);
    ASSERT_EQ(x_copy_file(kWorking, kSaved), 1);
    xm_free_steps();

    macro.working_file = xm_open_file(kSaved);
    ASSERT_GT(macro.working_file, 0);
    xm_read_steps(macro.working_file, macro.offsets);
    EXPECT_THAT(Steps(), ElementsAre("Invoices ends", "Payments ends"));
    xm_read_step(macro.working_file, macro.offsets, 0);
    EXPECT_EQ(macros::CurrentState().data.description, "Amount 123456");
    xm_free_step_data();

    xm_set_macro_name(kSaved);
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(played, ElementsAre("Invoices 123456", "Payments 20"));
    EXPECT_EQ(xm_get_status(), knApplication::NoMacro);
}

// Steps of one application that ask for a date of the same name are asked once; another application's
// step is asked for its own. The window names the date with its first letter in capitals, accents and all.
TEST_F(Recording, ADateGivenAtRunTimeIsAskedOnceForTheStepsThatShareIt)
{
    new AmountTask("Invoices", 3010, played);
    const auto add = [&](const char* application) {
        xm_step_def step = NewStep("Invoices", 3010, application);
        step.ask_date = 1;
        CopyText(step.date_name, "\xE9"
                                 "ch\xE9"
                                 "ance"); // in the code page
        step.date = {1, 1, 2020};
        xm_put_step(0, &step);
        const int32_t amount = 7;
        xm_put_options(0, &amount, sizeof amount, kAmount, 1);
        xm_append_step(macro.working_file, macro.offsets);
        xm_free_step_data();
    };
    add("EX");
    add("MXB");
    add("EX");
    xpref_put_string(PrefStore::General, "General", "Date Style", "1");
    xd_read_date_format();
    std::vector<std::string> labels;
    for (const char* date : {"12-31-26{F2}", "1-15-27{F2}"})
        user.Then([&, date] {
            char label[14] = {}; // as long as the name and " date"
            xw_get_alpha(xw_active_window(), 2, 3, sizeof label - 1, label);
            labels.emplace_back(label);
            user.Type(date);
        });
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    const std::string label = "\xC9"
                              "ch\xE9"
                              "ance date";
    EXPECT_THAT(labels, ElementsAre(label, label));
    xm_read_steps(macro.working_file, macro.offsets);
    std::vector<std::string> dates;
    for (short index = 0; index < xm_step_count(); ++index) {
        const x_date_type& date = xm_step_record(index)->date;
        dates.push_back(Format("%d-%d-%d", date.month, date.day, date.year));
    }
    EXPECT_THAT(dates, ElementsAre("12-31-2026", "1-15-2027", "12-31-2026"));
    EXPECT_THAT(played, ElementsAre("Invoices 7", "Invoices 7"));
}

// Only a plain library name is looked for, and in the system's folders only: a library that a path or a
// long name reaches would refuse the macro here.
TEST_F(Recording, AStepFunctionThatCannotBeFoundIsPassedOver)
{
    new AmountTask("Invoices", 3010, played);
    PutBuiltFile(R"(C:\evil.so)", "bin/mxstep.so");
    const std::string longName = "mxstep" + std::string(34, 'x');
    for (const char* library : {R"(C:\evil)", R"(..\..\lib\evil)", "nosuch", longName.c_str()}) {
        xm_step_def step = NewStep("Invoices", 3010);
        CopyText(step.library, library);
        CopyText(step.function, "refuse");
        xm_put_step(0, &step);
        const int32_t amount = 3;
        xm_put_options(0, &amount, sizeof amount, kAmount, 1);
        xm_append_step(macro.working_file, macro.offsets);
        xm_free_step_data();
    }
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(played, ElementsAre("Invoices 3", "Invoices 3", "Invoices 3", "Invoices 3"));
}

// A step function runs before the macro: what it records makes its step longer without harming the step
// after it, and a function that refuses keeps the macro from running.
TEST_F(Recording, AStepFunctionMayGrowItsStepOrStopTheMacro)
{
    new AmountTask("Invoices", 3010, played);
    const auto add = [&](const char* function, int32_t amount) {
        xm_step_def step = NewStep("Invoices", 3010);
        if (function) {
            CopyText(step.library, "mxstep");
            CopyText(step.function, function);
        }
        xm_put_step(0, &step);
        xm_put_options(0, &amount, sizeof amount, kAmount, 1);
        xm_append_step(macro.working_file, macro.offsets);
        xm_free_step_data();
    };
    add("grow", 3);
    add(nullptr, 4);
    const uint32_t before = xm_step_record(0)->length;
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(played, ElementsAre("Invoices 3", "Invoices 4"));

    xm_read_steps(macro.working_file, macro.offsets);
    const uint32_t grown = xm_step_record(0)->length;
    EXPECT_EQ(grown, before + 6 + 500);
    EXPECT_EQ(macro.offsets[1], 24 + static_cast<int32_t>(grown));
    xm_read_step(macro.working_file, macro.offsets, 0);
    EXPECT_EQ(xm_option_size(0, 9), 500);
    xm_free_step_data();

    played.clear();
    add("refuse", 5);
    EXPECT_EQ(xm_process_macro(&macro, 0), 0);
    EXPECT_TRUE(played.empty());
}

TEST_F(Recording, ACancelledStepIsNotStored)
{
    auto* invoices = new AmountTask("Invoices", 3010, played);
    xm_open_step_panel(&macro, composition::macros::StepButton::Add);
    user.Type("{Esc}");
    invoices->next = 5;
    invoices->Start();
    EXPECT_EQ(xm_step_count(), 0);
    EXPECT_EQ(macro.changed, 0);
}

// Each step that names its print file at run time asks for it under its own title, numbered as the step list
// numbers it where the macro holds its task more than once (the application counts: a task of the same name
// elsewhere is another task); the file chosen goes to its step.
TEST_F(Recording, APrintFileNamedAtRunTimeIsAskedUnderItsStepsTitle)
{
    struct Asked {
        const char* application;
        const char* task;
        const char* title;
        const char* file;
    };
    const std::vector<Asked> steps = {
        {"Books", "Invoices", "Books Invoices - 1", R"(C:\one.txt)"},
        {"Ledger", "Invoices", "Ledger Invoices", R"(C:\two.txt)"},
        {"Books", "Invoices", "Books Invoices - 2", R"(C:\three.txt)"},
        {"Books", "Statements", "Books Statements", R"(C:\four.txt)"},
        {"Books", "Invoices", "Books Invoices - 3", R"(C:\five.txt)"},
    };
    std::vector<std::string> expected, titles;
    for (const Asked& asked : steps) {
        xm_step_def step = NewStep(asked.task, 3010);
        CopyText(step.application_name, asked.application);
        xm_put_step(0, &step);
        xm_print_def printer{.kind = print::Destination::TextFile, .run_time_file = 1};
        xm_put_printer(0, 1, &printer);
        xm_append_step(macro.working_file, macro.offsets);
        xm_free_step_data();
        expected.emplace_back(asked.title);
        user.Then([&, file = asked.file] {
            // Whatever the dialog's title: a wrong one is seen below, not as a dialog left open.
            HWND dialog = nullptr;
            for (const Asked& any : steps)
                for (const std::string& title :
                     {std::string(any.title), std::string(any.application) + " " + any.task})
                    if (!dialog && (dialog = gui::TestDriver::Find(title)))
                        titles.push_back(title);
            ASSERT_TRUE(dialog);
            SetWindowText(GetDlgItem(dialog, kFileNameEdit), file);
            user.Click(GetDlgItem(dialog, IDOK));
        });
    }
    ASSERT_TRUE(kn::composition::macros::PreparePrinters(macro));
    EXPECT_EQ(titles, expected);
    for (short index = 0; index < xm_step_count(); ++index) {
        xm_read_step(macro.working_file, macro.offsets, index);
        xm_print_def printer;
        xm_get_printer(0, 1, &printer);
        EXPECT_STREQ(printer.file_name, steps[index].file) << "step " << index + 1;
        xm_free_step_data();
    }
}

} // namespace
