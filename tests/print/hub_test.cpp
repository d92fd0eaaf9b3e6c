// The print hub: an unattended run prints once, or not at all when a destination fails; a recorded run is
// played on the same destination, also while another printout holds the numbers of its jobs; the window
// refuses two equal destinations; Page Setup shows and keeps the margins in inches.

#include "appframe/command.h"
#include "appframe/internal/hooks.h"
#include "appframe/macros.h"
#include "base/path.h"
#include "base/preferences.h"
#include "datafile/xio.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/drawing.h"
#include "platform/sys/detail/faults.h"
#include "print/fonts.h"
#include "print/hub.h"
#include "print/hub/detail/hub_state.h"
#include "print/hub/detail/page_setup.h"
#include "print/jobs.h"
#include "print/printer_info.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"
#include "tests/print/fixture.h"
#include "tests/support/data_file.h"
#include "tests/support/formulas.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

#include <functional>
#include <utility>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr unsigned short kListTask = 1320;
// Where a recorded printer keeps the switches that have no name of their own.
constexpr size_t kRecordedColumns = 289, kRecordedNoBlankLine = 309, kRecordedNoPageNumber = 311;
// The option entry that holds the device mode of a step's first printer.
constexpr short kRecordedDeviceMode = 12345 + 1;

struct Calls {
    int printed = 0;
    int ended = 0;
    xh_print_args args{};
    short rangeField = 0;
    std::string chosen;   // the condition, then each range
    xp_font_spec began{}; // the default font when the report first printed
    // The ledger whose entries the conditions choose, its field of codes, and how many the last run chose.
    short ledger = 0;
    short codeField = 0;
    int entriesChosen = 0;
};

short PrintOneLine(xh_print_args* args)
{
    auto* calls = reinterpret_cast<Calls*>(args->user_data);
    ++calls->printed;
    calls->args = *args;
    for (const short job : args->jobs) {
        if (job == 0)
            continue;
        xp_put_buffer(job, "Abel Ltd", Spacing::Normal, 80);
        xp_wr_line(job, 1, false, false);
    }
    return 1;
}

// Changes the report's font after its first line, as a report that prints a part of its own in another font.
short PrintInTwoFonts(xh_print_args* args)
{
    auto* calls = reinterpret_cast<Calls*>(args->user_data);
    ++calls->printed;
    const short job = args->jobs[0];
    if (calls->began.face[0] == '\0')
        xpf_font_get_spec(xp_job_default_font(*LockedJob(job)), &calls->began);
    xp_put_buffer(job, "Abel Ltd", Spacing::Normal, 80);
    xp_wr_line(job, 1, false, false);
    xp_font_spec small{.height = 8};
    CopyText(small.face, "Courier");
    xp_set_default_font(job, xpf_font_register(&small));
    xp_put_buffer(job, "Totals", Spacing::Normal, 80);
    xp_wr_line(job, 1, false, false);
    return 1;
}

// Prints the code of each entry of the ledger that the conditions choose.
short PrintChosenEntries(xh_print_args* args)
{
    auto* calls = reinterpret_cast<Calls*>(args->user_data);
    ++calls->printed;
    calls->entriesChosen = 0;
    const short job = args->jobs[0];
    for (short status = xio_rd_first(calls->ledger, 1, kPrimaryKey, kNoLock); status == Status::Ok;
         status = xio_rd_next(calls->ledger, 1, kPrimaryKey, kNoLock))
        if (xc_meets_conditions(args->condition_set, calls->ledger, 1, 0, 0, 0)) {
            ++calls->entriesChosen;
            x_value_def code{};
            xio_get_field(calls->ledger, 0, calls->codeField, &code);
            xp_put_buffer(job, code.alpha, Spacing::Normal, 80);
            xp_wr_line(job, 1, false, false);
        }
    return 1;
}

void Ended(intptr_t user)
{
    ++reinterpret_cast<Calls*>(user)->ended;
}

// The printer that a background process would be handed: the first of the task's step, as it was when the
// process was to start. It is not started.
xm_print_def handedOnPrinter;
bool KeepThePrinterHandedOn(knTask& task, CString& message)
{
    handedOnPrinter = {};
    xm_step_def step{};
    xm_get_step(task.ID(), &step);
    if (step.num_printers > 0)
        xm_get_printer(task.ID(), 1, &handedOnPrinter);
    message = "started";
    return true;
}

// The options of one id that a background process would be handed, as the task's step held them when the
// process was to start, and their size there. It is not started.
template <typename Options, short kId, short kVersion>
struct HandedOnOptions {
    static inline Options value{};
    static inline unsigned short size = 0;

    static bool Keep(knTask& task, CString& message)
    {
        size = xm_option_size(task.ID(), kId);
        if (size == sizeof value)
            xm_get_options(0, &value, sizeof value, kId, kVersion, 0);
        message = "started";
        return true;
    }
};

class Hub : public Printing {
protected:
    Hub()
    {
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        task->Start();
    }
    ~Hub() override
    {
        _xm_set_status(knApplication::NoMacro);
        _xw_close_all_windows();
        if (application.m_pMainWnd)
            DestroyWindow(application.m_pMainWnd->m_hWnd);
    }

    xh_hub_def Definition(std::initializer_list<xp_setup_def*> destinations)
    {
        xh_hub_def hub{.task_id = kListTask, .print_fn = PrintOneLine, .end_fn = Ended};
        hub.user_data = reinterpret_cast<intptr_t>(&calls);
        int d = 0;
        for (xp_setup_def* destination : destinations)
            hub.destinations[d++] = destination;
        return hub;
    }

    struct OpenHub {
        short window = 0; // 0 where the hub did not open
        short job = 0;
    };
    // The hub open on a report that changes its font after its first line, with 12-point bold Helvetica
    // chosen as its job's default font.
    OpenHub OpenInTheChosenFont(xh_hub_def& hub)
    {
        hub.print_fn = PrintInTwoFonts;
        const short window = xh_process_hub(&hub);
        if (window == 0)
            return {};
        const short job = print::hub::StateOf(window)->args.jobs[0];
        xp_font_spec chosen{.height = 12, .style = FontStyle::Bold};
        CopyText(chosen.face, "Helvetica");
        xp_take_default_font(*LockedJob(job), chosen);
        return {window, job};
    }
    // Shows the hub's preview once its worker has printed it.
    void ShowPreview(short window, short job)
    {
        xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Preview);
        xp_join_preview_worker(job);
        user.Settle();
    }
    // The hub open on `hub`, its preview shown.
    OpenHub OpenPreview(xh_hub_def& hub)
    {
        const short window = xh_process_hub(&hub);
        if (window == 0)
            return {};
        const short job = print::hub::StateOf(window)->args.jobs[0];
        ShowPreview(window, job);
        return {window, job};
    }
    // Records a step of `print` through the hub's window, where OK calls it on jobs that print nothing, and
    // plays the step, after `between`, on a set-up that names no destination: the step's is the PDF.
    void RecordThenPlay(
        xh_print_fn print, const std::function<void()>& between = [] {})
    {
        _xm_set_status(knApplication::RecordingStep);
        xp_setup_def recorded = SetupFor(Destination::DeviceFile, kPdf);
        xh_hub_def hub = Definition({&recorded});
        hub.print_fn = print;
        user.Type("{F2}");
        ASSERT_NE(xh_process_hub(&hub), 0);
        user.Settle();
        ASSERT_FALSE(FileExists(kPdf));
        between();

        xm_reset_step_options();
        _xm_set_status(knApplication::RunningMacro);
        xp_setup_def played = SetupFor(Destination::Printer, "");
        hub = Definition({&played});
        hub.print_fn = print;
        EXPECT_EQ(xh_process_hub(&hub), 0);
    }
    // Closes the preview of `job` as its window does.
    static void ClosePreview(short job)
    {
        xp_job_def* const previewed = xp_lock_job(job, 0);
        xp_unlock_job(previewed, 0);
        xp_end_preview_job(previewed);
    }

    // A ledger of codes and amounts.
    static DataFile CreateLedger()
    {
        InstallDictionary("tsl", R"(dictionary TS L 1.0.0 Ledger
        record entry id=1
          field CODE   Code   alpha 6 key
          field AMOUNT Amount numeric 8 decimals=2 signed)");
        return DataFile::Create(R"(C:\LEDGER.DAT)", "tsl");
    }
    // Conditions on the ledger's entries.
    static xh_hub_def LedgerConditions(xh_hub_def hub, short ledger)
    {
        hub.condition_file = ledger;
        hub.condition_record_type = 1;
        return hub;
    }

    // As a recorded step holds them.
    static void Record(short position, short kind, const char* file)
    {
        xm_print_def record{.kind = kind};
        CopyText(record.file_name, file);
        Store<short>(reinterpret_cast<char*>(&record) + 289, 80);
        xm_put_printer(kListTask, position, &record);
    }

    Application application;
    Task* task = new Task("Customer List", knTask::Flag::AllowMacro, kListTask);
    Calls calls;
};

