// A print job binds one destination to the page that a report writes into. A report knows it by number:
//
//     xp_init_printer, xp_open_printer, then lines (report/report.h or report/position.h) until a status is
//     not 0, and xp_cls_printer.
#pragma once

#include "base/dates.h"

#include <cstdint>

namespace kn::print {

struct Destination {
    enum : short {
        NotChosen = 0,
        Printer = 1,
        Preview = 2,
        PrintFile = 3, // recorded, to be replayed later
        TextFile = 4,
        DeviceFile = 5, // what the printer would have been sent
    };
};

// While it is not Ok, nothing is printed.
struct JobStatus {
    enum : short { Ok = 0, Aborted = 1, Failed = 2, PastLastPage = 3 };
};

struct PrintOption {
    enum : uint32_t {
        Given = 0x1, // without it the preferences apply
        HeaderDate = 0x2,
        HeaderTime = 0x4,
        HeaderFiles = 0x8,
        CoverPage = 0x10,
        PrinterFonts = 0x20,
        FixedPitchOnly = 0x40,
        FullPages = 0x80,  // a text file gets blank lines in place of form feeds
        SmallFont = 0x100, // the default font is of 8 to 12 points
        OwnPageSize = 0x200,
        Landscape = 0x400,
        TwelvePoints = 0x800,
        JobFlags = FullPages | SmallFont | OwnPageSize | Landscape | TwelvePoints,
        SetupWindowFlags = 0xF000, // what the Printer Setup window leaves out
    };
};

// The low byte of xp_setup_def::printer_setup, kept in the job: what the Printer Setup window may change.
struct PrinterSetupBit {
    enum : uint8_t {
        NoFontChange = 0x1,      // no "Change Font..." button
        PrinterForced = 0x2,     // OK leaves a printer destination, whatever "Print to file" says
        PrinterFontsFixed = 0x4, // "Use printer fonts" leaves the job's setting as it was
    };
};

// The job's second option word (options 0x1000 to 0x8000 of the set-up): what the window leaves out.
struct SetupWindowFlag {
    enum : short {
        NoPrinterFonts = 0x1, // no "Use printer fonts"
        NoPrintToFile = 0x2,  // no "Print to file" and "Select File..."
        NoProperties = 0x4,   // no "Properties..."
        PrinterFixed = 0x8,   // the printer list is disabled
    };
};

inline constexpr short kMaxJobs = 50;
inline constexpr int kTitleSize = 31;
inline constexpr int kFileNameSize = 256;

} // namespace kn::print

// Lengths are thousandths of an inch. Switches are on when they are not 0.
struct xp_setup_def {
    short task;
    char title[kn::print::kTitleSize]; // empty: the task's name
    char subtitle[kn::print::kTitleSize];
    x_date_type date; // none: today
    short page_length;
    short page_width;
    short columns; // 0 becomes 80
    short top_margin;
    short bottom_margin;
    short left_margin;
    short right_margin;
    short copies;
    short no_preview;
    short reserved;
    short no_application_name;
    short no_headings;
    short no_cover_page;
    short no_files_line;
    short no_date;
    short no_blank_line; // after the headings
    short no_page_number;
    short no_page_setup;
    short printer_setup;  // of PrinterSetupBit
    short report_margins; // the page size and margins above apply, not the preferences
    uint32_t options;     // of PrintOption
    short range_set;
    short condition_set;
    short job;  // set by xp_init_printer
    short kind; // a Destination
    char file_name[kn::print::kFileNameSize];
};

// Makes a job, and opens nothing yet.
short xp_init_printer(xp_setup_def* setup);
// Opens the set-up's job; with job 0 it makes one first. Answers its number, or 0 after a failure.
short xp_open_printer(xp_setup_def* setup);
// Sets the kind of destination; with 0 the user chooses. Not 0 when one was chosen.
short xp_select_printer(short job, short kind);
// Ends a section: what follows starts on a new page 1, by the new set-up. Answers the status.
short xp_reset_printer(short job, xp_setup_def* setup);
// Finishes the last page and hands the printout over. Always 0; a failure has been reported.
short xp_cls_printer(short job);
short xp_status(short job);
void xp_get_setup_def();

// At the application's exit, in this order.
void xp_close_all_printers();
void xp_terminate();
