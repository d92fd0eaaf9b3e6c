// Print jobs: the job that binds a destination to the page a report writes into, the job record and its
// table, previews, and what a job asks of the dialogs around it.
//
// In this order: jobs; showing a preview's page; previews; the job record; services.
#pragma once

#include "base/dates.h"
#include "platform/gui/drawing.h"
#include "platform/gui/geometry.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/fields.h"
#include "print/files.h"
#include "screen/window.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// --- Jobs --------------------------------------------------------------------------------------------------
// A print job binds one destination to the page that a report writes into. A report knows it by number:
//
//     xp_init_printer, xp_open_printer, then lines (report/report.h or report/position.h) until a status is
//     not 0, and xp_cls_printer.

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

// --- Showing a preview's page ------------------------------------------------------------------------------
// Showing a preview's page in a window: fitted, zoomed and scrolled. Of the primary thread.

struct xp_job_def;

namespace kn::print {

// A page is shown with this much room on every side. Page and room together are its extent.
inline constexpr int kPreviewSurround = 150;
inline constexpr short kMaxZoom = 4;

// What the window asks to see, and what the last drawing made of it. Guarded by the job's lock.
struct PreviewView {
    size_t page = 0; // an index into Preview::pages
    short zoom = 0;  // 0 fits the page; step n is 2n times that size

    // Print units within the extent: rightward from its left edge, upward from its bottom.
    int32_t left = 0;
    int32_t top = INT32_MAX;
    SIZE visible;

    // Pixels of the page at zoom 0.
    short fitted_width = 0;
    short fitted_height = 0;
    // The cells that the window has reckoned with. A zoomed page is drawn only when they are its own.
    short rows = 0;
    short columns = 0;
};

// The data of a page window.
struct PreviewPlacement {
    short job = 0;
};

SIZE PreviewExtent(const xp_job_def& job);

} // namespace kn::print

// Empty while the page in view is not complete.
std::string xp_preview_current_file(const xp_job_def& job);
// For _xw_set_paint_fun.
void xp_paint_preview_page(short window, HDC context);
// Posts PreviewEvent::Drawn to the window, or WrongSize instead of drawing.
void xp_play_preview_page(short job, short window, HDC context, kn::ByteView records);

// --- Previews ----------------------------------------------------------------------------------------------
// A preview run: the report is printed on a worker thread, each page into a temporary file, while the
// primary thread shows the pages that are ready.

struct xp_job_def;
struct xp_print_file_def;

namespace kn::print {

// Of the preview window and the hub's.
struct PreviewEvent {
    enum : short {
        RunEnded = 206,
        PageReady = 1001, // with the number of the first page since the last news, and whether it is in view
        // To the page window:
        Drawn = 1002,
        WrongSize = 1004, // with the rows and columns that the zoomed page takes
    };
};

// The print file being previewed, which the user may delete. The record is its reader's.
struct PreviewFile {
    std::string name;
    xp_print_file_def* record = nullptr;
};

struct Preview {
    short window = 0;
    short hub_window = 0;
    bool keep_hub = false; // the job outlives the run
    bool start_at_once = false;
    void (*end_callback)(intptr_t) = nullptr;
    intptr_t end_argument = 0;

    std::vector<std::string> pages; // the files of those that are complete; PlayPage takes their contents
    std::string drawing;            // the file of the page that is being drawn; empty when there is none
    // A page's news is on its way to the window, which takes in every page completed until it reads it: a
    // report that prints faster than the window follows must not bury the user's clicks under its news.
    bool news_posted = false;
    PreviewView view;
    std::unique_ptr<PreviewFile> deletable;
    std::atomic<bool> closing = false;
    // The default font that the pages began in, which Print prints them in again.
    short first_font = 0;
    // The printer and its mode that the pages began on: Print prints on that page again.
    xp_printer_id first_printer;
};

} // namespace kn::print

void xp_start_preview_job(short job, void (*end_callback)(intptr_t), intptr_t argument, short keep_hub);
// Starts the run's worker, which prints the report and closes the job.
void xp_start_preview_thread(short job, std::function<void()> print);
// Waits for the worker to finish printing; after a stop it ends at its next line.
void xp_join_preview_worker(short job);
void xp_stop_preview_worker(short job);
// Lets the calling thread use the job.
void xp_add_preview_thread(short job);
// Stops the worker and waits for it, so the caller must not hold the job's lock. Unless the hub is kept,
// the job is gone afterwards.
void xp_end_preview_job(xp_job_def* job);

short xp_start_preview_page(xp_job_def& job);
// 0 when its file could not be written.
short xp_close_preview_page(xp_job_def& job);
void xp_preview_page_end(xp_job_def& job, short start_next, short report_failure);
// Deletes the files of all pages.
void xp_preview_discard(xp_job_def& job);

