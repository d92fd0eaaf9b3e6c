// Beginning and ending documents and pages, and what goes to the printer without them.

#include "print/device.h"

#include "platform/gui/drawing/internal/spooler.h"
#include "platform/sys/files.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/messages.h"
#include "print/report.h"
#include "screen/message_box.h"

using namespace kn;
using namespace kn::print;

namespace {

std::string OutputFileOf(const xp_job_def& job)
{
    return job.kind == Destination::DeviceFile ? job.file_name : std::string();
}

void FinishDevicePage(Device& device)
{
    device.finished.push_back(std::exchange(device.page, {}));
}

void EndPage(xp_job_def& job)
{
    if (job.ToFile()) {
        xp_text_page_end(job, true);
    } else if (job.ToPreview()) {
        xp_preview_page_end(job, !xp_last_page_of_range(job), true);
    } else if (job.device) {
        FinishDevicePage(*job.device);
        xp_select_job_font(job, xp_job_default_font(job));
    }
}

} // namespace

short xp_begin_document(xp_job_def& job, short mark_page_setup)
{
    if (!job.ToFile() && !job.device)
        return 0;
    if (mark_page_setup && job.Records())
        CheckWritten(job, xp_pf_put_page_setup(job.print_file.get()));

    job.margins = EffectiveMargins(job.margins, job.paper);
    ResetPositions(job);
    if (!job.ToFile()) {
        xp_move_to_position(job);
        PrepareFonts(job);
        if (job.ToPreview()) {
            job.preview.first_font = job.fonts[JobStyle::Plain];
            job.preview.first_printer = job.printer;
        }
    }
    if (mark_page_setup) {
        xp_settle_font_scaling(job);
        job.page_number = 1;
    } else {
        job.line_pitch = 0;
    }
    ComputePageGeometry(job);
    job.page_state = PageState::Open;
    return 1;
}

void xp_next_page(xp_job_def& job)
{
    if (xp_page_in_range(job))
        EndPage(job);
    if (job.page_state == PageState::NewPageDue)
        job.page_state = PageState::Open;
    ++job.page_number;
    ResetPositions(job);
    if (!job.Records())
        xp_move_to_position(job);
}

short xp_end_device_document(xp_job_def& job)
{
    if (!job.device || !job.ToPrinter())
        return 1;
    Device& device = *job.device;
    if (!device.page.IsBlank())
        FinishDevicePage(device);
    if (PrintPages(device.printer, device.mode, {job.title, OutputFileOf(job)},
                   std::exchange(device.finished, {})))
        return 1;
    job.status = JobStatus::Failed;
    ReportPrinterFailure();
    return 0;
}

short xp_pass_through(const Device& device, const char* file_name, std::string_view output)
{
    const File file(file_name, GENERIC_READ, FILE_SHARE_READ);
    const std::optional<Bytes> bytes = file ? file.ReadAll() : std::nullopt;
    return bytes && PrintRaw(device.printer, {file_name, std::string(output)}, AsText(*bytes));
}

short xp_print_device_file(short number, const char* file_name)
{
    const LockedJob job(number);
    if (!job->Ok() || !job->device || !job->ToPrinter())
        return xp_show_message(0, MessageKind::Warning, "Printer not available!");
    if (!xp_pass_through(*job->device, file_name, OutputFileOf(*job)))
        return xp_show_message(0, MessageKind::Warning,
                               "The selected printer may not support\rdirect printing of device files.");
    job->page_state = PageState::Open;
    return 1;
}

void xp_print_alignment_line(short number)
{
    constexpr std::string_view kMark = "**";
    std::optional<Printer> printer;
    std::string line(kMark);
    {
        const LockedJob job(number);
        xp_complete_printer_id(&job->printer);
        if (job->printer.port.empty())
            return;
        printer = FindPrinter(job->printer.device);
        line.append(std::max<int>(job->columns - 2 * std::ssize(kMark), 0), ' ').append(kMark).append("\r");
    }
    if (!printer || !PrintRaw(*printer, {"Alignment"}, line))
        Warn("Make sure the correct printer port is\rspecified for the selected printer and\r"
             "try alignment again.");
}
