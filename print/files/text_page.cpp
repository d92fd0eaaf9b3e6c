#include "print/files.h"

#include "print/fonts.h"
#include "print/jobs.h"
#include "print/report.h"

using namespace kn;
using namespace kn::print;

namespace {

double CharacterUnit(const xp_print_line& line, xp_job_def& job)
{
    const auto first = std::ranges::find_if(line.fields, [](auto& field) { return field.text.has_value(); });
    if (job.ToText() || first == line.fields.end())
        return kTextColumnWidth;
    const int width = job.line_pitch != 0 ? xpf_font_char_width(job, first->font)
                                          : MeasuredCharacterWidth(job, first->font);
    return width > 0 ? std::max(width * double{job.scaling.Factor()}, 1.0) : kTextColumnWidth;
}

// Answers the column after the text.
int Overlay(TextLine& line, int column, std::string_view text)
{
    // Leading blanks do not rub out what is there.
    for (; column < line.end && text.starts_with(' '); ++column)
        text.remove_prefix(1);
    if (column < kMaxColumns) {
        const size_t room = kMaxColumns - 1 - column;
        line.text.resize(column, ' ');
        if (text.size() <= room) {
            line.text.append(text);
        } else {
            std::string kept(text);
            StarANumberCutAt(kept, room);
            line.text.append(kept, 0, room);
        }
    }
    return line.end = column + static_cast<int>(text.size());
}

int LastLineToWrite(const xp_job_def& job)
{
    const std::vector<TextLine>& lines = job.text_page.lines;
    int last = static_cast<int>(lines.size()) - 1;
    // A full page is as long as this page: the lines may be left from longer pages before a reset.
    if (job.options & PrintOption::FullPages)
        return std::min(last, job.text_page.page_lines);
    while (last > 0 && lines[last].text.empty())
        --last;
    return last;
}

bool WritePage(xp_job_def& job, bool formFeed)
{
    xp_print_file_def* file = job.print_file.get();
    const int last = LastLineToWrite(job);
    for (int number = 0; number <= last; ++number) {
        TextLine& line = job.text_page.lines[number];
        // Printing starts a line below the top, so line 0 is a line only when something was put there.
        if (number > 0 || !line.text.empty())
            xp_pf_write_text(file, line.text.append("\n"));
        line.text.clear();
        line.end = 0;
    }
    const bool filled = job.top_lines == 0 && job.bottom_lines == 0 && last >= job.text_page.page_lines;
    return xp_pf_write_text(file, formFeed && !filled && !(job.options & PrintOption::FullPages) ? "\f" : "");
}

// The last page of a report, or the last asked for, ends the file; a printer port still ejects it.
bool EndsWithFormFeed(const xp_job_def& job)
{
    return xp_is_lpt_port(job.file_name);
}

} // namespace

int kn::print::TextTopStart(const xp_job_def& job)
{
    const int lines = job.lines_per_page;
    return MulDiv(kUnitsPerInch, lines, kTextLinesPerInch) + MulDiv(lines, 1, 3) - job.margins.top;
}

void xp_text_page_start(xp_job_def& job)
{
    const int lines = job.lines_per_page;
    // A reset to longer pages needs slots for all of them: a full page is written to its last line.
    if (std::ssize(job.text_page.lines) <= lines)
        job.text_page.lines.resize(lines + 1);
    job.text_page.page_lines = lines;
    job.top_start = kn::print::TextTopStart(job);
    job.left_start = job.margins.left;
}

void xp_text_put_line(xp_job_def& job, const xp_print_line& line)
{
    if (job.Records())
        return;
    TextPage& page = job.text_page;
    if (page.line > job.lines_per_page) {
        xp_next_page(job);
        job.y -= kTextLineHeight;
        xp_move_to_position(job);
        if (!xp_page_in_range(job))
            return;
    }
    if (page.line >= std::ssize(page.lines))
        page.lines.resize(std::max(page.line, job.lines_per_page) + 1);
    xp_text_compose(page.lines[page.line], page.column, line, job);
}

void xp_text_compose(TextLine& text, int start_column, const xp_print_line& line, xp_job_def& job)
{
    const double unit = CharacterUnit(line, job);
    int column = start_column;
    xpf_place_def place;
    for (const xp_field_desc& field : line.fields) {
        if (!field.text)
            continue;
        place.replaced = false;
        if (column < kMaxColumns && field.format != FieldFormat::Follows &&
            field.format != FieldFormat::FollowsIfItFits) {
            xpf_fd_place(&field, job, false, &place);
            column = static_cast<int>(place.x / unit + 0.5);
        }
        if (column >= kMaxColumns)
            return;
        column = Overlay(text, column, place.TextOf(field));
    }
}

void xp_text_page_end(xp_job_def& job, short form_feed)
{
    if (!job.print_file || !xp_page_in_range(job))
        return;
    if (job.Records())
        CheckWritten(job, xp_last_page_of_range(job) || xp_pf_put_new_page(job.print_file.get()));
    else if (!job.text_page.lines.empty())
        CheckWritten(job, WritePage(job, xp_last_page_of_range(job) ? EndsWithFormFeed(job) : form_feed));
}

void xp_text_end(xp_job_def& job)
{
    if (!job.print_file)
        return;
    if (!job.text_page.lines.empty())
        xp_text_page_end(job, EndsWithFormFeed(job));
    job.text_page = {};
    // A printout that stopped before its end, that was handed to another process, or whose run could not open
    // another destination, leaves the file that has its name as it was.
    const bool stopped =
        job.status == JobStatus::Aborted || job.status == JobStatus::Failed || job.print_file->cut_short;
    job.print_file->failed |= stopped;
    const short closed = xp_close_print_file(job.print_file.get());
    if (!stopped)
        CheckWritten(job, closed);
    job.print_file.reset();
}

short xp_is_lpt_port(std::string_view name)
{
    const std::string_view last = name.substr(name.rfind('\\') + 1);
    return name.size() > 3 && ToUpper(last.substr(0, last.find('.'))).find("LPT") != std::string::npos;
}
