#include "print/device.h"

#include "print/fonts.h"
#include "print/jobs.h"
#include "print/report.h"

using namespace kn::print;

namespace {

std::unique_ptr<xp_job_def>& ContextOf(short job)
{
    // Not a kn::HandleTable: the contexts lie under the numbers that the table of jobs gives out.
    static std::array<std::unique_ptr<xp_job_def>, kMaxJobs> ofJobs;
    thread_local std::unique_ptr<xp_job_def> ofDefaultPrinter;
    return job == 0 ? ofDefaultPrinter : ofJobs[job - 1];
}

void TakeSettings(xp_job_def& context, const xp_job_def& job)
{
    context.number = job.number;
    context.printer = job.printer;
    context.fonts[0] = job.fonts[0];
    context.point_size = job.point_size;
    context.scaling = job.scaling;
    context.line_pitch = job.line_pitch;
    context.columns = job.columns;
    context.report_margins = job.report_margins;
    context.page_length = job.page_length;
    context.page_width = job.page_width;
    context.margins = job.margins;
    context.options = job.options;
    context.printer_fonts = job.printer_fonts;
    context.fixed_pitch_only = job.fixed_pitch_only;
}

std::unique_ptr<xp_job_def> MakeContext(const xp_job_def* job)
{
    auto context = std::make_unique<xp_job_def>();
    context->kind = Destination::Printer;
    if (job)
        TakeSettings(*context, *job);
    if (!xp_open_printer_ic(*context))
        return nullptr;
    ResetPositions(*context);
    PrepareFonts(*context);
    return context;
}

} // namespace

xp_job_def* xp_printer_context(xp_job_def* job)
{
    std::unique_ptr<xp_job_def>& context = ContextOf(job ? job->number : short{0});
    if (job && job != context.get()) {
        xp_discard_printer_context(0);
        if (!xp_printer_id_complete(&job->printer))
            xp_complete_printer_id(&job->printer);
        if (context && context->printer.device != job->printer.device)
            context.reset();
    }
    if (!context) {
        context = MakeContext(job);
        // When the job's printer is gone, both go on with the one that took its place.
        if (job && context && context->printer.device != job->printer.device)
            job->printer = context->printer;
    }
    return context.get();
}

short xp_has_printer_context(short job)
{
    return job >= 0 && job <= kMaxJobs && ContextOf(job);
}

void xp_discard_printer_context(short job)
{
    if (xp_has_printer_context(job))
        ContextOf(job).reset();
}

xp_job_def* kn::print::JobWithDevice(xp_job_def& job)
{
    return job.device ? &job : xp_printer_context(&job);
}

void xp_terminate()
{
    for (short job = 0; job <= kMaxJobs; ++job)
        xp_discard_printer_context(job);
    FreeFontTable();
}
