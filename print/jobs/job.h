// The record of a print job, and the table that holds the jobs. For the printing subsystem itself: a report
// needs only the job's number.
#pragma once

#include "print/device/device.h"
#include "print/fields/line.h"
#include "print/files/print_file.h"
#include "print/files/text_page.h"
#include "print/jobs/preview.h"
#include "print/jobs/printer.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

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