// Opens the job's preview window, hidden until the first page is complete.
void xp_preview_open(xp_job_def& job);
// The preview of a print file offers to delete it. Named before the preview opens.
void xp_set_print_file_name(short job, const char* name);
void xp_attach_print_file(short job, xp_print_file_def* record);

// --- The job record ----------------------------------------------------------------------------------------
// The record of a print job, and the table that holds the jobs. For the printing subsystem itself: a report
// needs only the job's number.

namespace kn::print {

struct Margins {
    short top = 0;
    short bottom = 0;
    short left = 0;
    short right = 0;

    bool operator==(const Margins&) const = default;
};

struct Sheet {
    short width = 0;
    short height = 0;
    Margins strips; // where the printer cannot print
    bool landscape = false;
};

enum class PageState { NoDocument, Open, NewPageDue };

// How the default font is narrowed when the columns do not fit the page.
struct Scaling {
    enum State { Undecided, Fits, Scaled } state = Undecided;
    float factor = 0;
    short width = 0; // of a character, before scaling

    float Factor() const { return state == Scaled ? factor : 1; }
};

struct SpacedLine {
    xp_print_line line;
    short spacing = Spacing::Normal; // that it is to be printed with
};

// Lines that repeat on every page. A place may be empty.
using RepeatedLines = std::vector<std::optional<SpacedLine>>;

struct ReportLines {
    RepeatedLines headings = RepeatedLines(8);
    RepeatedLines footings = RepeatedLines(2);
    RepeatedLines continued = RepeatedLines(5);
    SpacedLine current;
};

struct Headings {
    bool none = false;
    bool no_date = false;
    bool no_application_name = false;
    bool no_page_number = false;
    bool no_blank_line = false;
    bool system_date = false;
    bool system_time = false;
    bool files = false;
    std::optional<std::array<xp_print_line, 2>> lines; // built for the first page of a section
};

struct JobThread {
    DWORD id = 0;
    short status = JobStatus::Ok; // as of its last unlock
};

inline constexpr int kFontStyles = 16;
inline constexpr uint8_t kAllContinued = 0x1F;

} // namespace kn::print

struct xp_job_def {
    short number = 0;
    short kind = kn::print::Destination::NotChosen;
    std::atomic<short> status = kn::print::JobStatus::Ok;
    std::recursive_mutex mutex;
    std::array<kn::print::JobThread, 5> threads;

    // What was asked for
    short task = 0;
    short range_set = 0;
    short condition_set = 0;
    bool opened_directly = false;
    std::string title;
    std::string subtitle;
    std::string file_name;
    x_date_type date{};
    short copies = 0;
    short from_page = 0;
    short to_page = 0;
    uint32_t options = 0; // PrintOption::JobFlags
    bool printer_fonts = false;
    bool fixed_pitch_only = false;
    bool cover_page = false;

    // For the print hub and the windows that it opens
    bool no_preview = false;
    uint8_t printer_setup = 0;    // of PrinterSetupBit
    short setup_window_flags = 0; // of SetupWindowFlag
    short setup_window = 0;
    bool done_with_hub = false;
    kn::print::Preview preview;

    // The page
    bool report_margins = false;
    short page_length = 0; // as the report asks for them; 0: any
    short page_width = 0;
    kn::print::Sheet paper;
    kn::print::Margins margins;
    short columns = 0;
    // What the report began in, as its print function was called (0: never called). Its lines widen the
    // columns, and it may change them or its font as it goes: a macro step keeps these, so that its run
    // begins as the run by hand did, and the report makes the same changes again.
    struct ReportStart {
        short columns = 0;
        short font = 0;
    } began;
    short widest_columns = 0;
    short line_pitch = 0; // lines in 1,000 inches; 0: by the size of the font
    int lines_per_page = 0;
    int top_lines = 0;
    int bottom_lines = 0;

    // How far printing has come. Positions count from the bottom left corner of the printable area.
    kn::print::PageState page_state = kn::print::PageState::NoDocument;
    bool due_page_in_range = false; // while a new page is due: whether the old one was asked for
    short page_number = 0;
    int line = 0;
    int column = 1;
    int32_t left_start = 0;
    int32_t top_start = 0;
    int32_t x = 0;
    int32_t y = 0;

    // Lines
    kn::print::Headings headings;
    kn::print::ReportLines lines;
    kn::print::ReportLines saved_lines;
    uint8_t continued_marks = kn::print::kAllContinued;
    std::vector<xp_print_line> cover_lines;

