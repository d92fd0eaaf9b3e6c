// Opening a job's printer, and learning its page.

#include "print/device.h"

#include "base/log.h"
#include "print/jobs.h"
#include "print/report.h"

using namespace kn::print;

namespace {

// A wide carriage cannot use all of the width that it reports.
constexpr int kWideCarriage = 13500;
constexpr int kWideCarriageLoss = 400;

short ToLength(int units)
{
    return static_cast<short>(std::clamp(units, 0, int{INT16_MAX}));
}

int MillimetresToUnits(int millimetres)
{
    return MulDiv(10000, millimetres, 254);
}

void PutJobIntoDeviceMode(xp_job_def& job)
{
    DEVMODE& mode = *job.printer.mode;
    const bool landscape = job.options & PrintOption::Landscape;
    // The draft is the printer fonts' own: a mode that printed one keeps it no longer than they are chosen.
    if (job.printer_fonts)
        mode.dmPrintQuality = DMRES_DRAFT;
    else if (mode.dmPrintQuality == DMRES_DRAFT)
        mode.dmPrintQuality = 0;
    mode.dmCopies = std::max<short>(job.copies, 1);
    if (landscape)
        mode.dmOrientation = DMORIENT_LANDSCAPE;
    if (job.options & PrintOption::OwnPageSize) {
        mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        const Sheet own = OwnSheet(job);
        xp_set_paper_size(&job.printer, own.height, own.width, landscape);
    }
}

bool Open(xp_job_def& job)
{
    xp_complete_printer_id(&job.printer);
    xp_document_properties(&job.printer, PropertiesMode::Default);
    const std::optional<Printer> printer = FindPrinter(job.printer.device);
    if (!printer || !job.printer.mode)
        return false;
    PutJobIntoDeviceMode(job);
    job.device = std::make_unique<Device>(Device{*printer, MergeDeviceMode(*printer, *job.printer.mode)});
    xp_read_page_metrics(job);
    return true;
}

} // namespace

void xp_open_printer_dc(xp_job_def& job, short retry)
{
    if (Open(job) || !retry)
        return;
    x_log(0, "Unable to use original print info");
    job.printer.device.clear();
    Open(job);
}

short xp_open_printer_ic(xp_job_def& job)
{
    xp_open_printer_dc(job, true);
    if (!job.device)
        x_log(0, "Info printer open failure.");
    return job.device != nullptr;
}

short xp_open_device(xp_job_def& job)
{
    xp_discard_printer_context(job.number);
    xp_discard_printer_context(0);
    xp_open_printer_dc(job, true);
    return job.device && (!job.ToPreview() || xp_start_preview_page(job));
}

void xp_delete_printer_dc(xp_job_def& job)
{
    if (job.device && job.ToPreview())
        xp_preview_page_end(job, false, true);
    job.device.reset();
}

void xp_read_page_metrics(xp_job_def& job)
{
    if (!job.device)
        return;
    const PageMetrics metrics = GetPageMetrics(job.device->printer, job.device->mode);
    int printableWidth = MillimetresToUnits(metrics.printableMillimetres.cx);
    if (printableWidth > kWideCarriage)
        printableWidth -= kWideCarriageLoss;
    const int printableHeight = MillimetresToUnits(metrics.printableMillimetres.cy);

    Sheet& paper = job.paper;
    paper.width = ToLength(DotsToUnits(metrics.paper.cx));
    paper.height = ToLength(DotsToUnits(metrics.paper.cy));
    paper.strips.left = ToLength(DotsToUnits(metrics.printableOffset.x));
    paper.strips.top = ToLength(DotsToUnits(metrics.printableOffset.y));
    paper.strips.right = ToLength(paper.width - paper.strips.left - printableWidth);
    paper.strips.bottom = ToLength(paper.height - paper.strips.top - printableHeight);
    paper.landscape = job.device->mode.dmOrientation == DMORIENT_LANDSCAPE;
    SetStartingPositions(job);

    if (job.ToPreview() || job.device->printer.colour)
        job.printer.flags |= kPrintsColour;
}

short xp_printer_name(xp_job_def& job, std::string* name)
{
    if (job.printer.device.empty())
        xp_complete_printer_id(&job.printer);
    *name = job.printer.device.empty() ? "No Printers" : job.printer.device;
    return !job.printer.device.empty();
}