TEST_F(Hub, AnUnattendedRunPrintsOnceOnEveryDestination)
{
    Record(1, Destination::DeviceFile, kPdf);
    Record(2, Destination::TextFile, kText);
    _xm_set_status(knApplication::RunningMacro);
    xp_setup_def first = SetupFor(Destination::Printer, ""), second = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&first, &second});
    EXPECT_EQ(xh_process_hub(&hub), 0);

    EXPECT_EQ(calls.printed, 1);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_NE(calls.args.jobs[1], 0);
    EXPECT_NO_THROW(ReadPdf(kPdf).at(0).Word("Abel"));
    EXPECT_THAT(Contents(kText), HasSubstr("Abel Ltd"));
    EXPECT_EQ(task->Status(), knTask::Running);
}

// A destination that cannot be opened must not let the run pass for done: nothing is printed, and the task
// fails.
TEST_F(Hub, AnUnattendedRunWhoseDestinationFailsPrintsNothingAndFails)
{
    Record(1, Destination::DeviceFile, kPdf);
    Record(2, Destination::TextFile, R"(C:\missing\report.txt)");
    _xm_set_status(knApplication::RunningMacro);
    xp_setup_def first = SetupFor(Destination::Printer, ""), second = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&first, &second});
    EXPECT_EQ(xh_process_hub(&hub), 0);

    EXPECT_EQ(calls.printed, 0);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_EQ(task->Status(), knTask::Unsuccessful);
    EXPECT_FALSE(FileExists(kPdf));
    EXPECT_THAT(Log(), HasSubstr("could not be started"));
    for (short job = 1; job <= 3; ++job)
        EXPECT_FALSE(xp_job_exists(job)) << job;
}

// Nor does it take the place of the last printout that the destinations opened before it had.
TEST_F(Hub, AnUnattendedRunWhoseDestinationFailsLeavesTheLastPrintouts)
{
    for (const auto& [kind, name] :
         {std::pair{Destination::TextFile, kText}, {Destination::PrintFile, kRecorded}}) {
        PutFile(name, "Last week's list\r\n");
        Record(1, kind, name);
        Record(2, Destination::TextFile, R"(C:\missing\report.txt)");
        _xm_set_status(knApplication::RunningMacro);
        xp_setup_def first = SetupFor(Destination::Printer, ""), second = SetupFor(Destination::Printer, "");
        xh_hub_def hub = Definition({&first, &second});
        EXPECT_EQ(xh_process_hub(&hub), 0);
        EXPECT_EQ(Contents(name), "Last week's list\r\n") << name;
    }
    EXPECT_EQ(calls.printed, 0);
}

// Nor may a printout that could not be written: the disk fills while the run prints.
TEST_F(Hub, AnUnattendedRunWhoseFileCannotBeWrittenFails)
{
    Record(1, Destination::TextFile, kText);
    PutFile(kText, "Last week's list\r\n");
    _xm_set_status(knApplication::RunningMacro);
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&setup});
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        EXPECT_EQ(xh_process_hub(&hub), 0);
    }
    EXPECT_EQ(calls.printed, 1);
    EXPECT_EQ(Contents(kText), "Last week's list\r\n") << "nothing of a printout that could not be written";
    EXPECT_EQ(task->Status(), knTask::Unsuccessful);
}

// A file choice that the user cancels opens nothing, and its printout is no failure of the task.
TEST_F(Hub, AFileChoiceCancelledLeavesTheTaskAsItWas)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, "");
    setup.task = kListTask;
    user.Then(
        [this] { user.Click(GetDlgItem(gui::TestDriver::Find("Print File Selection - Ledger"), IDCANCEL)); });
    xp_init_printer(&setup);
    EXPECT_EQ(xp_open_printer(&setup), 0);
    xp_cls_printer(setup.job);
    EXPECT_EQ(task->Status(), knTask::Running);
}

// A file to be named when the step runs cannot be named in the background.
TEST_F(Hub, AFileNamedAtRunTimeFailsCleanlyInTheBackground)
{
    Record(1, Destination::TextFile, "");
    application.SetRunModes({.background = true});
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&setup});
    EXPECT_EQ(xh_process_hub(&hub), 0);
    EXPECT_EQ(calls.printed, 0);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_EQ(task->Status(), knTask::Unsuccessful);
    EXPECT_THAT(Log(), HasSubstr("The print file is to be named at run time"));
}

// Recorded through the hub's window, played while another printout holds job 1.
TEST_F(Hub, ARecordedRunIsPlayedOnItsDestinationWhateverJobsAreOpen)
{
    _xm_set_status(knApplication::RecordingStep);
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&setup});
    CopyText(hub.date_label, "report");
    user.Type("{F2}");
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    user.Settle();
    EXPECT_EQ(calls.printed, 1) << "OK calls the print function, which opens nothing";
    EXPECT_EQ(calls.ended, 1);
    EXPECT_FALSE(FileExists(kText));

    // As the step is read again to be played.
    xm_reset_step_options();
    _xm_set_status(knApplication::RunningMacro);
    xp_setup_def blocking = SetupFor(Destination::TextFile, R"(C:\other.txt)");
    blocking.job = 0;
    const short other = xp_open_printer(&blocking);
    ASSERT_EQ(other, 1);
    xp_setup_def played = SetupFor(Destination::Printer, "");
    hub = Definition({&played});
    EXPECT_EQ(xh_process_hub(&hub), 0);
    EXPECT_EQ(calls.printed, 2);
    EXPECT_EQ(calls.args.jobs[0], 2);
    EXPECT_THAT(Contents(kText), HasSubstr("Abel Ltd"));
    xp_cls_printer(other);
}

// A line whose last field ends past the job's 80 columns, at column 84, as a report drawn wider than its
// set-up.
short PrintPastTheColumns(xh_print_args* args)
{
    ++reinterpret_cast<Calls*>(args->user_data)->printed;
    const short job = args->jobs[0];
    for (const auto& [column, text] : {std::pair{short{1}, "Abel"}, {short{75}, "1,476.99AB"}}) {
        xp_field_def field{.column = column};
        x_value_def value{};
        CopyText(value.alpha, text);
        xp_put_field(job, &field, &value);
    }
    xp_wr_line(job, 1, false, false);
    return 1;
}

// A line in the set-up's 80 columns, then a summary in 132, as a report with a wide part of its own.
short PrintThenWidenTheColumns(xh_print_args* args)
{
    ++reinterpret_cast<Calls*>(args->user_data)->printed;
    const short job = args->jobs[0];
    xp_put_buffer(job, "Abel", Spacing::Normal, 0);
    xp_wr_line(job, 1, false, false);
    xp_set_num_columns(job, 132);
    xp_put_buffer(job, "Totals", Spacing::Normal, 0);
    xp_wr_line(job, 1, false, false);
    return 1;
}

// Recorded through the hub's window, where the print function fills a job that prints nothing, a report
// prints as it does by hand: its step keeps the columns that the report began with, not those its lines
// reached or that it changed to later.
TEST_F(Hub, ARecordedReportPrintsInTheFontOfAHandRun)
{
    const auto widthOfAbel = [] {
        const PdfWord abel = ReadPdf(kPdf).at(0).Word("Abel");
        return abel.right - abel.left;
    };
    task->SetStatus(knTask::Running);
    for (const auto& [print, name] :
         {std::pair<xh_print_fn, const char*>{PrintPastTheColumns, "past the columns"},
          {PrintThenWidenTheColumns, "columns widened later"}}) {
        _xm_set_status(knApplication::NoMacro);
        xp_setup_def byHand = SetupFor(Destination::DeviceFile, kPdf);
        xh_hub_def hub = Definition({&byHand});
        hub.print_fn = print;
        hub.start_at_once = 1;
        ASSERT_EQ(xh_process_hub(&hub), 0) << name;
        const double handWidth = widthOfAbel();
        DeleteFile(kPdf);

        RecordThenPlay(print);
        EXPECT_NEAR(widthOfAbel(), handWidth, 0.01) << name;
        DeleteFile(kPdf);
    }
    EXPECT_EQ(calls.printed, 6);
}