    // Fonts
    std::array<short, kn::print::kFontStyles> fonts{}; // by JobStyle; the first is the default font
    short point_size = 0;                              // of the default font
    kn::print::Scaling scaling;
    std::map<short, HPAGEFONT> device_fonts;

    // The destination. With a file, the device serves only to measure.
    xp_printer_id printer;
    std::unique_ptr<kn::print::Device> device;
    std::unique_ptr<xp_print_file_def> print_file;
    kn::print::TextPage text_page;

    bool Ok() const { return status == kn::print::JobStatus::Ok; }
    // Where the report is to begin when it prints again: in the columns it began in last time, not in those
    // its lines widened to.
    short StartColumns() const { return began.columns > 0 ? began.columns : columns; }
    bool ToFile() const { return ToText() || kind == kn::print::Destination::PrintFile; }
    bool ToText() const { return kind == kn::print::Destination::TextFile; }
    bool ToPreview() const { return kind == kn::print::Destination::Preview; }
    bool ToPrinter() const { return !ToFile() && !ToPreview(); }
    bool Records() const { return xp_print_file_replayable(print_file.get()); }
};

// The lowest free number, with its record locked and the calling thread registered.
short xp_new_job(xp_job_def** job);
// No thread may hold its lock.
void xp_free_job(short job);
short xp_job_exists(short job);
// A number that is not in use is fatal, and so is unlocking by a thread that is not registered. A thread
// may lock a job that it holds.
xp_job_def* xp_lock_job(short job, short take_semaphore);
void xp_unlock_job(xp_job_def* job, short release_semaphore);
void xp_add_job_thread(xp_job_def& job);

void xp_set_job_kind(short job, short kind);
void xp_apply_setup(xp_job_def& job, const xp_setup_def& setup, bool full, bool keep_page);
short xp_open_destination(xp_job_def& job);
short xp_check_printer(xp_job_def& job);
// Hands the printout over. A failure is reported, and sets the status.
void xp_end_document(xp_job_def& job);

namespace kn::print {

class LockedJob {
public:
    explicit LockedJob(short number) : job_(xp_lock_job(number, 1)) {}
    LockedJob(const LockedJob&) = delete;
    LockedJob& operator=(const LockedJob&) = delete;
    ~LockedJob() { xp_unlock_job(job_, 1); }

    xp_job_def& operator*() const { return *job_; }
    xp_job_def* operator->() const { return job_; }

private:
    xp_job_def* job_;
};

} // namespace kn::print

// --- Services ----------------------------------------------------------------------------------------------
// What a job asks of the dialogs of printing, the cover page, the macros and the print hub.

struct xp_job_def;

namespace kn::print {

struct ChooseMode {
    enum : short {
        Save = 1, // the kind follows the type of file chosen
        Open = 2,
        OpenSeveral = 3,
        OpenAnyKind = 4, // the kind follows the type of file chosen
    };
};

// A window of a job's own dialog, over the job's task, on the colour of buttons.
xw_wind_def JobWindow(const xp_job_def& job, short rows, short columns, short help_id, const char* title);

} // namespace kn::print

struct xp_choose_info {
    char file_name[kn::print::kFileNameSize]{};
    short kind = 0;
    short mode = kn::print::ChooseMode::Save;
    const char* title = nullptr;    // null: "Print File Selection"
    std::vector<std::string> names; // of OpenSeveral
};

// 1 when a file was chosen.
short xp_choose_file(xp_choose_info* choice);
inline void xp_choose_file_cleanup(xp_choose_info* choice)
{
    choice->names.clear();
}

// The Printer Setup window; 1 after OK.
short xp_printer_setup(xp_job_def& job, const char* title);
// 1 to go on printing.
short xp_check_printable_area(xp_job_def& job);

void xp_cover_page(xp_job_def& job, short mark_page_setup);

// The job's settings, to and from the current macro step.
void xp_record_printer(xp_job_def& job);
// The report is about to print on the job: what it begins in is what its step is to keep.
void xp_report_begins(short job);
// The printer's device mode alone, for the job recorded at that position of the step.
void xp_record_device_mode(xp_job_def& job, short position);
void xp_replay_printer(xp_job_def& job, xp_setup_def* setup);

// Opens the job's preview window, or repaints it.
void xp_preview_show(xp_job_def& job);
// After a preview: the hub is ready for the next printout, or its run ends.
void xh_restore_after_preview(short hub_window);
void xh_end_hub(short hub_window);
// For the preview's Print: records the run's settings and selection in the background step. 0 when the
// printout cannot go to the background, which the user has been told.
short xh_record_background_step(short hub_window, xp_setup_def* setup);
// What the Printer Setup window offers first.
short xh_hub_default_kind(short hub_window);
