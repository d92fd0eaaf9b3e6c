// Temporary definitions, until the print-file dialog, Printer Setup and the preview window are built.

#include "base/abort.h"
#include "base/log.h"
#include "print/jobs/preview.h"
#include "print/jobs/services.h"
#include "print/messages.h"
#include "print/report/layout.h"

short xp_choose_file(_choose_info*)
{
    kn::Fatal("The print-file dialog is not built yet");
}

short xp_printer_setup(xp_job_def&, const char*)
{
    kn::Fatal("The Printer Setup window is not built yet");
}

// Nobody is asked yet about a page that does not match the printer's.
short xp_check_printable_area(xp_job_def& job)
{
    if (xp_print_area_width(job) > 0 && xp_print_area_height(job) > 0)
        return 1;
    kn::print::Warn("There is no printable area available,\rcheck your margins.");
    return 0;
}

// A preview job has no window, and so no hub; its pages are drawn all the same.
void xp_preview_show(xp_job_def&) {}

// Without a preview window nothing offers to delete the file.
void xp_set_print_file_name(short, const char*) {}
void xp_attach_print_file(short, xp_print_file_def*) {}