// A report that changes its font as it goes is played from the font it began in.
TEST_F(Hub, ARecordedReportBeginsInTheFontItBeganIn)
{
    task->SetStatus(knTask::Running);
    xp_font_spec recorded{};
    RecordThenPlay(PrintInTwoFonts, [&] { recorded = std::exchange(calls.began, {}); });
    EXPECT_EQ(calls.printed, 2);
    EXPECT_EQ(std::string(calls.began.face), recorded.face);
    EXPECT_EQ(calls.began.height, recorded.height) << "not the 8 points it changed to";
}

// Four pages, after telling the test what the sets choose.
short PrintFourPages(xh_print_args* args)
{
    auto* calls = reinterpret_cast<Calls*>(args->user_data);
    ++calls->printed;
    calls->args = *args;
    char condition[100] = "";
    xc_reset_conditions(args->condition_set);
    xc_get_alpha_condition(args->condition_set, condition, sizeof condition, 0);
    calls->chosen = condition;
    xr_reset_ranges(args->range_set);
    xr_range_def range{};
    while (xr_get_range(args->range_set, &range) == 1) {
        x_value_def from{}, to{};
        xr_get_field(args->range_set, range.from, calls->rangeField, &from);
        xr_get_field(args->range_set, range.to, calls->rangeField, &to);
        calls->chosen += Format(", %s to %s", from.alpha, to.alpha);
    }
    const short job = args->jobs[0];
    for (int page = 1; page <= 4 && xp_status(job) == JobStatus::Ok; ++page) {
        xp_put_buffer(job, Format("Page %d", page).c_str(), Spacing::Normal, 80);
        xp_wr_line(job, 1, false, false);
        xpf_ptr_new_page(job);
    }
    return 1;
}

// Recorded with a range, a condition, pages 2 to 3 and a landscape page; played while another printout
// holds job 1, and then by a background process: the same selection, the same pages, the same page.
TEST_F(Hub, ARecordedSelectionAndPageArePlayedAsChosen)
{
    const DataFile ledger = CreateLedger();
    calls.rangeField = ledger.Field("CODE");
    // A page of the report's own size takes the report's orientation: this one takes the printer's.
    const auto definition = [&](xp_setup_def* setup) {
        setup->options &= ~static_cast<uint32_t>(PrintOption::OwnPageSize);
        xh_hub_def hub = Definition({setup});
        hub.print_fn = PrintFourPages;
        hub.range_file = hub.condition_file = ledger;
        hub.condition_record_type = 1;
        CopyText(hub.range_fields, "CODE");
        return hub;
    };
    _xm_set_status(knApplication::RecordingStep);
    xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf);
    xh_hub_def hub = definition(&setup);
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    print::hub::HubState* state = print::hub::StateOf(window);
    ASSERT_NE(state, nullptr);
    user.Type("{Tab}{Down}{Tab}M{F2}"); // Code GE "M"
    user.Then([&] { user.Type("{F2}"); });
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Conditions);
    user.Settle();
    xr_range_def range{.level = 1};
    for (const auto& [block, code] : {std::pair{range.from, "MA"}, {range.to, "MZ"}}) {
        x_value_def value{};
        CopyText(value.alpha, code);
        xr_put_field(state->args.range_set, block, calls.rangeField, &value);
    }
    ASSERT_EQ(xr_put_range(state->args.range_set, &range), 1);
    {
        // As Printer Setup and the printer's properties leave them.
        const LockedJob job(state->args.jobs[0]);
        job->from_page = 2;
        job->to_page = 3;
        xp_complete_printer_id(&job->printer);
        xp_document_properties(&job->printer, 0);
        ASSERT_TRUE(job->printer.mode);
        job->printer.mode->dmOrientation = DMORIENT_LANDSCAPE;
    }
    user.Type("{F2}");
    user.Settle();
    ASSERT_EQ(calls.printed, 1);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_FALSE(FileExists(kPdf));

    const auto expectPlayed = [&](const char* how) {
        EXPECT_EQ(calls.chosen, "Code GE \"M\", MA to MZ") << how;
        const std::vector<PdfPage> pages = ReadPdf(kPdf);
        ASSERT_EQ(pages.size(), 2u) << how;
        for (size_t page = 0; page < pages.size(); ++page) {
            EXPECT_GT(pages[page].width, pages[page].height) << how << " landscape";
            EXPECT_NO_THROW(pages[page].Word(Format("%d", static_cast<int>(page) + 2))) << how;
        }
        DeleteFile(kPdf);
    };
    xm_reset_step_options();
    _xm_set_status(knApplication::RunningMacro);
    xp_setup_def blocking = SetupFor(Destination::TextFile, R"(C:\other.txt)");
    blocking.job = 0;
    const short other = xp_open_printer(&blocking);
    ASSERT_EQ(other, 1);
    xp_setup_def played = SetupFor(Destination::Printer, "");
    hub = definition(&played);
    EXPECT_EQ(xh_process_hub(&hub), 0);
    EXPECT_EQ(calls.printed, 2);
    EXPECT_EQ(calls.args.jobs[0], 2);
    expectPlayed("played");
    xp_cls_printer(other);

    xm_reset_step_options();
    _xm_set_status(knApplication::NoMacro);
    application.SetRunModes({.background = true});
    xp_setup_def background = SetupFor(Destination::Printer, "");
    hub = definition(&background);
    EXPECT_EQ(xh_process_hub(&hub), 0);
    EXPECT_EQ(calls.printed, 3);
    expectPlayed("in the background");
}

