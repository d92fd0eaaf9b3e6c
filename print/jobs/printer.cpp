// The life of a job: made, opened, reset and closed.

#include "print/jobs.h"

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "base/preferences.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/processes.h"
#include "print/device.h"
#include "print/fonts.h"
#include "print/messages.h"
#include "print/report.h"
#include "print/report/detail/pages.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr short kDefaultColumns = 80;

bool NeedsFileName(short kind)
{
    return kind == Destination::PrintFile || kind == Destination::TextFile || kind == Destination::DeviceFile;
}

void TakeColumns(xp_job_def& job, xp_setup_def& setup)
{
    if (setup.columns == 0)
        setup.columns = kDefaultColumns;
    job.columns = setup.columns;
    job.report_margins = setup.report_margins;
    if (setup.page_length != 0)
        job.page_length = setup.page_length;
}

short NewJob(xp_setup_def& setup)
{
    xp_job_def* job = nullptr;
    setup.job = xp_new_job(&job);
    job->task = setup.task;
    TakeColumns(*job, setup);
    xp_unlock_job(job, 1);
    return setup.job;
}

void TakeDestination(xp_job_def& job, const xp_setup_def& setup)
{
    job.kind = setup.kind;
    if (setup.kind != Destination::NotChosen)
        job.file_name = TextOf(setup.file_name);
    else
        job.kind = PreferenceFlag(PrefStore::User, "General", "File Default") ? Destination::PrintFile
                                                                              : Destination::Printer;
    if (const auto redirected = GetEnvironmentVariable("KNPRINTER");
        redirected && job.kind == Destination::Printer) {
        job.kind = Destination::TextFile;
        job.file_name = *redirected;
    }
}

void AskForFile(xp_job_def& job)
{
    const std::string title = "Print File Selection - " + job.title;
    xp_choose_info choice{.kind = job.kind, .title = job.title.empty() ? nullptr : title.c_str()};
    if (xp_choose_file(&choice)) {
        job.file_name = TextOf(choice.file_name);
        job.kind = choice.kind;
    } else {
        job.status = JobStatus::Failed;
    }
}

bool Open(xp_job_def& job, const xp_setup_def& setup, bool full)
{
    if (job.print_file || (job.ToPrinter() && job.page_state != PageState::NoDocument))
        xp_end_document(job);
    job.line_pitch = xp_line_pitch_from_size(job.point_size);
    xp_apply_setup(job, setup, full, false);
    if (job.status == JobStatus::Failed || !xp_open_destination(job)) {
        job.status = JobStatus::Failed;
        return false;
    }
    ComputePageGeometry(job);
    job.line = job.top_lines;
    return job.Ok();
}

short OpenDirectly(xp_setup_def& setup)
{
    const short number = NewJob(setup);
    {
        const LockedJob job(number);
        job->opened_directly = true;
        job->kind = setup.kind;
        if (NeedsFileName(setup.kind))
            job->file_name = TextOf(setup.file_name);
        if (Open(*job, setup, true))
            return number;
    }
    xp_free_job(number);
    return setup.job = 0;
}

void PrintThatThereIsNothing(xp_job_def& job)
{
    constexpr short kColumnsOfNotice = 40;
    x_log(job.task, "No information to print");
    job.cover_page = true;
    xp_put_buffer(job.number, "Nothing to print for this report.", Spacing::HalfWidth, kColumnsOfNotice);
    xp_wr_line(job.number, 1, false, false);
}

// Pages asked for past the report's last page: the report printed, but none of it was written.
bool NoneInRange(const xp_job_def& job)
{
    return job.from_page > 0 && job.to_page > 0 && job.page_number < job.from_page &&
           job.page_state != PageState::NoDocument;
}

void FinishLastPage(xp_job_def& job)
{
    if (job.ToPreview()) {
        // The footings may carry the last page over onto one that was asked for.
        const bool finished = job.page_number > 0 && job.Ok();
        if (finished)
            FinishPage(job);
        if (finished && !NoneInRange(job))
            return;
        const bool printed = job.Ok() ? job.page_state != PageState::NoDocument && !NoneInRange(job)
                                      : job.status == JobStatus::PastLastPage;
        if (!printed && job.preview.window != 0 && !job.preview.closing)
            xw_post_message(job.preview.window, PreviewEvent::RunEnded);
        return;
    }
    const bool noneInRange = NoneInRange(job);
    const bool opened = job.print_file || job.device;
    if (opened && (job.page_state == PageState::NoDocument || noneInRange) && base::InBackground() &&
        !job.opened_directly) {
        if (noneInRange) {
            // The page in hand ends unwritten; the cover page tells the pages asked for, unless the report
            // began with it, and the notice follows on a page of its own.
            job.page_number = 0;
            job.page_state = PageState::NewPageDue;
            job.due_page_in_range = false;
            if (!job.cover_page)
                xp_cover_page(job, false);
            job.from_page = job.to_page = 0;
        }
        PrintThatThereIsNothing(job);
    }
    // A page that a reset has finished is not finished twice.
    if (job.page_state == PageState::Open)
        FinishPage(job);
}

void Finish(xp_job_def& job)
{
    FinishLastPage(job);
    xp_end_document(job);
    job.headings.lines.reset();
    job.lines = job.saved_lines = {};
    job.cover_lines.clear();
    if (job.setup_window != 0)
        xw_cls_window(std::exchange(job.setup_window, 0));
}

