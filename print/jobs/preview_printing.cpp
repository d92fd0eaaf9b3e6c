// The preview's own commands on what it shows: Delete of a previewed print file, and Print and Quick Print,
// which hand the report to a background process.

#include "appframe/application.h"
#include "appframe/command.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/path.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "print/files.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/jobs/detail/preview_window.h"
#include "print/messages.h"
#include "print/report.h"
#include "screen/buttons.h"
#include "screen/message_box.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::print;
using namespace kn::print::detail;

namespace {

constexpr unsigned short kPrintAction = 1210, kQuickPrintAction = 1220;

} // namespace

// The worker may be replaying the file: it is stopped and joined before the file is closed.
void PreviewWindow::Delete()
{
    std::string name;
    {
        const LockedJob job(Job());
        if (!job->preview.deletable)
            return;
        name = job->preview.deletable->name;
    }
    if (xw_wr_message(Frame(), MessageKind::YesNo,
                      "Are you sure you want move the file to the recycle bin?") != Answer::Yes)
        return;
    xp_job_def* job = xp_lock_job(Job(), 0);
    xp_unlock_job(job, 0);
    xp_stop_preview_worker(job->number);
    std::unique_ptr<PreviewFile> file;
    {
        const LockedJob locked(Job());
        file = std::move(locked->preview.deletable);
    }
    if (file && file->record)
        xp_close_print_file(file->record);
    if (x_delete_file(name.c_str()) || x_io_status() == IoStatus::NotFound)
        return xp_end_preview_job(job);
    // Another program holds it, or the folder may not be changed: the file stays, and so does its Delete.
    x_io_error(name.c_str());
    if (file) {
        file->record = nullptr;
        LockedJob(Job())->preview.deletable = std::move(file);
    }
}

void PreviewWindow::BindPrinting(bool bind)
{
    knApplication* application = KNGetApplication();
    if (!application)
        return;
    const short job = Job();
    for (const auto& [id, ask] : {std::pair{kPrintAction, true}, std::pair{kQuickPrintAction, false}}) {
        knAction* action = application->FindAction(id);
        if (!action)
            continue;
        if (!bind) {
            action->ClearCallbacks();
            continue;
        }
        action->SetInvokeCallback([job, ask] {
            if (xp_job_exists(job))
                if (FramePlacement* placement = PlacementOf(LockedJob(job)->preview.window))
                    PreviewWindow(*placement).Print(ask);
        });
        action->SetEnabledCallback([] { return true; });
    }
}

void PreviewWindow::EndPreview()
{
    xp_job_def* job = xp_lock_job(Job(), 0);
    xp_unlock_job(job, 0);
    xp_end_preview_job(job);
}

// A background process prints what the preview shows, on the printer that the user chooses. The worker is
// let finish first: its sets and its job are the ones that the step records.
void PreviewWindow::Print(bool ask)
{
    xp_join_preview_worker(Job());
    const LockedJob preview(Job());
    // The preview is what the user prints from, even where the report chose it as where to print: then the
    // preferences choose, as they do for a recorded step.
    short kind = xh_hub_default_kind(preview->preview.hub_window);
    if (kind == Destination::Preview)
        kind = Destination::NotChosen;
    xp_setup_def setup{.task = preview->task,
                       .page_length = preview->page_length,
                       .page_width = preview->page_width,
                       // Those the preview's pages began in: the background process prints them all again.
                       .columns = preview->StartColumns(),
                       .top_margin = preview->margins.top,
                       .bottom_margin = preview->margins.bottom,
                       .left_margin = preview->margins.left,
                       .right_margin = preview->margins.right,
                       // The copies that Printer Setup gave the printout before it was previewed.
                       .copies = preview->copies,
                       .no_headings = preview->headings.none,
                       .no_blank_line = preview->headings.no_blank_line,
                       .no_page_number = preview->headings.no_page_number,
                       .report_margins = preview->report_margins,
                       // The headings' date, time and files and the cover page as the preview shows them,
                       // not as the preferences would have them.
                       .options = PrintOption::Given | xp_get_preferences(preview->number),
                       .range_set = preview->range_set,
                       .condition_set = preview->condition_set,
                       .kind = kind};
    CopyText(setup.title, preview->title);
    CopyText(setup.subtitle, preview->subtitle);
    setup.date = preview->date;
    const short number = xp_init_printer(&setup);
    {
        const LockedJob job(number);
        job->from_page = preview->from_page;
        job->to_page = preview->to_page;
        job->printer_fonts = preview->printer_fonts;
        job->options = preview->options;
        job->headings.no_date = preview->headings.no_date;
        job->headings.no_application_name = preview->headings.no_application_name;
        // The margins that the preview shows, which Page Setup may have given it: without report margins
        // the set-up would have taken the preferences' instead.
        job->margins = preview->margins;
        // The printer and its mode that Printer Setup gave the preview: the pages shown are of its paper,
        // turned as it was.
        job->printer = preview->preview.first_printer;
        // The font that the preview's pages began in, which the hub's Printer Setup may have chosen.
        if (xp_font_spec font{}; xpf_font_get_spec(preview->preview.first_font, &font))
            xp_take_default_font(*job, font);
    }
    if (ask && !xp_printer_setup(*LockedJob(number), "Print")) {
        xp_cls_printer(number);
        return;
    }
    knTask* task = KNGetApplication() ? KNGetApplication()->FindTask(preview->task) : nullptr;
    CString message = "The report cannot be printed in the background.";
    bool started = false;
    if (task) {
        // The run's background step is open still: the preview only kept the task in the foreground.
        // Without a macro, the step may be another task's run's, which kept this one from the background
        // and which this preview then leaves as it is.
        const bool ownStep = task->OwnsBackgroundStep() || xm_get_status() != knApplication::NoMacro;
        task->SetAllowBackground(true);
        // The new job is the first printer of the step, whatever the preview's run numbered before. The
        // task's own choices stay in the step beside the printers' device modes: the background process
        // reads them, and so does the next print from this preview.
        if (ownStep)
            xm_restart_step_printers();
        started = xh_record_background_step(preview->preview.hub_window, &setup) &&
                  task->StartBackgroundProcess(message);
        if (!started && task->Status() == knTask::Running)
            task->SetStatus(knTask::Unsuccessful);
        if (ownStep) {
            xm_restart_step_printers();
            xp_record_device_mode(*preview, 1);
        }
        task->SetAllowBackground(false);
        task->SetStatus(knTask::Running);
    }
    if (!started && xp_job_exists(number))
        xp_cls_printer(number);
    Repaint();
    if (started)
        xw_wr_message(0, ask ? MessageKind::StatusLine : MessageKind::Information, message);
    else
        xw_wr_message(0, MessageKind::Error, message);
}
