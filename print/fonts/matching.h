// Turning a font spec into a font that the printer has: every font on offer is scored against what is wanted,
// and the best one takes its place.
#pragma once

#include "platform/gui/drawing/page_fonts.h"
#include "print/fonts/font_spec.h"

struct xp_job_def;

namespace kn::print {

// What to make of a spec that has no height.
struct FontRequest {
    enum : short { HalfWidth = 1, DoubleWidth = 2, Underline = 4, Bold = 8 };
};

using FontOffer = std::span<const FontFamily>;

} // namespace kn::print

// 0 when the font will not do at all.
short xp_score_font(const xp_font_spec& wanted, const FontFamily& candidate);
// 0 when none will do. Of equal fonts the first wins.
short xp_find_device_font(kn::print::FontOffer fonts, short default_size, xp_font_spec* spec);
// Takes the character width of a printer's own font from the printer.
void xp_complete_font_width(kn::print::FontOffer fonts, xp_font_spec* spec);

void xp_spec_to_logfont(const xp_font_spec* spec, LOGFONT* font);
// The font's height is in print units here.
void xp_logfont_to_spec(const LOGFONT* font, xp_font_spec* spec);

// On a job's printer

// Falls back to Courier, and so always answers 1.
short xp_match_font(xp_job_def& job, short request, xp_font_spec* spec);
// Among the printer's own fonts; 0 when none will do.
short xp_match_printer_font(xp_job_def& job, short request, xp_font_spec* spec);
// At the job's scale. Null while its printer is not open.
HPAGEFONT xp_create_device_font(xp_job_def& job, xp_font_spec spec);
// 1 when the user chose one.
short xp_choose_font_dialog(xp_job_def& job, short all_fonts, xp_font_spec* spec);