// A selection recorded in a step, played after the ledger's dictionary lost the condition's field or with a
// printout that no longer has the range's level: played without it the step would print every entry, so it
// says what it cannot use, prints nothing and fails, in a played macro and in the background. Changing the
// step, the user is told before the window's OK records the selection without it.
TEST_F(Hub, AStepWhoseSelectionNoLongerAppliesPrintsNothingAndFails)
{
    user.AcknowledgeBoxes();
    const auto ledger = [](const char* path, bool withAmount) {
        InstallDictionary("tsl", Format(R"(dictionary TS L 1.0.0 Ledger
        record entry id=1
          field CODE   Code   alpha 6 key
          field LINE   Line   numeric 4 key
          field NOTE   Note   alpha 20
          %s)",
                                        withAmount ? "field AMOUNT Amount numeric 8 decimals=2 signed" : ""));
        return DataFile::Create(path, "tsl");
    };
    const auto definition = [&](xp_setup_def* setup, short file, const char* levels) {
        xh_hub_def hub = LedgerConditions(Definition({setup}), file);
        hub.range_file = file;
        CopyText(hub.range_fields, "CODE");
        CopyText(hub.range_prompts, levels);
        return hub;
    };
    const struct {
        const char* how;
        bool withAmount;
        const char* levels;
        const char* told;
        const char* what;
    } cases[] = {
        {"the field gone", false, "-", "Condition cannot be used:", "AMOUNT LT 0"},
        {"a level gone", true, "", "Range cannot be used:", "MA to MA"},
    };
    const struct {
        const char* how;
        bool background;
        knApplication::MacroStatusType status;
    } modes[] = {{" in a macro", false, knApplication::RunningMacro},
                 {" in the background", true, knApplication::NoMacro},
                 {" changing the step", false, knApplication::ChangingStep}};
    int printed = 0, ended = 0;
    size_t boxes = 0;
    for (const auto& test : cases)
        for (const auto& mode : modes) {
            const std::string how = std::string(test.how) + mode.how;
            {
                const DataFile recorded = ledger(R"(C:\LEDGER.DAT)", true);
                task->SetStatus(knTask::Running);
                task->SetAllowBackground(true);
                _xm_set_status(knApplication::RecordingStep);
                xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf);
                xh_hub_def hub = definition(&setup, recorded, "-");
                const short window = xh_process_hub(&hub);
                ASSERT_NE(window, 0) << how;
                const xh_print_args& args = print::hub::StateOf(window)->args;
                xc_cond_def below{.op = ConditionOperator::Below};
                below.left = {.kind = OperandKind::Field, .file_type = 'L', .value_type = FieldType::Numeric};
                CopyText(below.left.name, "AMOUNT");
                CopyText(below.left.application, "TS");
                CopyText(below.value_text, "0");
                ASSERT_EQ(xc_put_condition(args.condition_set, &below), 1) << how;
                xr_range_def lines{.level = 2};
                xr_set_level(args.range_set, 2);
                for (const auto& [block, line] : {std::pair{lines.from, 1.0}, {lines.to, 9.0}}) {
                    x_value_def code{}, number{.num = line};
                    CopyText(code.alpha, "MA");
                    xr_put_field(args.range_set, block, recorded.Field("CODE"), &code);
                    xr_put_field(args.range_set, block, recorded.Field("LINE"), &number);
                }
                ASSERT_EQ(xr_put_range(args.range_set, &lines), 1) << how;
                user.Type("{F2}");
                user.Settle();
                ASSERT_EQ(calls.ended, ++ended) << how << ": recorded";
                printed = calls.printed; // recording calls the print function, which opens nothing
                _xm_set_status(knApplication::NoMacro);
            }
            DeleteFile(R"(C:\LEDGER.DAT)");
            PutFile(knPath::Miscellaneous("kn.log"), "");
            task->SetAllowBackground(false); // as where a step is played: it runs in place
            xm_reset_step_options();
            application.SetRunModes({.background = mode.background});
            _xm_set_status(mode.status);
            {
                const DataFile changed = ledger(R"(C:\LEDGER.DAT)", test.withAmount);
                xp_setup_def setup = SetupFor(Destination::Printer, "");
                xh_hub_def hub = definition(&setup, changed, test.levels);
                if (mode.status == knApplication::ChangingStep) {
                    user.Type("{Esc}");
                    EXPECT_NE(xh_process_hub(&hub), 0) << how;
                    user.Settle();
                    const std::vector<std::string> shown = user.BoxTexts();
                    ASSERT_EQ(shown.size(), ++boxes) << how;
                    EXPECT_EQ(shown.back(), std::string(test.told) + "\r" + test.what) << how;
                } else {
                    EXPECT_EQ(xh_process_hub(&hub), 0) << how;
                    EXPECT_EQ(task->Status(), knTask::Unsuccessful) << how;
                    EXPECT_THAT(Log(), testing::AllOf(HasSubstr(test.told), HasSubstr(test.what),
                                                      HasSubstr("The printout could not be started")))
                        << how;
                }
            }
            EXPECT_EQ(calls.printed, printed) << how;
            EXPECT_EQ(calls.ended, ++ended) << how;
            EXPECT_FALSE(FileExists(kPdf)) << how;
            DeleteFile(kPdf);
            DeleteFile(R"(C:\LEDGER.DAT)");
            application.SetRunModes({});
            _xm_set_status(knApplication::NoMacro);
        }
}

TEST_F(Hub, TwoDestinationsOfOneFileAreRefused)
{
    user.AcknowledgeBoxes();
    xp_setup_def first = SetupFor(Destination::TextFile, kText),
                 second = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&first, &second});
    user.Type("{F2}{Esc}");
    ASSERT_NE(xh_process_hub(&hub), 0);
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Each printer destination must be unique."));
    EXPECT_EQ(calls.printed, 0);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_EQ(task->Status(), knTask::Cancelled) << "the hub was the task's only window";
}

// Start with a destination that cannot be opened tells so once and prints nothing, and the file of one opened
// before it keeps its last printout; once the destination can be opened, the next Start prints to both.
TEST_F(Hub, AStartThatCannotOpenADestinationLeavesTheLastPrintout)
{
    user.AcknowledgeBoxes();
    PutFile(kText, "Last week's list\r\n");
    xp_setup_def first = SetupFor(Destination::TextFile, kText),
                 second = SetupFor(Destination::TextFile, R"(C:\missing\report.txt)");
    xh_hub_def hub = Definition({&first, &second});
    user.Type("{F2}");
    ASSERT_NE(xh_process_hub(&hub), 0);
    user.Settle();
    EXPECT_EQ(calls.printed, 0);
    EXPECT_EQ(Contents(kText), "Last week's list\r\n");
    EXPECT_EQ(user.BoxTexts().size(), 1u);
    ASSERT_TRUE(CreateDirectory(R"(C:\missing)"));
    user.Type("{F2}");
    user.Settle();
    EXPECT_EQ(calls.printed, 1);
    EXPECT_THAT(Contents(kText), HasSubstr("Abel Ltd"));
    EXPECT_THAT(Contents(R"(C:\missing\report.txt)"), HasSubstr("Abel Ltd"));
    EXPECT_EQ(user.BoxTexts().size(), 1u);
}

TEST_F(Hub, StartPrintsAndEndsTheRunOnce)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&setup});
    user.Type("{F2}");
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    user.Settle();
    EXPECT_EQ(calls.printed, 1);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_THAT(Contents(kText), HasSubstr("Abel Ltd"));
    EXPECT_FALSE(xp_job_exists(1));
}

TEST_F(Hub, NeedsAPrintFunction)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&setup});
    hub.print_fn = nullptr;
    EXPECT_THAT(Watch([&] { xh_process_hub(&hub); }).log, HasSubstr("has no print function"));
    hub.print_fn = PrintOneLine;
    CopyText(hub.panel, "OWN");
    EXPECT_THAT(Watch([&] { xh_process_hub(&hub); }).log, HasSubstr("its own panel"));
}

// Words go from the end, but for the first and those that look like a port; a room under 4 is no loop.
TEST(PrinterBox, ShortensLongPrinterNames)
{
    using print::hub::ShortPrinterName;
    struct Case {
        const char* name;
        short room;
        const char* shown;
    };
    for (const auto& [name, room, shown] :
         {Case{"Office Laser", 35, "Office Laser"},
          {"Office Laser 4000 (second floor) LPT1:", 35, "Office Laser LPT1:"},
          {"Accounting-Department-Printer", 35, "Accounting-Department-Printer"},
          {"Office Laser", 8, "Offic..."},
          {"Office Laser", 2, "..."},
          {"Office Laser", -5, "..."}})
        EXPECT_EQ(ShortPrinterName(name, room), shown) << name << " in " << room;
}

TEST_F(Printing, PageSetupShowsInchesAndKeepsThousandths)
{
    const short job = Open(Destination::DeviceFile, kPdf);
    ASSERT_NE(job, 0);
    std::string shownTop, shownBottom;
    user.Then([&] {
        const HWND dialog = GetActiveWindow();
        shownTop = GetWindowText(GetDlgItem(dialog, 101));
        shownBottom = GetWindowText(GetDlgItem(dialog, 102));
        user.Type("{Enter}");
    });
    EXPECT_EQ(print::hub::RunPageSetup(job, 0), 1);
    EXPECT_EQ(shownTop, "0.5");
    EXPECT_EQ(shownBottom, "0.5");
    EXPECT_EQ(LockedJob(job)->margins, (Margins{500, 500, 250, 250})) << "a quarter inch shows as 0.2 or 0.3";

    // The field takes up to 99.9 inches; the margin stops at the page.
    user.Then([&] {
        const HWND dialog = GetActiveWindow();
        SetWindowText(GetDlgItem(dialog, 104), "99.9");
        Button_SetCheck(GetDlgItem(dialog, 105), true);
        user.Type("{Enter}");
    });
    EXPECT_EQ(print::hub::RunPageSetup(job, 0), 1);
    {
        const LockedJob changed(job);
        EXPECT_EQ(changed->margins.right, changed->paper.width);
        EXPECT_TRUE(changed->cover_page);
    }
    user.Then([&] {
        SetWindowText(GetDlgItem(GetActiveWindow(), 101), "1.5");
        user.AnswerBox(IDYES);
        user.Type("{Esc}");
    });
    EXPECT_EQ(print::hub::RunPageSetup(job, 0), 0);
    EXPECT_EQ(LockedJob(job)->margins.top, 500) << "Cancel leaves the job as it was";

    // A margin takes no minus, which would otherwise turn into no margin at all.
    std::string typed;
    user.Then([&] {
        SetFocus(GetDlgItem(GetActiveWindow(), 101));
        user.Type("{Home}{Shift+End}-1.5");
    });
    user.Then([&] {
        typed = GetWindowText(GetDlgItem(GetActiveWindow(), 101));
        user.Type("{Enter}");
    });
    EXPECT_EQ(print::hub::RunPageSetup(job, 0), 1);
    EXPECT_EQ(typed, "1.5");
    EXPECT_EQ(LockedJob(job)->margins.top, 1500);
    xp_cls_printer(job);
}

