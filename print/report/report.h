// Printing a report of columns, line by line: put fields into the current line, then write it. Pages break
// by themselves, with the standard headings and the job's own repeated lines.
//
// While a job's status is not 0 nothing is put or printed, and the writing calls answer that status.
#pragma once

#include "base/values/print_field.h"
#include "base/values/value_def.h"
#include "print/fields/line.h"
#include "print/jobs/printer.h"

namespace kn::print {

struct LineSet {
    enum : short {
        Headings = 0,  // 8 lines, below the standard headings of every page
        Footings = 1,  // 2 lines
        Continued = 2, // 5 lines, below the headings when a group runs on
        Current = 3,
    };
};

// Of xp_field_def::print_flags.
struct PrintFlag {
    enum : short {
        Underline = 0x4,
        Bold = 0x8,
        ColourCode = 0x70,
        LineDrawing = 0x80, // the characters from "A" on stand for lines and corners
    };
};

} // namespace kn::print

// Lengths are thousandths of an inch.
struct xp_print_def {
    char title[kn::print::kTitleSize];
    char subtitle[kn::print::kTitleSize];
    x_date_type date;
    short page_height;
    short printable_width;
    short columns;
    short top_margin;
    short bottom_margin;
    short left_margin;
    short right_margin;
    short copies;
    short page_number;
    short line;
    short body_lines;
    short line_pitch; // lines in 1,000 inches
    short column;
    short kind;
    char file_name[kn::print::kFileNameSize];
    short status;
};

// Job 0 only formats the value. A line grows to at most 350 columns.
void xp_put_field(short job, xp_field_def* field, x_value_def* value);
// The text becomes the whole current line.
void xp_put_buffer(short job, const char* text, short spacing, short least_columns);
void xp_set_char_spacing(short job, short spacing);
// Advance 1 is the next line. After a page break, `continued` repeats the continued lines.
short xp_wr_line(short job, short advance, short continued, short new_page);
// Prints the heading lines again, in the middle of a page when they fit.
short xp_wr_headers(short job, short advance, short new_page);
// Before the footings.
short xp_lines_left(short job);

// Line sets. Lines count from 1.

// Moves the current line there; an empty one deletes the line.
void xp_set_line(short job, short set, short line);
// Copies it into the current line. 0 when there is none.
short xp_get_line(short job, short set, short line);
void xp_clear_line(short job, short set, short line);
void xp_delete_line(short job, short set, short line);
void xp_save_lines(short job, short set);
void xp_restore_lines(short job, short set);
// As a text file would get it, filled up with zeros.
void xp_build_buffer(short job, short set, short line, char* buffer, short length);
// Whether that continued line may carry " - Continued". The last one that may does.
void xp_set_continued_overline(short job, short line, short on);
// Takes over a line from xpf_pl_construct. 0, leaving it to the caller, when there are 200 already.
short xp_coverpage_append(short job, xp_print_line* line);

// The page

void xp_get_def(short job, xp_print_def* page);
void xp_put_def(short job, const xp_print_def* page);
// Only above 1000, and while no page is open.
void xp_set_lpi(short job, short line_pitch);
void xp_set_num_columns(short job, short columns);
void xp_set_default_font(short job, short font);
uint16_t xp_printable_width(short job);
uint16_t xp_printable_height(short job);
// Bits of PrintOption. Job 0 answers by the preferences.
uint32_t xp_get_preferences(short job);
