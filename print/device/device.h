// The layer between a job and its printer: opening it, documents and pages, and drawing in print units.
#pragma once

#include "platform/gui/drawing/page.h"
#include "print/device/printer_id.h"
#include "print/units.h"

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