TEST_F(Printing, PrinterInfoOfAJobWithoutAContextFillsEverything)
{
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    const short job = xp_init_printer(&setup);
    LockedJob(job)->from_page = 2;
    const knPrinterInfo info(job);
    EXPECT_EQ(info.PrinterNum(), job);
    EXPECT_EQ(info.StartingPage(), 2);
    EXPECT_EQ(info.PrinterDef().columns, 80);
    EXPECT_EQ(std::string(info.PrinterDef().title), "Ledger");
    ASSERT_NE(info.LogicalFont(), nullptr) << "a context is opened for the font";
    EXPECT_NE(std::string(info.LogicalFont()->lfFaceName), "");
    EXPECT_FALSE(LockedJob(job)->device) << "and closed again";
    EXPECT_EQ(knPrinterInfo::Copy(static_cast<const DEVMODE*>(nullptr)), nullptr);
    xp_cls_printer(job);
}

// Print Preview with keep hub: the worker prints; when the preview closes the hub takes its destination back
// on the primary thread, after the worker has been joined, and prints again.
TEST_F(Hub, AKeptHubPrintsAgainAfterThePreview)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&setup});
    hub.keep_hub = 1;
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    print::hub::HubState* state = print::hub::StateOf(window);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Preview);
    EXPECT_TRUE(state->previewRunning);
    const short job = state->args.jobs[0];
    EXPECT_EQ(LockedJob(job)->kind, Destination::Preview);

    ClosePreview(job);
    EXPECT_EQ(calls.printed, 1);
    EXPECT_EQ(print::hub::StateOf(window), state) << "the hub is kept";
    EXPECT_FALSE(state->previewRunning);
    EXPECT_EQ(LockedJob(job)->kind, Destination::TextFile);
    EXPECT_EQ(calls.ended, 0);

    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    EXPECT_EQ(calls.printed, 2);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_THAT(Contents(kText), HasSubstr("Abel Ltd"));
}

// A kept hub's conditions on a formula that was saved since they were put: the preview's worker chooses the
// entries by the version saved, as printing them does.
TEST_F(Hub, APreviewChoosesByTheFormulaAsLastSavedAsPrintingDoes)
{
    SaveFormula("Limit", "3");
    const DataFile ledger = CreateLedger();
    for (const char* code : {"ABEL", "BAKER"})
        ledger.Add(1, {{"CODE", code}, {"AMOUNT", "5"}});
    calls.ledger = ledger;
    calls.codeField = ledger.Field("CODE");
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = LedgerConditions(Definition({&setup}), ledger);
    hub.print_fn = PrintChosenEntries;
    hub.keep_hub = 1;
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    const short job = print::hub::StateOf(window)->args.jobs[0];
    xc_cond_def seven = FormulaCondition("Limit", FieldType::Numeric, ConditionOperator::Equal, 7);
    ASSERT_EQ(xc_put_condition(print::hub::StateOf(window)->args.condition_set, &seven), 1);
    SaveFormula("Limit", "3 + 4");

    ShowPreview(window, job);
    EXPECT_EQ(calls.entriesChosen, 2) << "previewed";
    ClosePreview(job);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    EXPECT_EQ(calls.entriesChosen, 2) << "printed";
    EXPECT_THAT(Contents(kText), HasSubstr("BAKER"));
}

// The report's own panel: its message function hears the hub's events first, and a change of its field
// gives the hub other criteria.
short OwnPanelEvent(short window, short message, short a1, short, short, short, short, xh_print_args*)
{
    if (message == WindowMessage::FieldChanged && a1 == 1) {
        xh_hub_def changed{.task_id = kListTask, .condition_record_type = 0};
        xh_change_hub(&changed);
    }
    return window != 0;
}

// The Conditions button opens the Condition Selection window, whose OK the hub hears.
TEST_F(Hub, ConditionsChosenInTheirWindowReachTheHub)
{
    const DataFile ledger = CreateLedger();
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = LedgerConditions(Definition({&setup}), ledger);
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    print::hub::HubState* state = print::hub::StateOf(window);
    ASSERT_NE(state, nullptr);
    user.Type("{Tab}{Down}{Tab}M{F2}"); // Code GE "M", in the Add window of an empty set
    user.Then([&] { user.Type("{F2}"); });
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Conditions);
    user.Settle();
    EXPECT_EQ(state->stage, print::hub::Stage::Idle);
    EXPECT_TRUE(state->optionsChanged);
    char text[100];
    xc_reset_conditions(state->args.condition_set);
    ASSERT_EQ(xc_get_alpha_condition(state->args.condition_set, text, sizeof text, 0), 1);
    EXPECT_STREQ(text, "Code GE \"M\"");
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
    EXPECT_EQ(calls.ended, 1);
}

// While the Condition Selection window is open, what would print from a choice not yet made only beeps.
TEST_F(Hub, WhileAConditionIsChosenTheHubPrintsNothingAndBeeps)
{
    const DataFile ledger = CreateLedger();
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = LedgerConditions(Definition({&setup}), ledger);
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    user.Then([&] { // in the Add Condition window of the empty set
        const int beeps = user.Beeps();
        using print::hub::HubButton;
        for (const short button : {HubButton::Start, HubButton::Preview, HubButton::Ranges,
                                   HubButton::Conditions, HubButton::PrinterSetup})
            xw_send_message(window, InputEvent::Button, 0, 0, button);
        EXPECT_EQ(user.Beeps(), beeps + 5);
        user.Type("{Esc}");
    });
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Conditions);
    user.Settle();
    EXPECT_EQ(calls.printed, 0);
    EXPECT_FALSE(FileExists(kText));
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
    user.Settle();
    EXPECT_EQ(calls.printed, 1) << "once the window is closed";
    EXPECT_EQ(calls.ended, 1);
}

TEST_F(Hub, AnOwnPanelLiesAboveThePrinterBoxAndChangesTheCriteria)
{
    PutBuiltFile(knPath::Screens("TH.scr"), "tests/print/TH.scr");
    const DataFile ledger = CreateLedger();
    const short screens = xw_open_screen_file("TH");
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&setup});
    hub.screen_file = screens;
    CopyText(hub.screen, "HUB");
    CopyText(hub.panel, "OWN");
    CopyText(hub.date_label, "ledger");
    hub.date_field = 2;
    hub.condition_file = ledger;
    hub.condition_record_type = 1;
    hub.message_fn = OwnPanelEvent;
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    print::hub::HubState* state = print::hub::StateOf(window);
    ASSERT_NE(state, nullptr);
    EXPECT_GT(state->boxRow, 4) << "below the panel";
    EXPECT_TRUE(state->conditions);
    xw_send_message(window, WindowMessage::FieldChanged, 1);
    EXPECT_FALSE(state->conditions);
    EXPECT_EQ(state->args.condition_set, 0);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
    EXPECT_EQ(calls.ended, 1);
    xw_cls_screen_file(screens);
}

void PrintSampleForm(xh_print_args* args)
{
    xp_put_buffer(args->jobs[0], "Sample form", Spacing::Normal, 80);
    xp_wr_line(args->jobs[0], 1, false, false);
}

// Align asks for the kind of alignment; the sample form is printed on destination 1 alone.
TEST_F(Hub, AlignPrintsTheSampleFormWhenAskedFor)
{
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&setup});
    hub.align_offered = 1;
    hub.align_fn = PrintSampleForm;
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    EXPECT_TRUE(setup.no_cover_page) << "no cover page before a form";
    user.Then([&] {
        const x_value_def sampleForm{.num = 2};
        xw_put_field(xw_active_window(), 1, &sampleForm);
        user.Type("{F2}");
    });
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Align);
    EXPECT_THAT(Contents(kText), HasSubstr("Sample form"));
    EXPECT_EQ(calls.printed, 0);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
    EXPECT_EQ(calls.ended, 1);
}

