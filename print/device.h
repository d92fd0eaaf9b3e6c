// The printer of a job: which printer and how, the layer between a job and its printer, and the printer
// contexts that serve to measure.
//
// In this order: which printer; the device; printer contexts.
#pragma once

#include "platform/gui/drawing.h"
#include "print/units.h"

// --- Which printer -----------------------------------------------------------------------------------------
// Which printer a job prints on, and how; and the printer that the user prefers.

// An empty name is a missing one.
struct xp_printer_id {
    std::string device;
    std::string driver;
    std::string port;
    short flags = 0;
    std::optional<DEVMODE> mode;
};

struct xp_printer_list {
    short selected = 0;
    std::vector<std::string> names;
};

namespace kn::print {

inline constexpr short kPrintsColour = 1; // of xp_printer_id::flags

struct PropertiesMode {
    enum : short { Default = 0, Ask = 1, Merge = 2 };
};

} // namespace kn::print

// Whether it has all three names.
short xp_printer_id_complete(const xp_printer_id* id);
// Without a device name it becomes the preferred printer. 0 when there is no such printer.
short xp_complete_printer_id(xp_printer_id* id);
void xp_copy_printer_id(xp_printer_id* id, const xp_printer_id* source);
void xp_default_printer(xp_printer_id* id);
short xp_printer_exists(const xp_printer_id* id);
short xp_printer_can_copy(xp_printer_id* id);
// Without a name to select, the preferred printer is selected unless that is switched off.
void xp_list_printers(xp_printer_list* list, const char* select, short no_preference);

// Default gives it a device mode when it has none; Ask shows the printer's dialog.
void xp_document_properties(xp_printer_id* id, short mode);
void xp_printer_properties(xp_printer_id* id);
void xp_merge_device_mode(xp_printer_id* id);
// In print units. A size that the printer cannot take changes nothing.
void xp_set_paper_size(xp_printer_id* id, short length, short width, short landscape);

// The preferred printer, or else the default one.
void xp_read_printer_pref(xp_printer_id* id);
void xp_write_printer_pref(const xp_printer_id* id);
void xp_free_printer_pref(xp_printer_id* id);
short xp_have_printer_pref();

namespace kn::print {

// As xp_write_printer_pref; false when the store refused it.
bool WritePrinterPreference(const xp_printer_id& id);

} // namespace kn::print

// --- The device --------------------------------------------------------------------------------------------
// The layer between a job and its printer: opening it, documents and pages, and drawing in print units.

struct xp_job_def;

namespace kn::print {

// An opened printer. The pages of a document are kept until it ends.
struct Device {
    Printer printer;
    DEVMODE mode;
    std::span<const FontFamily> fonts = EnumFontFamilies();

    HPAGEFONT font = GetPageFont({});
    COLORREF colour = 0;
    RecordedPage page;
    std::vector<RecordedPage> finished;
};

// For xp_text_width.
inline constexpr short kSelectedFont = -1;

inline int ToDots(int units)
{
    return MulDiv(units, kDotsPerInch, kUnitsPerInch);
}
inline int PointsToDots(int points)
{
    return MulDiv(points, kDotsPerInch, kPointsPerInch);
}
inline int DotsToUnits(int dots)
{
    return MulDiv(kUnitsPerInch, dots, kDotsPerInch);
}

} // namespace kn::print

// Opening. With retry, a printer that is gone gives way to the preferred one.

void xp_open_printer_dc(xp_job_def& job, short retry);
// Only to learn its page and to measure.
short xp_open_printer_ic(xp_job_def& job);
short xp_open_device(xp_job_def& job);
void xp_delete_printer_dc(xp_job_def& job);
void xp_read_page_metrics(xp_job_def& job);
// 0, with "No Printers", when the job has none.
short xp_printer_name(xp_job_def& job, std::string* name);

// Documents and pages, on every kind of destination

// A report of columns marks the page set-up: it scales its font, keeps its line pitch and starts at page 1.
short xp_begin_document(xp_job_def& job, short mark_page_setup);
void xp_next_page(xp_job_def& job);
// 0 after reporting that the printer did not take it.
short xp_end_device_document(xp_job_def& job);

// Drawing

void xp_move_to_position(xp_job_def& job);
// After the preceding text.
void xp_put_text(xp_job_def& job, std::string_view text);
// At the job's position.
void xp_print_text(xp_job_def& job, std::string_view text);
// Selects that font first, unless it is kSelectedFont.
short xp_text_width(xp_job_def& job, std::string_view text, short font);
void xp_set_text_colour(xp_job_def& job, short colour);
// The rectangles count rightward and downward from the top left corner of the printable area. A box of
// frame width 0 has no frame; a line of width 0 is the thinnest.
void xp_draw_box(kn::print::Device& device, const RECT& box, short colour, short pattern, short frame);
void xp_draw_line(kn::print::Device& device, const RECT& ends, short width);

// Past the pages, straight to the printer

// 1, or else the answer to the message that said why not.
short xp_print_device_file(short job, const char* file_name);
// An output name is a file that stands in for the printer.
short xp_pass_through(const kn::print::Device& device, const char* file_name, std::string_view output);
void xp_print_alignment_line(short job);

// --- Printer contexts --------------------------------------------------------------------------------------
// A printer context is a stand-in for a job whose printer is not open: a job record with the same printer,
// page and font, that serves only to measure. There is one for each job, and number 0 for the preferred
// printer. A job's context is guarded by that job's lock; each thread has a number 0 of its own.

struct xp_job_def;

// Made on first use; a null job means number 0. Null when the printer cannot be opened.
xp_job_def* xp_printer_context(xp_job_def* job);
short xp_has_printer_context(short job);
void xp_discard_printer_context(short job);

namespace kn::print {

// The job itself when its printer is open, else its context.
xp_job_def* JobWithDevice(xp_job_def& job);

} // namespace kn::print
