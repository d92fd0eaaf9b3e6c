// Printing as plain text: a page is a grid of characters in memory, which is written when the page ends.
#pragma once

#include "print/fields/line.h"

namespace kn::print {

struct TextLine {
    std::string text;
    int end = 0; // the column after the last field
};

struct TextPage {
    std::vector<TextLine> lines; // none until the first page starts
    // Where the job's position lies on the grid.
    int column = 0;
    int line = 0;
};

} // namespace kn::print

void xp_text_page_start(xp_job_def& job);
void xp_text_put_line(xp_job_def& job, const xp_print_line& line);
// Lays the fields over what the text line holds; each one cuts off what followed it.
void xp_text_compose(kn::print::TextLine& text, int start_column, const xp_print_line& line, xp_job_def& job);
// A recorded print file gets its new-page record instead.
void xp_text_page_end(xp_job_def& job, short form_feed);
// Writes the last page, and closes the job's file.
void xp_text_end(xp_job_def& job);

short xp_is_lpt_port(std::string_view name);