// Started at once, the hub prints without waiting for the user; when its destination cannot be opened the
// run ends and the task fails.
TEST_F(Hub, StartedAtOncePrintsOrFailsTheTask)
{
    for (const auto& [file, printed, status] :
         {std::tuple{kText, 1, knTask::Running}, {R"(C:\missing\report.txt)", 0, knTask::Unsuccessful}}) {
        calls = {};
        task->SetStatus(knTask::Running);
        xp_setup_def setup = SetupFor(Destination::TextFile, file);
        xh_hub_def hub = Definition({&setup});
        hub.start_at_once = 1;
        EXPECT_EQ(xh_process_hub(&hub), 0) << file;
        EXPECT_EQ(calls.printed, printed) << file;
        EXPECT_EQ(calls.ended, 1) << file;
        EXPECT_EQ(task->Status(), status) << file;
        EXPECT_EQ(print::hub::StateOf(xw_active_window()), nullptr) << file << ": no hub is left";
    }
    EXPECT_THAT(Contents(kText), HasSubstr("Abel Ltd"));
}

// Without a sample form Align asks nothing: the printer gets a line of asterisks at both ends of the page.
TEST_F(Hub, AlignWithoutASampleFormPrintsTheAsterisks)
{
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&setup});
    hub.align_offered = 1;
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Align);
    const auto sent = FindFiles(JoinPath(kPrintoutsFolder, "Alignment*.*"));
    ASSERT_EQ(sent.size(), 1u);
    const std::string line = Contents(JoinPath(kPrintoutsFolder, sent[0].name));
    const short columns = LockedJob(print::hub::StateOf(window)->args.jobs[0])->columns;
    EXPECT_EQ(line, "**" + std::string(columns - 4, ' ') + "**\r");
    EXPECT_EQ(calls.printed, 0);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
    EXPECT_EQ(calls.ended, 1);
}

// The preview's Print hands the run to a background process: the step gets the settings and the selection,
// and the print function, called for them, prints nothing, nor takes the place of the last printout, which
// stays until the background process has printed.
TEST_F(Hub, ABackgroundStepOfTheRunRecordsAndPrintsNothing)
{
    ASSERT_TRUE(task->AllowBackground());
    PutFile(kText, "Last week's list\r\n");
    const auto before = FindFiles(R"(C:\*.*)");
    xp_setup_def setup = SetupFor(Destination::TextFile, kText);
    xh_hub_def hub = Definition({&setup});
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    xp_setup_def background = SetupFor(Destination::TextFile, kText);
    background.task = kListTask;
    xp_init_printer(&background);
    EXPECT_EQ(xh_record_background_step(window, &background), 1);
    EXPECT_EQ(calls.printed, 1);
    EXPECT_EQ(calls.args.jobs[1], 0);
    EXPECT_EQ(Contents(kText), "Last week's list\r\n");
    EXPECT_EQ(FindFiles(R"(C:\*.*)").size(), before.size()) << "nothing left beside it";
    xm_print_def recorded;
    xm_get_printer(kListTask, 1, &recorded);
    EXPECT_EQ(recorded.kind, Destination::TextFile);

    print::hub::StateOf(window)->allowedBackground = false;
    user.AcknowledgeBoxes();
    EXPECT_EQ(xh_record_background_step(window, &background), 0);
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("cannot be printed while another task is running")));
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
}

// A printout that a program opens itself while a step is recorded is not written, and leaves the file that
// has its name as it was, with nothing beside it.
TEST_F(Hub, APrintoutOpenedWhileAStepIsRecordedLeavesTheFileAsItWas)
{
    PutFile(kText, "Last week's list\r\n");
    const auto before = FindFiles(R"(C:\*.*)");
    _xm_set_status(knApplication::RecordingStep);
    const short job = Open(Destination::TextFile, kText);
    ASSERT_NE(job, 0);
    WriteLedger(job, 3);
    xp_cls_printer(job);
    EXPECT_EQ(Contents(kText), "Last week's list\r\n");
    EXPECT_EQ(FindFiles(R"(C:\*.*)").size(), before.size()) << "nothing left beside it";
}

// Quick Print in the preview hands on what the preview shows: the report's headings without page numbers,
// with the system's date and without the cover page that the preferences would add, in the font chosen for
// the preview, which the report began in before it changed its font, and within the margins that Page Setup
// gave it rather than those of the preferences.
TEST_F(Hub, QuickPrintInThePreviewKeepsTheHeadingsThatThePreviewShows)
{
    for (const char* key : {"Cover Page", "Header Time"})
        xpref_put_string(PrefStore::General, "General", key, "YES");
    for (const char* key : {"Top Margin", "Bottom Margin", "Left Margin", "Right Margin"})
        xpref_put_string(PrefStore::General, "General", key, "500");
    application.AddCommand(new knAction("Quick Print", 1220));
    const auto started = framework::compositionHooks.startBackgroundProcess;
    framework::compositionHooks.startBackgroundProcess = KeepThePrinterHandedOn;
    xp_setup_def setup = SetupFor(Destination::Printer, "", PrintOption::HeaderDate);
    setup.no_page_number = 1;
    setup.no_blank_line = 1;
    setup.report_margins = 0;
    xh_hub_def hub = Definition({&setup});
    const auto [window, job] = OpenInTheChosenFont(hub);
    ASSERT_NE(window, 0);
    const Margins pageSetup{1000, 750, 1250, 1500}; // wider than the printer's edges
    LockedJob(job)->margins = pageSetup;            // as Page Setup's OK leaves them
    LockedJob(job)->copies = 2;                     // as Printer Setup's OK leaves them
    ShowPreview(window, job);
    ASSERT_EQ(LockedJob(job)->preview.pages.size(), 1u);
    ASSERT_EQ(calls.printed, 1);

    application.FindAction(1220)->Invoke();
    framework::compositionHooks.startBackgroundProcess = started;
    EXPECT_THAT(Messages(), ElementsAre("started"));
    const auto* bytes = reinterpret_cast<const char*>(&handedOnPrinter);
    ASSERT_EQ(handedOnPrinter.kind, Destination::Printer);
    EXPECT_EQ(+handedOnPrinter.heading_date, 1);
    EXPECT_EQ(+handedOnPrinter.heading_time, 0);
    EXPECT_EQ(+handedOnPrinter.cover_page, 0);
    EXPECT_EQ(Load<short>(bytes + kRecordedNoBlankLine), 1);
    EXPECT_EQ(Load<short>(bytes + kRecordedNoPageNumber), 1);
    EXPECT_EQ(+handedOnPrinter.copies, 2);
    EXPECT_EQ((Margins{handedOnPrinter.top_margin, handedOnPrinter.bottom_margin, handedOnPrinter.left_margin,
                       handedOnPrinter.right_margin}),
              pageSetup);
    xp_font_spec font;
    std::memcpy(&font, handedOnPrinter.font, sizeof font);
    EXPECT_EQ(std::string(font.face), calls.began.face);
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.style & FontStyle::Bold, FontStyle::Bold);

    ClosePreview(job);
}

// Quick Print in the preview of a report that widened its columns as it went hands on the columns that the
// report began in: the background process prints it from the start as the preview shows it.
TEST_F(Hub, QuickPrintInThePreviewHandsOnTheColumnsThatTheReportBeganIn)
{
    application.AddCommand(new knAction("Quick Print", 1220));
    const auto started = framework::compositionHooks.startBackgroundProcess;
    framework::compositionHooks.startBackgroundProcess = KeepThePrinterHandedOn;
    for (const auto& [print, name] :
         {std::pair<xh_print_fn, const char*>{PrintPastTheColumns, "past the columns"},
          {PrintThenWidenTheColumns, "columns widened later"}}) {
        xp_setup_def setup = SetupFor(Destination::Printer, "");
        xh_hub_def hub = Definition({&setup});
        hub.print_fn = print;
        const auto [window, job] = OpenPreview(hub);
        ASSERT_NE(window, 0) << name;
        ASSERT_GT(LockedJob(job)->columns, 80) << name;

        application.FindAction(1220)->Invoke();
        const auto* bytes = reinterpret_cast<const char*>(&handedOnPrinter);
        EXPECT_EQ(Load<short>(bytes + kRecordedColumns), 80) << name;
        ClosePreview(job);
        // The next printout is a run of its own.
        task->End();
        task->Start();
    }
    framework::compositionHooks.startBackgroundProcess = started;
    EXPECT_EQ(calls.printed, 4);
}

