// A job's destination and page, kept in the current macro step, so that a step that is played later or a
// background process prints where the user chose and as the user chose.
//
// Each job is one printer record of the step. A printer or device file adds the printer's device mode as
// an option entry of its own.

#include "appframe/macros.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/units.h"

#include <cstddef>
#include <cstring>

using namespace kn;
using namespace kn::print;

namespace {

// The printer record as this layer fills it. Lengths are thousandths of an inch.
#pragma pack(push, 1)
struct PrinterRecord {
    short kind;
    char file_name[kFileNameSize];
    char title[kTitleSize];
    short columns;
    short paper_height; // replayed as the page length
    short paper_width;  // replayed as the page width
    short top_margin;
    short bottom_margin;
    short left_margin;
    short right_margin;
    short copies;
    short no_headings;
    short heading_flags;
    short no_blank_line;
    short no_page_number;
    short options; // PrintOption::JobFlags
    short run_time_file;
    short line_pitch;
    short header_date;
    short header_time;
    short header_files;
    short cover_page;
    short first_page;
    short last_page;
    short printer_fonts;
    char device[45];
    char driver[256];
    char port[256];
    char shown_name[65];
    short printer_flags;
    char font[sizeof(xp_font_spec)]; // at an odd offset
    char zero[10];
};
#pragma pack(pop)
static_assert(sizeof(PrinterRecord) == sizeof(xm_print_def));
static_assert(offsetof(PrinterRecord, copies) == offsetof(xm_print_def, copies));
static_assert(offsetof(PrinterRecord, run_time_file) == offsetof(xm_print_def, run_time_file));
static_assert(offsetof(PrinterRecord, printer_fonts) == offsetof(xm_print_def, draft));
static_assert(offsetof(PrinterRecord, shown_name) == offsetof(xm_print_def, printer_name));
static_assert(offsetof(PrinterRecord, font) == offsetof(xm_print_def, font));

struct HeadingFlag {
    enum : short { NoDate = 0x1, NoApplicationName = 0x2 };
};

// The device mode of the job at that position goes under this id and the position.
constexpr short kDeviceModeOption = 12345;

constexpr short kDefaultColumns = 80;

// By value: the fields of the packed record may lie at odd addresses.
short NonNegative(short value)
{
    return value < 0 ? short{0} : value;
}

// A step is a file like any other: what it holds may be damaged. An unknown destination is the printer.
short KnownKind(short kind)
{
    return kind >= Destination::Printer && kind <= Destination::DeviceFile ? kind
                                                                           : short{Destination::Printer};
}

bool HasDevice(short kind)
{
    return kind == Destination::Printer || kind == Destination::DeviceFile;
}

bool ToFileNamed(short kind)
{
    return kind == Destination::PrintFile || kind == Destination::TextFile;
}

// A file keeps clear of where the printer that measured it cannot print.
Margins RecordedMargins(const xp_job_def& job)
{
    if (!ToFileNamed(job.kind))
        return job.margins;
    const Margins& strips = job.paper.strips;
    return {std::max(job.margins.top, strips.top), std::max(job.margins.bottom, strips.bottom),
            std::max(job.margins.left, strips.left), std::max(job.margins.right, strips.right)};
}

// The job's printer is completed beforehand, mode and all: a job that never opened its printer still prints
// on the page that Print Setup chose when it is played.
PrinterRecord RecordOf(const xp_job_def& job)
{
    PrinterRecord record{};
    record.kind = job.kind;
    CopyText(record.file_name, job.file_name);
    CopyText(record.title, job.title);

    const xp_printer_id& printer = job.printer;
    if (!printer.device.empty()) {
        CopyText(record.device, printer.device);
        CopyText(record.shown_name, printer.device);
        CopyText(record.driver, printer.driver);
        CopyText(record.port, printer.port);
        record.printer_flags = printer.flags;
    }

    record.line_pitch = job.line_pitch;
    record.columns = job.StartColumns();
    record.paper_height = job.paper.height;
    record.paper_width = job.paper.width;
    const Margins margins = RecordedMargins(job);
    record.top_margin = margins.top;
    record.bottom_margin = margins.bottom;
    record.left_margin = margins.left;
    record.right_margin = margins.right;
    record.copies = job.copies;
    record.first_page = job.from_page;
    record.last_page = job.to_page;
    record.printer_fonts = job.printer_fonts;
    record.no_blank_line = job.headings.no_blank_line;
    uint32_t options = job.options;
    if (job.kind == Destination::PrintFile && job.paper.landscape)
        options |= PrintOption::Landscape;
    record.options = static_cast<short>(options);
    record.no_headings = job.headings.none;
    record.header_date = job.headings.system_date;
    record.header_time = job.headings.system_time;
    record.header_files = job.headings.files;
    record.cover_page = job.cover_page;
    record.heading_flags =
        static_cast<short>((job.headings.no_date ? HeadingFlag::NoDate : 0) |
                           (job.headings.no_application_name ? HeadingFlag::NoApplicationName : 0));
    record.no_page_number = job.headings.no_page_number;
    record.run_time_file = ToFileNamed(job.kind) && job.file_name.empty();
    return record;
}

// The mode as it was stored. One without a driver's own part is made to fit the printer as it is now.
void TakeDeviceMode(xp_job_def& job, short task, short position)
{
    const short id = static_cast<short>(kDeviceModeOption + position);
    const unsigned short size = xm_option_size(task, id);
    if (size == 0)
        return;
    Bytes stored(size);
    if (!xm_get_options(0, stored.data(), size, id, 0, true))
        return;
    job.printer.mode = ReadDeviceMode(stored);
    if (job.printer.mode && Load<DEVMODE>(stored.data()).dmSize == size)
        xp_merge_device_mode(&job.printer);
}

} // namespace

