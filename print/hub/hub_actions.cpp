// What the buttons of the hub window do: Start and the destinations it opens, the preview run, Printer and
// Page Setup, Align, and the services that the preview asks of the hub.

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/preferences.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/fonts.h"
#include "print/hub/detail/hub_state.h"
#include "print/hub/detail/page_setup.h"
#include "print/jobs.h"
#include "print/report.h"
#include "print/report/detail/pages.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"

#include <cstring>

namespace kn::print::hub {
namespace {

constexpr short kMacrosTask = 7110;

short KindOf(short job)
{
    return LockedJob(job)->kind;
}

void EndDocument(short job)
{
    if (job != 0 && xp_job_exists(job))
        xp_end_document(*LockedJob(job));
}

void RecordDate(HubState& hub, bool blank)
{
    xm_step_def step;
    xm_get_step(hub.def.task_id, &step);
    CopyText(step.date_name, hub.dateLabel);
    step.date = hub.date;
    step.ask_date = blank;
    xm_put_step(hub.def.task_id, &step);
}

void TakeReportDate(HubState& hub)
{
    xp_print_def page{};
    if (hub.printers)
        xp_get_def(hub.args.jobs[0], &page);
    if (hub.dateField == 0)
        return;
    x_value_def value{};
    xw_get_field(hub.window, hub.dateField, &value);
    hub.date = value.date;
    if (hub.printers) {
        page.date = hub.date;
        xp_put_def(hub.args.jobs[0], &page);
    }
    if (MayRunInBackground(hub) || RecordingOrChanging())
        RecordDate(hub, hub.date.month == 0);
}

void StartPreview(HubState& hub)
{
    const short job = hub.args.jobs[0];
    hub.lastKind = kn::print::Destination::Preview;
    if (knTask* task = TaskOf(hub.def.task_id))
        task->SetAllowBackground(false);
    if (!hub.def.keep_hub)
        xw_hide_window(hub.window);
    xp_start_preview_job(job, hub.def.keep_hub ? nullptr : hub.def.end_fn, hub.def.user_data,
                         hub.def.keep_hub);
    hub.previewRunning = true;
    // The worker chooses by the formulas as they were last saved, as printing does.
    if (hub.args.condition_set)
        kn::select::TakeSavedFormulas(hub.args.condition_set);
    // The worker has its own copy of the arguments: the hub may be gone before it is joined.
    xp_start_preview_thread(job, [args = hub.args, print = hub.def.print_fn, job]() mutable {
        PrintReport(print, args);
        xp_cls_printer(job);
    });
}

bool OpenDestinations(HubState& hub)
{
    if (MayRunInBackground(hub) || RecordingOrChanging()) {
        xm_step_def step;
        xm_get_step(hub.def.task_id, &step);
        step.print_options_set = hub.optionsChanged;
        step.printer_changed = hub.printerChanged;
        xm_put_step(hub.def.task_id, &step);
    }
    if (RecordingOrChanging() || xm_get_status() == knApplication::RunningMacro || !hub.printers)
        return true;
    if (!DestinationsDistinct(hub))
        return false;
    if (xp_open_printer(hub.def.destinations[0]) == 0) {
        if (hub.savedKind != 0)
            xp_set_job_kind(hub.args.jobs[0], std::exchange(hub.savedKind, 0));
        return false;
    }
    if (KindOf(hub.args.jobs[0]) == kn::print::Destination::Preview) {
        StartPreview(hub);
        return true;
    }
    for (int d = 1; d < hub.count; ++d) {
        if (xp_open_printer(hub.def.destinations[d]) == 0) {
            EndUnprinted(hub, d);
            return false;
        }
    }
    return true;
}

} // namespace

short PrintReport(xh_print_fn print, xh_print_args& args)
{
    for (const short job : args.jobs)
        if (job != 0)
            xp_report_begins(job);
    return print(&args);
}

Started StartPrinting(HubState& hub)
{
    TakeReportDate(hub);
    if (hub.printers) {
        const LockedJob first(hub.args.jobs[0]);
        first->preview.start_at_once = hub.def.start_at_once != 0;
    }
    if (!OpenDestinations(hub))
        return Started::Failed;
    if (hub.previewRunning)
        return Started::Previewing;
    if (hub.def.start_at_once)
        xw_hide_window(hub.window);
    hub.stage = Stage::Printed;
    if (PrintReport(hub.def.print_fn, hub.args) == 0)
        return Started::Kept;
    EndHub(hub);
    FinishRun(&hub);
    return Started::Ended;
}

void Preview(HubState& hub)
{
    xw_start_wait("");
    hub.savedKind = KindOf(hub.args.jobs[0]);
    xp_select_printer(hub.args.jobs[0], kn::print::Destination::Preview);
    xw_hide_window(hub.window);
    const Started started = StartPrinting(hub);
    xw_stop_wait();
    if (started == Started::Failed) {
        if (hub.savedKind != 0)
            xp_set_job_kind(hub.args.jobs[0], std::exchange(hub.savedKind, 0));
        xw_show_window(hub.window);
    }
}

void EndUnprinted(const HubState& hub, int opened)
{
    for (int d = 0; d < opened; ++d) {
        const short job = hub.args.jobs[d];
        if (job == 0 || !xp_job_exists(job))
            continue;
        const LockedJob locked(job);
        const short status = locked->status.exchange(kn::print::JobStatus::Aborted);
        xp_end_document(*locked);
        locked->status = status;
    }
}

void PrinterSetup(HubState& hub)
{
    if (hub.stage == Stage::Printed) {
        for (const short job : hub.args.jobs)
            EndDocument(job);
        hub.stage = Stage::Idle;
    }
    const short job = hub.CurrentJob();
    if (job == 0)
        return;
    hub.lastKind = KindOf(job);
    hub.stage = Stage::PrinterSetup;
    hub.setupJob = job;
    if (xp_select_printer(job, kn::print::Destination::NotChosen)) {
        hub.destinations[hub.current - 1].printerSetupChanged = true;
        RefreshPrinterBox(hub, job);
    }
    // The window is modal: back from it, as on its closing.
    if (hub.stage == Stage::PrinterSetup) {
        const short kind = KindOf(hub.setupJob);
        if (kind != hub.lastKind || kind == kn::print::Destination::PrintFile ||
            kind == kn::print::Destination::TextFile)
            hub.printerChanged = true;
        hub.lastKind = kind;
        RefreshPrinterBox(hub, hub.CurrentJob());
        hub.stage = Stage::Idle;
    }
}

void PageSetup(HubState& hub)
{
    xw_disable_window(hub.window);
    if (RunPageSetup(hub.CurrentJob(), hub.window)) {
        hub.destinations[hub.current - 1].pageSetupChanged = true;
        RefreshPrinterBox(hub, hub.CurrentJob());
    }
    xw_enable_window(hub.window);
}

void Align(HubState& hub)
{
    const short type = hub.def.align_fn ? AskAlignmentType() : short{1};
    const short job = hub.args.jobs[0];
    if (type == 1) {
        xp_print_alignment_line(job);
    } else if (type == 2 && xp_open_printer(hub.def.destinations[0]) != 0 &&
               xp_status(job) == JobStatus::Ok) {
        const short font = LockedJob(job)->fonts[0];
        hub.def.align_fn(&hub.args);
        {
            const LockedJob printed(job);
            if (printed->page_state == PageState::Open)
                FinishPage(*printed);
            xp_end_document(*printed);
            printed->fonts[0] = font;
        }
    }
}

// The condition and range sets of a changed definition.
void ChangeSelection(HubState& hub, const xh_hub_def& def)
{
    if (hub.args.condition_set) {
        xc_term_conditions(std::exchange(hub.args.condition_set, 0));
        xw_clr_button(hub.window, HubButton::Conditions);
    }
    hub.def.condition_file = def.condition_file;
    hub.def.condition_record_type = def.condition_record_type;
    hub.conditions = def.condition_record_type != 0;
    if (hub.conditions) {
        xc_init_def init{.task_id = hub.def.task_id,
                         .main_file = def.condition_file,
                         .main_record_type = def.condition_record_type};
        std::memcpy(init.files, def.selection_files, sizeof init.files);
        std::memcpy(init.record_types, def.record_types, sizeof init.record_types);
        hub.args.condition_set = xc_init_conditions(&init);
    }
    if (hub.args.range_set) {
        xr_term_ranges(std::exchange(hub.args.range_set, 0));
        xw_clr_button(hub.window, HubButton::Ranges);
    }
    hub.def.range_filter = def.range_filter;
    std::memcpy(hub.def.range_fields, def.range_fields, sizeof def.range_fields);
    std::memcpy(hub.def.range_prompts, def.range_prompts, sizeof def.range_prompts);
    hub.def.range_file = def.range_file;
    hub.def.range_record_type = def.range_record_type;
    hub.def.range_key = def.range_key;
    hub.ranges = def.range_fields[0] != 0;
    if (hub.ranges) {
        xr_setup_def setup{.task_id = hub.def.task_id,
                           .file = def.range_file,
                           .record_type = def.range_record_type,
                           .key = def.range_key,
                           .conditions = hub.args.condition_set,
                           .key_fields = hub.def.range_fields,
                           .levels = hub.def.range_prompts[0] ? hub.def.range_prompts : nullptr};
        std::memcpy(setup.other_files, def.selection_files, sizeof setup.other_files);
        hub.args.range_set = xr_init_ranges(&setup);
    }
    if (hub.printers)
        for (short job : hub.args.jobs)
            if (job != 0) {
                const LockedJob changed(job);
                changed->condition_set = hub.args.condition_set;
                changed->range_set = hub.args.range_set;
            }
    DrawCriteria(hub);
}

} // namespace kn::print::hub