// Printer Setup turned the printer's page across: the background process that prints what the preview shows
// gets that printer and its mode, not the preferred printer's upright page; but what the user changes in the
// window that Print opens wins over it.
TEST_F(Hub, PrintingInThePreviewPrintsOnThePageThatThePreviewShows)
{
    application.AddCommand(new knAction("Print", 1210));
    application.AddCommand(new knAction("Quick Print", 1220));
    using HandedOn = HandedOnOptions<DEVMODE, kRecordedDeviceMode, 0>;
    DEVMODE& handedOn = HandedOn::value;
    unsigned short& handedOnSize = HandedOn::size;
    const auto started = framework::compositionHooks.startBackgroundProcess;
    framework::compositionHooks.startBackgroundProcess = HandedOn::Keep;
    const auto click = [this](const char* button) { user.Click(gui::TestDriver::Find(button)); };
    struct Case {
        unsigned short action;
        std::vector<std::function<void()>> steps; // in the window that Print opens
        int16_t orientation;
    };
    for (const Case& printing :
         {Case{1220, {}, DMORIENT_LANDSCAPE},
          Case{1210,
               {[&] { click("Properties..."); }, [&] { user.Type("{Alt+o}{Enter}"); }, [&] { click("OK"); }},
               DMORIENT_PORTRAIT}}) {
        handedOn = {};
        handedOnSize = 0;
        // A page of the report's own size would take the report's orientation.
        xp_setup_def setup = SetupFor(Destination::Printer, "");
        setup.options &= ~static_cast<uint32_t>(PrintOption::OwnPageSize);
        xh_hub_def hub = Definition({&setup});
        static bool previewedAcross;
        previewedAcross = false;
        hub.print_fn = [](xh_print_args* args) {
            previewedAcross = LockedJob(args->jobs[0])->paper.landscape;
            return PrintOneLine(args);
        };
        const short window = xh_process_hub(&hub);
        ASSERT_NE(window, 0);
        const short job = print::hub::StateOf(window)->args.jobs[0];
        {
            // As Printer Setup and the printer's properties leave them.
            const LockedJob chosen(job);
            xp_complete_printer_id(&chosen->printer);
            xp_document_properties(&chosen->printer, 0);
            ASSERT_TRUE(chosen->printer.mode);
            chosen->printer.mode->dmOrientation = DMORIENT_LANDSCAPE;
        }
        ShowPreview(window, job);
        ASSERT_TRUE(previewedAcross);

        for (const auto& step : printing.steps)
            user.Then(step);
        application.FindAction(printing.action)->Invoke();
        ASSERT_EQ(handedOnSize, sizeof handedOn) << printing.action;
        EXPECT_EQ(TextOf(handedOn.dmDeviceName), kPdfPrinter);
        EXPECT_EQ(handedOn.dmOrientation, printing.orientation) << printing.action;
        ClosePreview(job);
        // The next printout is a run of its own.
        task->End();
        task->Start();
    }
    framework::compositionHooks.startBackgroundProcess = started;
    EXPECT_THAT(Messages(), ElementsAre("started")) << "Print says so in the status bar";
}

// A print file still to be named, whose choice the user cancels: nothing is handed to a background process,
// which would have printed on whatever printer its step held, and no job is left behind.
TEST_F(Hub, QuickPrintInThePreviewStartsNothingWhenTheFileIsNotChosen)
{
    application.AddCommand(new knAction("Quick Print", 1220));
    static int starts;
    starts = 0;
    const auto started = framework::compositionHooks.startBackgroundProcess;
    framework::compositionHooks.startBackgroundProcess = [](knTask&, CString& message) {
        ++starts;
        message = "started";
        return true;
    };
    // The file is asked for over the preview, which needs the application's frame to be shown in.
    OpenFrame(application);
    xp_setup_def setup = SetupFor(Destination::PrintFile, "");
    xh_hub_def hub = Definition({&setup});
    const auto [window, job] = OpenPreview(hub);
    ASSERT_NE(window, 0);
    user.Then([this] {
        const HWND choice = gui::TestDriver::Find("Print File Selection - Ledger");
        ASSERT_NE(choice, nullptr);
        user.Click(GetDlgItem(choice, IDCANCEL));
    });
    application.FindAction(1220)->Invoke();
    framework::compositionHooks.startBackgroundProcess = started;
    EXPECT_EQ(starts, 0);
    EXPECT_THAT(Messages(), ElementsAre("The report cannot be printed in the background."));
    ClosePreview(job);
    for (short number = 1; number <= 50; ++number)
        EXPECT_FALSE(xp_job_exists(number)) << number;
}

// A report that chose the preview as its destination: printing what the preview shows goes where the
// preferences send a printout, as a recorded step does, not to a preview of the background process, which no
// one would see. A print file is asked for.
TEST_F(Hub, QuickPrintInAPreviewThatTheReportChosePrintsWhereThePreferencesSay)
{
    // The file is asked for over the preview, which needs the application's frame to be shown in.
    OpenFrame(application);
    application.AddCommand(new knAction("Quick Print", 1220));
    const auto started = framework::compositionHooks.startBackgroundProcess;
    framework::compositionHooks.startBackgroundProcess = KeepThePrinterHandedOn;
    for (const auto& [fileDefault, kind, file] :
         {std::tuple{"NO", Destination::Printer, ""}, {"YES", Destination::PrintFile, kRecorded}}) {
        xpref_put_string(PrefStore::User, "General", "File Default", fileDefault);
        xp_setup_def setup = SetupFor(Destination::Preview, "");
        xh_hub_def hub = Definition({&setup});
        const short window = xh_process_hub(&hub);
        ASSERT_NE(window, 0);
        const short job = print::hub::StateOf(window)->args.jobs[0];
        xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Start);
        xp_join_preview_worker(job);
        user.Settle();
        ASSERT_EQ(LockedJob(job)->preview.pages.size(), 1u);

        handedOnPrinter = {};
        if (kind == Destination::PrintFile)
            user.Then([this] {
                const HWND choice = gui::TestDriver::Find("Print File Selection - Ledger");
                ASSERT_NE(choice, nullptr);
                SetWindowText(GetDlgItem(choice, kFileNameEdit), kRecorded);
                user.Click(GetDlgItem(choice, IDOK));
            });
        application.FindAction(1220)->Invoke();
        EXPECT_EQ(handedOnPrinter.kind, kind) << fileDefault;
        EXPECT_EQ(TextOf(handedOnPrinter.file_name), std::string_view(file)) << fileDefault;
        ClosePreview(job);
        // The next printout is a run of its own.
        task->End();
        task->Start();
    }
    framework::compositionHooks.startBackgroundProcess = started;
    EXPECT_THAT(Messages(), ElementsAre("started", "started"));
}

// The background process that prints what the preview shows gets the task's own choices along with the
// printer: the printer's device mode is added to them, not put in their place.
TEST_F(Hub, PrintingFromThePreviewKeepsTheTasksOwnChoicesInItsStep)
{
    application.AddCommand(new knAction("Quick Print", 1220));
    constexpr short kChoice = 7;
    const int32_t sortByName = 2;
    xm_put_options(kListTask, &sortByName, sizeof sortByName, kChoice, 1);
    using HandedOn = HandedOnOptions<int32_t, kChoice, 1>;
    int32_t& handedOn = HandedOn::value;
    unsigned short& handedOnSize = HandedOn::size;
    const auto started = framework::compositionHooks.startBackgroundProcess;
    framework::compositionHooks.startBackgroundProcess = HandedOn::Keep;
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&setup});
    const auto [window, job] = OpenPreview(hub);
    ASSERT_NE(window, 0);
    ASSERT_EQ(xm_option_size(kListTask, kChoice), sizeof handedOn);

    // Printed twice: what the first print leaves in the step is what the second hands on.
    for (int print = 1; print <= 2; ++print) {
        handedOn = handedOnSize = 0;
        application.FindAction(1220)->Invoke();
        EXPECT_EQ(handedOnSize, sizeof handedOn) << "print " << print;
        EXPECT_EQ(handedOn, sortByName) << "print " << print;
    }
    framework::compositionHooks.startBackgroundProcess = started;
    EXPECT_THAT(Messages(), ElementsAre("started", "started"));

    ClosePreview(job);
}

