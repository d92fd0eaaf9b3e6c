// The fonts of a job: its default font, the variants of it, how wide and high they print, and how they are
// scaled down when the report's columns do not fit the page.
#pragma once

#include "platform/gui/drawing/page_fonts.h"
#include "print/fonts/font_spec.h"

#include <string>

struct xp_job_def;

namespace kn::print {

// The variants of a job's default font.
struct JobStyle {
    enum : short { Selected = -1, Plain = 0, HalfWidth = 1, DoubleWidth = 2, Underline = 4, Bold = 8 };
};

// Makes the device's fonts anew, and selects the default one.
void PrepareFonts(xp_job_def& job);
// Of five characters, narrow and wide ones.
short MeasuredCharacterWidth(xp_job_def& job, short font);

} // namespace kn::print

// What the Printer Setup window starts from.
struct xp_font_state {
    short job;
    short kind;
    std::string file_name;
    xp_font_spec font;
};

// These answer 0 when the job has no such font.
short xp_job_font(xp_job_def& job, short style);
short xp_job_default_font(xp_job_def& job);
// A spec without a face changes nothing.
void xp_take_default_font(xp_job_def& job, xp_font_spec spec);
void xp_setup_font_state(xp_font_state* state, xp_job_def& job);

short xpf_font_char_width(xp_job_def& job, short font);
// The pitch is lines in 1,000 inches; without one, a line is a fifth higher than its font.
int xp_line_height(short points, short pitch, float factor);
short xp_line_pitch_from_size(short points);

// Decides once, until the columns or the set-up change.
void xp_settle_font_scaling(xp_job_def& job);
void xp_fit_columns(xp_job_def& job, short character_width, short printer_font);

// Made on first use. Null while the job's printer is not open.
HPAGEFONT xp_job_device_font(xp_job_def& job, short font);
void xp_release_device_font(xp_job_def& job, short font);
void xp_release_device_fonts(xp_job_def& job);
short xp_select_job_font(xp_job_def& job, short font);
// Of the selected font.
short xp_font_is_fixed_pitch(const xp_job_def& job);
