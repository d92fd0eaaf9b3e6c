// Printing by position, for reports that lay out their own lines. Positions are margin coordinates: print
// units from the left margin, and upward from the bottom margin. Job 0 is the preferred printer, which only
// measures.
#pragma once

#include "print/fields/line.h"
#include "print/units.h"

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