using namespace kn::print::hub;
using kn::TaskOf;

void xh_change_hub(xh_hub_def* def)
{
    HubState* hub = StateOf(xw_active_window());
    if (hub)
        ChangeSelection(*hub, *def);
}

void xh_restore_after_preview(short hubWindow)
{
    HubState* hub = StateOf(hubWindow);
    if (!hub)
        return;
    hub->previewRunning = false;
    if (hub->savedKind != 0) {
        xp_set_job_kind(hub->args.jobs[0], hub->savedKind);
        hub->lastKind = std::exchange(hub->savedKind, 0);
    }
    if (knTask* task = TaskOf(hub->def.task_id))
        task->SetAllowBackground(hub->allowedBackground);
    if (hub->args.condition_set)
        xc_reset_conditions(hub->args.condition_set);
    if (hub->args.range_set)
        xr_reset_ranges(hub->args.range_set);
    hub->stage = Stage::Idle;
    xw_show_window(hub->window);
    RefreshPrinterBox(*hub, hub->CurrentJob());
}

void xh_end_hub(short hubWindow)
{
    HubState* hub = StateOf(hubWindow);
    if (!hub)
        return;
    // The worker has closed the preview's job; the preview frees it.
    if (hub->previewRunning)
        hub->args.jobs[0] = 0;
    hub->previewRunning = false;
    EndHub(*hub);
    hub->def.end_fn = nullptr; // the preview calls it
    FinishRun(hub);
}

