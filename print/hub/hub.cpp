// The run of a printout: its selection sets and jobs are made; then either the hub window lets the user
// choose and start, or an unattended run prints at once by what the macro step holds.

#include "print/hub.h"

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "platform/sys/text.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "print/messages.h"
#include "print/report.h"
#include "resources/messages/print.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kn::print::hub {
namespace {

std::map<short, HubState*>& Runs()
{
    static std::map<short, HubState*> runs;
    return runs;
}

template <size_t N>
std::string TextOr(const char (&text)[N], const char* otherwise)
{
    const std::string_view given = TextOf(text);
    return std::string(given.empty() ? otherwise : given);
}

void Copy(HubState& hub, const xh_hub_def& def)
{
    hub.def = def;
    hub.title = TextOr(def.title, "Print Selection");
    hub.dateLabel = std::string(TextOf(def.date_label));
    hub.reportWord = TextOr(def.report_word, "report");
    hub.printWord = TextOr(def.print_word, "print");
    for (int d = 0; d < kHubDestinations; ++d) {
        hub.labels[d] = std::string(TextOf(def.destination_labels[d]));
        if (def.destinations[d])
            ++hub.count;
    }
    hub.ranges = def.range_fields[0] != 0;
    hub.conditions = def.condition_record_type != 0;
    hub.printers = def.destinations[0] != nullptr;
    hub.ownPanel = def.panel[0] != 0;
    hub.args.user_data = def.user_data;
    if (const knTask* task = TaskOf(def.task_id))
        hub.allowedBackground = task->AllowBackground();
}

// The step keeps how the printout chooses its records, so that changing the step offers the same.
void RecordSelectionSetUp(const HubState& hub)
{
    xm_step_def step;
    xm_get_step(hub.def.task_id, &step);
    const xh_hub_def& def = hub.def;
    step.range_file = def.range_file;
    step.range_record = def.range_record_type;
    step.range_key = def.range_key;
    CopyText(step.range_fields, TextOf(def.range_fields));
    CopyText(step.range_levels, TextOf(def.range_prompts));
    std::memcpy(step.range_other_files, def.selection_files, sizeof step.range_other_files);
    step.condition_file = def.condition_file;
    step.condition_record = def.condition_record_type;
    std::memcpy(step.condition_other_files, def.selection_files, sizeof step.condition_other_files);
    std::memcpy(step.condition_definitions, def.record_types, sizeof step.condition_definitions);
    xm_put_step(hub.def.task_id, &step);
}

void SetUpConditions(HubState& hub)
{
    if (!hub.conditions)
        return;
    xc_init_def init{.task_id = hub.def.task_id,
                     .main_file = hub.def.condition_file,
                     .main_record_type = hub.def.condition_record_type};
    std::memcpy(init.files, hub.def.selection_files, sizeof init.files);
    std::memcpy(init.record_types, hub.def.record_types, sizeof init.record_types);
    hub.args.condition_set = xc_init_conditions(&init);
}

void SetUpRanges(HubState& hub)
{
    if (!hub.ranges)
        return;
    xr_setup_def setup{.task_id = hub.def.task_id,
                       .file = hub.def.range_file,
                       .record_type = hub.def.range_record_type,
                       .key = hub.def.range_key,
                       .conditions = hub.args.condition_set,
                       .key_fields = hub.def.range_fields,
                       .levels = hub.def.range_prompts[0] ? hub.def.range_prompts : nullptr};
    std::memcpy(setup.other_files, hub.def.selection_files, sizeof setup.other_files);
    hub.args.range_set = xr_init_ranges(&setup);
}

void MakeJobs(HubState& hub)
{
    if (!hub.printers)
        return;
    for (int d = 0; d < hub.count; ++d) {
        xp_setup_def& setup = *hub.def.destinations[d];
        setup.task = hub.def.task_id;
        if (d == 0) {
            setup.condition_set = hub.args.condition_set;
            setup.range_set = hub.args.range_set;
            if (hub.def.align_offered)
                setup.no_cover_page = 1;
            if (xm_get_status() == knApplication::RecordingStep &&
                setup.kind == kn::print::Destination::Preview)
                setup.kind = kn::print::Destination::NotChosen;
        }
        hub.args.jobs[d] = xp_init_printer(&setup);
        hub.destinations[d].setup = setup;
    }
    hub.noPreview = hub.Setup(1).no_preview != 0;
    hub.lastKind = LockedJob(hub.args.jobs[0])->kind;
}

void PutReportDate(short job, const x_date_type& date)
{
    xp_print_def page{};
    xp_get_def(job, &page);
    page.date = date;
    xp_put_def(job, &page);
}

// A file to be named at run time has nobody to name it in the background.
bool NeedsAName(short number)
{
    const LockedJob job(number);
    const bool toFile = job->kind == kn::print::Destination::PrintFile ||
                        job->kind == kn::print::Destination::TextFile ||
                        job->kind == kn::print::Destination::DeviceFile;
    if (!toFile || !job->file_name.empty() || !kn::base::InBackground())
        return false;
    x_log(job->task, "The print file is to be named at run time");
    return true;
}

// Every destination opens, or none: the run is unsuccessful, and nothing is printed.
bool OpenUnattended(HubState& hub)
{
    for (int d = 0; d < hub.count; ++d) {
        const short job = hub.args.jobs[d];
        if (NeedsAName(job) || xp_open_printer(hub.def.destinations[d]) == 0) {
            EndUnprinted(hub, d);
            return false;
        }
        if (d == 0 && !hub.dateLabel.empty())
            PutReportDate(job, hub.date);
        hub.destinations[d].setup = *hub.def.destinations[d];
    }
    return true;
}

// A condition or a range of the step that no longer applies would have the printout choose other records
// than the step did. Each is told: in the log when nobody is asked, and the step does not run; while the
// step is changed, to the user, whose OK then records the selection without it.
bool SelectionAsRecorded(const HubState& hub)
{
    std::vector<std::string> lost;
    if (hub.args.condition_set)
        for (const std::string& condition : kn::select::StepConditionsNotTaken(hub.args.condition_set))
            lost.push_back("Condition cannot be used:\r" + condition);
    if (hub.args.range_set)
        for (const std::string& range : kn::select::StepRangesNotTaken(hub.args.range_set))
            lost.push_back("Range cannot be used:\r" + range);
    for (const std::string& text : lost)
        if (Unattended())
            x_log(hub.def.task_id, text.c_str());
        else
            xw_wr_message(hub.window, MessageKind::Warning, text.c_str());
    return lost.empty();
}

void RunUnattended(HubState& hub)
{
    xm_step_def step;
    xm_get_step(hub.def.task_id, &step);
    if (!hub.dateLabel.empty()) {
        hub.date = step.date;
        for (int d = 0; d < hub.count; ++d)
            hub.def.destinations[d]->date = step.date;
    }
    if (!SelectionAsRecorded(hub) || (hub.printers && !OpenUnattended(hub))) {
        x_log(hub.def.task_id, "The printout could not be started");
        if (knTask* task = TaskOf(hub.def.task_id))
            task->SetStatus(knTask::Unsuccessful);
        return;
    }
    PrintReport(hub.def.print_fn, hub.args);
}

void EndSelection(HubState& hub)
{
    if (hub.args.condition_set) {
        xc_term_conditions(hub.args.condition_set);
        hub.args.condition_set = 0;
    }
    if (hub.args.range_set) {
        xr_term_ranges(hub.args.range_set);
        hub.args.range_set = 0;
    }
}

} // namespace