// Answers whether the job is to be freed.
bool Close(xp_job_def& job)
{
    const knTask* task =
        job.task != 0 && KNGetApplication() ? KNGetApplication()->FindTask(job.task) : nullptr;
    const knTask::StatusType taskStatus = task ? task->Status() : knTask::Idle;
    const bool recording =
        xm_get_status() == knApplication::RecordingStep || xm_get_status() == knApplication::ChangingStep;

    if (!job.opened_directly && taskStatus == knTask::Running && (task->AllowBackground() || recording))
        xp_record_printer(job);
    // A destination that was never opened printed nothing, and its failure was the user's to mend.
    const bool opened = job.print_file || job.page_state != PageState::NoDocument;
    if (!recording)
        Finish(job);
    // A printout that could not be written is no success, though its report went on to the end.
    if (opened && job.status == JobStatus::Failed && taskStatus == knTask::Running)
        if (knTask* running = TaskOf(job.task))
            running->SetStatus(knTask::Unsuccessful);
    job.done_with_hub = !job.preview.keep_hub;
    // A worker leaves the job to the primary thread, which is still showing it.
    return !job.ToPreview() ||
           (!job.preview.keep_hub && taskStatus == knTask::Cancelled && base::OnPrimaryThread());
}

void ForgetWorker(xp_job_def& job)
{
    const std::lock_guard lock(job.mutex);
    std::ranges::replace_if(
        job.threads.begin() + 1, job.threads.end(), [](DWORD id) { return id == GetCurrentThreadId(); },
        JobThread{}, &JobThread::id);
}

} // namespace

short xp_init_printer(xp_setup_def* setup)
{
    const LockedJob job(NewJob(*setup));
    job->range_set = setup->range_set;
    job->condition_set = setup->condition_set;
    if (Unattended() || xm_get_status() == knApplication::ChangingStep) {
        xp_replay_printer(*job, setup);
    } else {
        TakeDestination(*job, *setup);
        job->line_pitch = xp_line_pitch_from_size(job->point_size);
        xp_apply_setup(*job, *setup, true, false);
    }
    return job->number;
}

short xp_open_printer(xp_setup_def* setup)
{
    if (setup->job == 0)
        return OpenDirectly(*setup);
    const LockedJob job(setup->job);
    job->status = JobStatus::Ok;
    if (NeedsFileName(job->kind) && job->file_name.empty())
        AskForFile(*job);
    return job->Ok() && Open(*job, *setup, false) ? job->number : short{0};
}

short xp_open_destination(xp_job_def& job)
{
    if (!job.ToFile())
        return xp_check_printer(job) && xp_check_printable_area(job);
    auto file = std::make_unique<xp_print_file_def>();
    xp_init_print_file(file.get(), job);
    if (!xp_open_print_file(file.get(), job.file_name.c_str(), PrintFileMode::Write))
        return 0;
    job.print_file = std::move(file);
    return 1;
}

short xp_check_printer(xp_job_def& job)
{
    xp_delete_printer_dc(job);
    if (xp_open_device(job))
        return 1;
    xp_delete_printer_dc(job);
    ReportPrinterFailure();
    return 0;
}

void xp_set_job_kind(short job, short kind)
{
    LockedJob(job)->kind = kind;
}

short xp_select_printer(short number, short kind)
{
    const LockedJob job(number);
    job->status = JobStatus::Ok;
    if (kind != Destination::NotChosen) {
        job->kind = kind;
        return 1;
    }
    const auto before = std::pair(job->kind, job->file_name);
    const short result = xp_printer_setup(*job, nullptr);
    if (result && !job->Ok())
        std::tie(job->kind, job->file_name) = before;
    return result;
}

short xp_reset_printer(short number, xp_setup_def* setup)
{
    const LockedJob job(number);
    if (job->page_number > 0)
        FinishPage(*job);
    if (job->page_state == PageState::Open) {
        job->due_page_in_range = xp_page_in_range(*job);
        job->page_state = PageState::NewPageDue;
    }
    if (!job->Ok())
        return job->status;
    TakeColumns(*job, *setup);
    xp_apply_setup(*job, *setup, true, true);
    // The replay must scale the new section as the report did.
    if (job->Records())
        CheckWritten(*job, xp_pf_put_columns(job->print_file.get(), job->columns));
    return job->status;
}

void xp_end_document(xp_job_def& job)
{
    if (job.print_file)
        xp_text_end(job);
    else if (job.page_state != PageState::NoDocument)
        xp_end_device_document(job);
    xp_release_device_fonts(job);
    xp_delete_printer_dc(job);
    if (!job.ToPreview() || !job.preview.keep_hub) {
        job.fonts = {};
        job.printer = {};
    } else if (xp_font_spec first{}; xpf_font_get_spec(job.preview.first_font, &first)) {
        // The kept hub's next printout begins as this one did, not in a font that the report changed to.
        xp_take_default_font(job, first);
    }
    job.page_state = PageState::NoDocument;
    if (!job.ToPreview())
        xp_discard_printer_context(job.number);
}

short xp_cls_printer(short number)
{
    const bool done = Close(*LockedJob(number));
    if (done)
        xp_free_job(number);
    else
        ForgetWorker(*xp_lock_job(number, 0));
    return 0;
}

short xp_status(short job)
{
    return LockedJob(job)->status;
}

void xp_get_setup_def() {}