short xh_record_background_step(short hubWindow, xp_setup_def* setup)
{
    HubState* hub = StateOf(hubWindow);
    if (!hub)
        return 0;
    if (!hub->allowedBackground) {
        xw_wr_message(
            0, kn::MessageKind::Warning,
            hub->def.task_id == kMacrosTask
                ? "Use Printouts to print macro log files.\rChange the 'Files of type' prompt to 'Log "
                  "File' from the Print File Selection window."
                : "This printout cannot be printed while another task is running.\rExit the other "
                  "task and try again.");
        return 0;
    }
    // A destination that did not open, or a file that the user did not choose, leaves the step without the
    // printer: the background process would print elsewhere.
    const short job = xp_open_printer(setup);
    if (job == 0 || xp_status(job) != kn::print::JobStatus::Ok)
        return 0;
    {
        // This set-up alone: the hub's other destinations are not open.
        xh_print_args args = hub->args;
        args.jobs[0] = job;
        args.jobs[1] = args.jobs[2] = 0;
        // Only the settings go to the step: the background process prints.
        kn::print::LockedJob(job)->status = kn::print::JobStatus::Aborted;
        PrintReport(hub->def.print_fn, args);
        xp_cls_printer(job);
    }
    const short task = hub->def.task_id;
    if (const short conditions = hub->args.condition_set) {
        xc_reset_conditions(conditions);
        xc_cond_def condition;
        for (short append = 0; xc_get_condition(conditions, &condition); append = 1)
            xm_put_condition(task, &condition, append);
    }
    if (const short ranges = hub->args.range_set) {
        xr_reset_ranges(ranges);
        xr_range_def range;
        for (short append = 0; xr_get_range(ranges, &range); append = 1)
            xm_put_range(task, &range, append);
    }
    return 1;
}

short xh_hub_default_kind(short hubWindow)
{
    HubState* hub = StateOf(hubWindow);
    if (!hub)
        return kn::print::Destination::Printer;
    if (hub->def.start_at_once)
        return kn::PreferenceFlag(kn::PrefStore::User, "General", "File Default")
                   ? kn::print::Destination::PrintFile
                   : kn::print::Destination::Printer;
    return hub->savedKind != 0 ? hub->savedKind : hub->lastKind;
}
