// Printing a report: in columns line by line, by position, and the geometry of a job's page.
//
// In this order: reports of columns; printing by position; the page's geometry.
#pragma once

#include "base/values.h"
#include "print/fields.h"
#include "print/jobs.h"
#include "print/units.h"

// --- Reports of columns ------------------------------------------------------------------------------------
// Printing a report of columns, line by line: put fields into the current line, then write it. Pages break
// by themselves, with the standard headings and the job's own repeated lines.
//
// While a job's status is not 0 nothing is put or printed, and the writing calls answer that status.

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

// --- Printing by position ----------------------------------------------------------------------------------
// Printing by position, for reports that lay out their own lines. Positions are margin coordinates: print
// units from the left margin, and upward from the bottom margin. Job 0 is the preferred printer, which only
// measures.

// Moves down by the line's height and prints it. Answers the new position, but never 0 unless it failed.
int32_t xpf_ptr_line_print(short job, const xp_print_line* line);
// Answers the new position, which may be on the next page.
int32_t xpf_ptr_vertical_skip(short job, short distance);
void xpf_ptr_vertical_tab(short job, int32_t y);
void xpf_ptr_new_page(short job);
// Lines are as high as their fonts again.
void xpf_ptr_reset(short job);

// Colour 0 is no fill, and frame width 0 no frame. Widths are points.
short xpf_ptr_draw_box(short job, const xp_rectangle* box, short colour, short pattern, short frame);
// From left and bottom to right and top.
short xpf_ptr_draw_line(short job, const xp_rectangle* ends, short width);

int32_t xpf_ptr_vertical_pos(short job);
short xpf_ptr_on_next_page(short job, const xp_print_line* line);
// What the line's text would take if it were printed now.
void xpf_ptr_print_location(short job, const xp_print_line* line, xp_rectangle* place);
short xpf_ptr_print_width(short job, const xp_field_desc* field);
int32_t xpf_pl_line_height(const xp_print_line* line, short job);

// These answer a font number, or 0.

short xpf_font_default(short job);
// Starts from the default font when given none.
short xpf_font_user_select(short job, short font);
// A font like it whose characters are that wide.
short xpf_font_modify_width(short job, short font, short width);

// --- The page's geometry -----------------------------------------------------------------------------------
// The geometry of a job's page, and moving down it. For the printing subsystem itself.

// Within the margins and the printer's reach.
uint16_t xp_print_area_width(const xp_job_def& job);
uint16_t xp_print_area_height(const xp_job_def& job);

// Whether the job is printing and the current page was asked for. Passing the last one ends the job.
short xp_page_in_range(xp_job_def& job);
short xp_last_page_of_range(const xp_job_def& job);

namespace kn::print {

// Of the size that the report asks for, or else letter size, and printable to its edges.
Sheet OwnSheet(const xp_job_def& job);
// Each at least as wide as its unprintable strip.
Margins EffectiveMargins(const Margins& margins, const Sheet& paper);
// The job's paper, or its printer context's while the job does not know its own.
void LearnPaper(xp_job_def& job);
uint16_t PrintableWidth(xp_job_def& job);

// The position below which nothing is printed.
int BottomLimit(const xp_job_def& job);
// From the top of the printable area.
int DistanceFromTop(const xp_job_def& job, int y);
// Of a line in the default font.
int LineHeight(xp_job_def& job);

void SetStartingPositions(xp_job_def& job);
// To the top left corner within the margins.
void ResetPositions(xp_job_def& job);
// The lines of the page and of its margins.
void ComputePageGeometry(xp_job_def& job);

// Onto the next page when this one has no room, and back to the left margin.
void MoveDown(xp_job_def& job, int distance);
// The same, telling the destination.
void SkipDown(xp_job_def& job, int distance);

// Moves down by the line's height and prints it there. False when it could not be printed.
bool PrintLine(xp_job_def& job, const xp_print_line& line);
int HeightOf(const xp_print_line& line, const xp_job_def& job);

} // namespace kn::print
