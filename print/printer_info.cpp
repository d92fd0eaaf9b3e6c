/*
 * Takes a snapshot of a job's printer, pages and default font, which stays as it was until
 * RefreshValues reads the job again.
 */
#include "print/printer_info.h"

#include "print/device.h"
#include "print/fonts.h"
#include "print/jobs.h"

knPrinterInfo::knPrinterInfo(short job) : printer_(job)
{
    RefreshValues();
}

knPrinterInfo::~knPrinterInfo()
{
    Free();
}

void knPrinterInfo::Free()
{
    // The pointers become null, so a second Free does no harm and a refresh that finds no font
    // leaves null.
    delete std::exchange(mode_, nullptr);
    delete std::exchange(font_, nullptr);
}

DEVMODE* knPrinterInfo::Copy(const DEVMODE* mode)
{
    return mode ? new DEVMODE(*mode) : nullptr;
}

LOGFONT* knPrinterInfo::Copy(const LOGFONT* font)
{
    return font ? new LOGFONT(*font) : nullptr;
}

void knPrinterInfo::RefreshValues()
{
    Free();
    page_ = {};
    xp_get_def(printer_, &page_);

    const kn::print::LockedJob job(printer_);
    driver_ = CString(job->printer.driver);
    name_ = CString(job->printer.device);
    connection_ = CString(job->printer.port);
    startingPage_ = job->from_page;
    endingPage_ = job->to_page;
    mode_ = job->printer.mode ? Copy(&*job->printer.mode) : nullptr;

    // The font is made for the printer: one that is not open is opened only for this.
    const bool openedHere = !job->device && xp_open_printer_ic(*job);
    // Tested again because the opening may have failed; font_ then stays null.
    if (job->device) {
        xp_font_spec spec{};
        if (xpf_font_get_spec(xp_job_default_font(*job), &spec)) {
            font_ = new LOGFONT{};
            xp_spec_to_logfont(&spec, font_);
        }
    }
    // A context the job already had is left open.
    if (openedHere)
        xp_delete_printer_dc(*job);
}