HubState* StateOf(short window)
{
    const auto found = Runs().find(window);
    return found == Runs().end() ? nullptr : found->second;
}

bool RecordingOrChanging()
{
    return xm_get_status() == knApplication::RecordingStep || xm_get_status() == knApplication::ChangingStep;
}

bool Unattended()
{
    return kn::print::Unattended();
}

bool MayRunInBackground(const HubState& hub)
{
    const knTask* task = TaskOf(hub.def.task_id);
    return task && task->AllowBackground();
}

void EndHub(HubState& hub)
{
    if (hub.ended)
        return;
    hub.ended = true;
    if (hub.printers) {
        for (short& job : hub.args.jobs)
            if (job != 0 && xp_job_exists(job))
                xp_cls_printer(std::exchange(job, 0));
        hub.printers = false;
    }
    EndSelection(hub);
    const bool keepsWindow =
        hub.lastKind == kn::print::Destination::Preview && hub.stage != Stage::Cancelled && hub.def.keep_hub;
    if (hub.window != 0 && !keepsWindow) {
        Runs().erase(hub.window);
        xw_cls_window(std::exchange(hub.window, 0));
    }
}

void FinishRun(HubState* hub)
{
    if (hub->window != 0) {
        Runs().erase(hub->window);
        xw_cls_window(std::exchange(hub->window, 0));
    }
    const xh_end_fn end = hub->def.end_fn;
    const intptr_t user = hub->def.user_data;
    delete hub;
    if (end)
        end(user);
}

void RegisterWindow(HubState& hub)
{
    Runs()[hub.window] = &hub;
}

} // namespace kn::print::hub

using namespace kn::print::hub;
using kn::TaskOf;

short xh_process_hub(xh_hub_def* def)
{
    using kn::print::Destination;
    const bool unattended = Unattended();
    if (!unattended)
        xw_start_wait("");
    if (!def->print_fn)
        kn::Fatal(kn::print::Fault::NoPrintFunction);
    if (def->panel[0] != 0 && !def->message_fn)
        kn::Fatal(kn::print::Fault::NoMessageFunction);

    auto* hub = new HubState;
    Copy(*hub, *def);
    if (!unattended && xw_num_windows(def->task_id) == 0) {
        hub->subtitle = hub->title;
        const knTask* task = TaskOf(def->task_id);
        hub->title = task ? std::string(task->Name()) : hub->title;
    }
    if (xm_get_status() == knApplication::ChangingStep) {
        xm_step_def step;
        xm_get_step(def->task_id, &step);
        hub->optionsChanged = step.print_options_set != 0;
        hub->printerChanged = step.printer_changed != 0;
        if (!hub->dateLabel.empty())
            hub->date = step.ask_date ? x_date_type{} : step.date;
    } else if (!hub->dateLabel.empty() && hub->printers) {
        hub->date = def->destinations[0]->date;
        if (hub->date.month == 0)
            xd_get_date(&hub->date);
    }
    if (RecordingOrChanging() && (hub->ranges || hub->conditions))
        RecordSelectionSetUp(*hub);
    SetUpConditions(*hub);
    SetUpRanges(*hub);
    MakeJobs(*hub);

    if (unattended) {
        RunUnattended(*hub);
        EndHub(*hub);
        FinishRun(hub);
        return 0;
    }
    hub->window = OpenHubWindow(*hub);
    RegisterWindow(*hub);
    xw_refresh();
    xw_stop_wait();
    if (xm_get_status() == knApplication::ChangingStep)
        SelectionAsRecorded(*hub);
    if (!def->start_at_once || RecordingOrChanging())
        return hub->window;
    switch (StartPrinting(*hub)) {
    case Started::Ended: return 0;
    case Started::Failed:
        if (knTask* task = TaskOf(def->task_id))
            task->SetStatus(knTask::Unsuccessful);
        EndHub(*hub);
        FinishRun(hub);
        return 0;
    default: return hub->window;
    }
}