// Another task's run holds the step: this task's preview cannot print, and leaves that step as it was.
TEST_F(Hub, APreviewThatCannotPrintLeavesAnotherTasksStepAlone)
{
    application.AddCommand(new knAction("Quick Print", 1220));
    constexpr unsigned short kOtherTask = 1330;
    Task* other = new Task("Vendor List", knTask::Flag::AllowMacro, kOtherTask);
    other->Start();
    xm_print_def record{.kind = Destination::Printer};
    ASSERT_EQ(xm_put_printer(kListTask, 3, &record), 1);
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&setup});
    hub.task_id = kOtherTask;
    const auto [window, job] = OpenPreview(hub);
    ASSERT_NE(window, 0);
    application.FindAction(1220)->Invoke();
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("another task is running"),
                                        "The report cannot be printed in the background."));
    // The other run's next printer still follows its first.
    EXPECT_EQ(xm_first_printer_index(), 3);
    EXPECT_EQ(xm_printer_position(4), 2);
    ClosePreview(job);
}

// A kept hub prints its next printout as the first began, in the font chosen for it, though the report
// changed its font part way through the preview.
TEST_F(Hub, AKeptHubBeginsItsNextPrintoutInTheChosenFont)
{
    xp_setup_def setup = SetupFor(Destination::Printer, "");
    xh_hub_def hub = Definition({&setup});
    hub.keep_hub = 1;
    const auto [window, job] = OpenInTheChosenFont(hub);
    ASSERT_NE(window, 0);
    for (int preview = 1; preview <= 2; ++preview) {
        calls.began = {};
        ShowPreview(window, job);
        ASSERT_EQ(calls.printed, preview);
        EXPECT_EQ(std::string(calls.began.face), "Helvetica") << preview;
        EXPECT_EQ(calls.began.height, 12) << preview;
        ClosePreview(job);
    }
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
    EXPECT_EQ(calls.ended, 1);
}

short OptionsChanged(xh_print_args*)
{
    return 1;
}

// Three destinations: the Printout Selection list switches the box to the one chosen, Options marks the
// criteria, and xh_change_hub takes new criteria only from a hub.
TEST_F(Hub, TheSelectionListShowsEachDestination)
{
    xp_setup_def printer = SetupFor(Destination::Printer, ""), text = SetupFor(Destination::TextFile, kText),
                 recorded = SetupFor(Destination::PrintFile, kRecorded);
    xh_hub_def hub = Definition({&printer, &text, &recorded});
    hub.options_fn = OptionsChanged;
    const short window = xh_process_hub(&hub);
    ASSERT_NE(window, 0);
    print::hub::HubState* state = print::hub::StateOf(window);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->selectionField, 0);
    EXPECT_EQ(xw_num_combo_items(window, state->selectionField), 3);

    const auto boxLine = [&] {
        char text[45]{};
        xw_get_alpha(window, state->textRow, 4, 44, text);
        return std::string(TrimRight(text, " "));
    };
    EXPECT_EQ(boxLine(), "Print to PDF");
    for (const auto& [item, shown] :
         {std::pair{2, "Send to print file C:\\report.txt"}, {3, "Send to print file C:\\report.prn"}}) {
        x_value_def chosen{.num = static_cast<double>(item)};
        xw_put_field(window, state->selectionField, &chosen);
        xw_send_message(window, WindowMessage::FieldChanged, state->selectionField);
        EXPECT_EQ(state->current, item);
        EXPECT_EQ(boxLine(), shown);
    }

    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Options);
    EXPECT_TRUE(state->optionsChanged);

    xh_hub_def other = hub;
    other.condition_record_type = 0;
    xh_change_hub(&other);
    EXPECT_FALSE(state->conditions);
    xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_EQ(print::hub::StateOf(window), nullptr);
    xh_change_hub(&other); // no hub is active: nothing happens
}

// The first hub stores the default font among the preferences; a later one, whose job then has no need of
// its printer to find a font, names the printer all the same.
TEST_F(Hub, EveryHubNamesItsPrinter)
{
    for (int run = 1; run <= 2; ++run) {
        xp_setup_def printer = SetupFor(Destination::Printer, "");
        xh_hub_def hub = Definition({&printer});
        const short window = xh_process_hub(&hub);
        ASSERT_NE(window, 0);
        print::hub::HubState* state = print::hub::StateOf(window);
        ASSERT_NE(state, nullptr);
        char text[45]{};
        xw_get_alpha(window, state->textRow, 4, 44, text);
        EXPECT_EQ(std::string(TrimRight(text, " ")), "Print to PDF") << "hub " << run;
        xw_send_message(window, InputEvent::Button, 0, 0, print::hub::HubButton::Cancel);
    }
}

// The cover page heads a report whose pages are chosen, and a line taller than the page still ends.
TEST_F(Printing, ACoverPageTellsThePagesAndEndsWhateverItsLines)
{
    xp_setup_def setup = SetupFor(Destination::DeviceFile, kPdf, PrintOption::CoverPage);
    const short job = Open(setup);
    ASSERT_NE(job, 0);
    {
        const LockedJob chosen(job);
        chosen->from_page = 2;
        chosen->to_page = 3;
    }
    xp_print_line* tall = xpf_pl_construct(); // the job takes it
    xp_field_desc text{{.font = xpf_font_default(job), .format = FieldFormat::Left, .width = 3000}, "Signed"};
    xpf_pl_insert_field(tall, &text);
    xpf_pl_set_line_adv(tall, kMaxLineAdvance);
    EXPECT_EQ(xp_coverpage_append(job, tall), 1);
    PrintLedger(job, 200);

    // It cannot be printed, but it takes only its page: the report follows with the pages asked for.
    const auto pages = ReadPdf(kPdf);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_NO_THROW(pages[0].Word("Pages"));
    EXPECT_NO_THROW(pages[0].Word("Ledger"));
    const auto ledger = std::ranges::count_if(pages, [](const PdfPage& page) {
        return std::ranges::any_of(page.words, [](const PdfWord& word) { return word.text == "Entry"; });
    });
    EXPECT_EQ(ledger, 2) << "pages 2 and 3 of the ledger";
    EXPECT_NO_THROW(pages.back().Word("e110"));
}

// Lines that fill more than a page run on over further cover pages, each block centred; the report's list
// of its own lines holds 200.
TEST_F(Printing, ACoverPageRunsOnAndTakes200OwnLines)
{
    const short job = Open(SetupFor(Destination::DeviceFile, kPdf, PrintOption::CoverPage));
    ASSERT_NE(job, 0);
    for (int n = 1; n <= 201; ++n) {
        xp_print_line* line = xpf_pl_construct();
        xp_field_desc text{{.font = xpf_font_default(job), .format = FieldFormat::Left, .width = 3000},
                           Format("Note%d", n)};
        xpf_pl_insert_field(line, &text);
        EXPECT_EQ(xp_coverpage_append(job, line), n <= 200 ? 1 : 0) << n;
        if (n > 200)
            xpf_pl_destruct(line);
    }
    PrintLedger(job, 10);

    const auto pages = ReadPdf(kPdf);
    std::vector<std::string> notes;
    size_t coverPages = 0;
    for (const PdfPage& page : pages) {
        std::vector<const PdfWord*> own;
        for (const PdfWord& word : page.words)
            if (word.text.starts_with("Note"))
                own.push_back(&word);
        if (own.empty())
            continue;
        ++coverPages;
        // Centred: as much room above the block as below it.
        const double above = own.front()->top, below = page.height - own.back()->bottom;
        if (&page != &pages.front()) {
            EXPECT_NEAR(above, below, page.height / 20) << "cover page " << coverPages;
        }
        for (const PdfWord* word : own)
            notes.push_back(word->text);
    }
    EXPECT_GE(coverPages, 2u);
    ASSERT_EQ(notes.size(), 200u);
    EXPECT_EQ(notes.front(), "Note1");
    EXPECT_EQ(notes.back(), "Note200");
    EXPECT_NO_THROW(pages.back().Word("Entry"));
}

} // namespace
} // namespace kn::test
