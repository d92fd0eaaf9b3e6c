#include "print/jobs.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/path.h"
#include "platform/gui/internal/display.h"
#include "print/files.h"
#include "print/fonts.h"
#include "print/messages.h"
#include "screen/window.h"

#include <thread>

using namespace kn;
using namespace kn::print;

namespace {

// Apart from the jobs, because a worker may free its own. Never destroyed: an abort does not wait for them.
std::thread& WorkerOf(short job)
{
    static auto& workers = *new std::array<std::thread, kMaxJobs + 1>;
    return workers.at(job);
}

void JoinWorker(short job)
{
    if (WorkerOf(job).joinable())
        WorkerOf(job).join();
}

void LeaveHub(short hubWindow, short taskId, bool keepHub)
{
    if (keepHub)
        return xh_restore_after_preview(hubWindow);
    knTask* task = KNGetApplication() ? KNGetApplication()->FindTask(taskId) : nullptr;
    if (task && task->AllowMacro()) {
        task->SetAllowBackground(true);
        task->TermBackground();
    }
    xh_end_hub(hubWindow);
}

} // namespace

void xp_start_preview_job(short number, void (*end_callback)(intptr_t), intptr_t argument, short keep_hub)
{
    JoinWorker(number);
    const LockedJob job(number);
    job->preview.keep_hub = keep_hub;
    job->preview.end_callback = end_callback;
    job->preview.end_argument = argument;
    job->preview.closing = false;
    xp_preview_show(*job);
}

void xp_start_preview_thread(short job, std::function<void()> print)
{
    gui::StartGraphics();
    JoinWorker(job);
    WorkerOf(job) = std::thread([job, print = std::move(print)] {
        xp_add_preview_thread(job);
        print();
    });
}

void xp_join_preview_worker(short job)
{
    JoinWorker(job);
}

void xp_stop_preview_worker(short number)
{
    if (xp_job_exists(number)) {
        const LockedJob job(number);
        job->preview.closing = true;
        job->status = JobStatus::Aborted;
    }
    JoinWorker(number);
}

void xp_add_preview_thread(short job)
{
    xp_add_job_thread(*LockedJob(job));
}

void xp_end_preview_job(xp_job_def* job)
{
    // The worker, and the hub too, may free the job: take what is needed first.
    const short number = job->number, task = job->task;
    const short window = job->preview.window, hubWindow = job->preview.hub_window;
    const bool keepHub = job->preview.keep_hub;
    const auto endCallback = job->preview.end_callback;
    const intptr_t endArgument = job->preview.end_argument;

    job->preview.closing = true;
    job->status = JobStatus::Aborted;
    JoinWorker(number);

    if (window != 0) {
        if (hubWindow != 0)
            xw_send_message(hubWindow, PreviewEvent::RunEnded);
        xw_cls_window(window);
    }
    if (xp_job_exists(number)) {
        const LockedJob ended(number);
        ended->preview.window = 0;
        xp_preview_discard(*ended);
    }
    if (hubWindow != 0)
        LeaveHub(hubWindow, task, keepHub);
    if (!keepHub)
        xp_free_job(number);
    if (endCallback)
        endCallback(endArgument);
}

void xp_close_all_printers()
{
    for (short number = 1; number <= kMaxJobs; ++number) {
        // An abort may have struck while either thread held the job's lock: waiting could last for ever.
        if (x_aborting() && WorkerOf(number).joinable())
            continue;
        if (xp_job_exists(number)) {
            const LockedJob job(number);
            job->preview.closing = job->ToPreview();
            job->status = JobStatus::Aborted;
            // The footings still end its page, which turns the status back.
            if (job->print_file)
                job->print_file->cut_short = true;
        }
        JoinWorker(number);
        if (xp_job_exists(number))
            xp_cls_printer(number);
        xp_free_job(number);
    }
}

short xp_start_preview_page(xp_job_def& job)
{
    job.device->page = {};
    job.preview.drawing = TempName();
    return 1;
}

short xp_close_preview_page(xp_job_def& job)
{
    const std::string name = std::exchange(job.preview.drawing, {});
    if (name.empty() || !job.device)
        return 1;
    const RecordedPage page = std::exchange(job.device->page, {});
    // A page of the company's printout, for the preview window alone.
    File file(name, GENERIC_WRITE, kShareNone, CREATE_NEW, Audience::Owner);
    if (file && file.Write(page.Records()) && file.Close()) {
        job.preview.pages.push_back(name);
        return 1;
    }
    file = {};
    DeleteFile(name);
    x_log(0, "Couldn't close the meta file!");
    return 0;
}

void xp_preview_page_end(xp_job_def& job, short start_next, short report_failure)
{
    if (job.preview.drawing.empty())
        return;
    // A page that ends with the document, and has nothing on it, is no page.
    if (!start_next && job.device->page.IsBlank())
        return job.preview.drawing.clear();
    if (!xp_close_preview_page(job)) {
        short ok = JobStatus::Ok;
        job.status.compare_exchange_strong(ok, JobStatus::Failed);
        if (report_failure)
            Warn("Preview could not create its temporary files.");
        return;
    }
    if (job.preview.window != 0 && !std::exchange(job.preview.news_posted, true))
        xw_post_message(job.preview.window, PreviewEvent::PageReady, job.page_number,
                        job.preview.view.page + 1 >= job.preview.pages.size());
    if (start_next && xp_start_preview_page(job))
        xp_select_job_font(job, xp_job_default_font(job));
}

void xp_preview_discard(xp_job_def& job)
{
    for (const std::string& page : std::exchange(job.preview.pages, {}))
        DeleteFile(page);
    job.preview.view.page = 0;
    job.preview.drawing.clear();
    job.preview.deletable.reset();
}