void xp_record_printer(xp_job_def& job)
{
    xp_complete_printer_id(&job.printer);
    PrinterRecord record = RecordOf(job);
    xp_font_spec font{};
    xpf_font_get_spec(job.began.font != 0 ? job.began.font : xp_job_default_font(job), &font);
    std::memcpy(record.font, &font, sizeof font);
    xm_print_def stored;
    std::memcpy(&stored, &record, sizeof stored);
    const short position = xm_put_printer(job.task, job.number, &stored);
    if (HasDevice(job.kind))
        xp_record_device_mode(job, position);
}

void xp_report_begins(short number)
{
    const LockedJob job(number);
    job->began = {job->columns, job->fonts[JobStyle::Plain]};
}

void xp_record_device_mode(xp_job_def& job, short position)
{
    if (job.printer.mode)
        xm_put_options(job.task, &*job.printer.mode, sizeof(DEVMODE),
                       static_cast<short>(kDeviceModeOption + position), 0);
}

void xp_replay_printer(xp_job_def& job, xp_setup_def* setup)
{
    // By its place among the run's jobs: another printout may hold the numbers that the recording had.
    const short position = xm_printer_position(job.number);
    xm_print_def stored;
    xm_get_printer(job.task, position, &stored);
    PrinterRecord record;
    std::memcpy(&record, &stored, sizeof record);

    job.kind = KnownKind(record.kind);
    const bool askAgain = xm_get_status() == knApplication::ChangingStep && record.run_time_file;
    if ((ToFileNamed(job.kind) || job.kind == Destination::DeviceFile) && !askAgain)
        job.file_name = TextOf(record.file_name);
    if (HasDevice(job.kind)) {
        job.printer = {.device = std::string(TextOf(record.device)),
                       .driver = std::string(TextOf(record.driver)),
                       .port = std::string(TextOf(record.port)),
                       .flags = record.printer_flags};
        TakeDeviceMode(job, job.task, position);
    }

    job.line_pitch = NonNegative(record.line_pitch);
    const short columns = record.columns;
    job.columns = columns > 0 && columns <= kMaxColumns ? columns : kDefaultColumns;
    job.page_length = record.paper_height;
    job.page_width = record.paper_width;
    job.margins = {NonNegative(record.top_margin), NonNegative(record.bottom_margin),
                   NonNegative(record.left_margin), NonNegative(record.right_margin)};
    const short copies = record.copies;
    job.copies = setup->copies = copies > 0 ? copies : short{1};
    job.from_page = NonNegative(record.first_page);
    job.to_page = NonNegative(record.last_page);
    job.printer_fonts = record.printer_fonts != 0;
    job.options = static_cast<uint16_t>(record.options);
    job.headings.no_blank_line = record.no_blank_line != 0;
    job.headings.none = record.no_headings != 0;
    job.headings.system_date = record.header_date != 0;
    job.headings.system_time = record.header_time != 0;
    job.headings.files = record.header_files != 0;
    job.cover_page = record.cover_page != 0;
    job.headings.no_date = record.heading_flags & HeadingFlag::NoDate;
    job.headings.no_application_name = record.heading_flags & HeadingFlag::NoApplicationName;
    job.headings.no_page_number = record.no_page_number != 0;
    xp_font_spec font;
    std::memcpy(&font, record.font, sizeof font);
    xp_take_default_font(job, font);
}
