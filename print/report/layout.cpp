#include "print/report.h"

#include "print/device.h"
#include "print/fonts.h"

using namespace kn::print;

namespace {

uint16_t Between(int length, int firstMargin, int secondMargin)
{
    return static_cast<uint16_t>(std::max(length - firstMargin - secondMargin, 0));
}

int TextLinesOf(int units)
{
    return std::max(MulDiv(units, kTextLinesPerInch, kUnitsPerInch), 0);
}

// A margin takes a whole line once it reaches three tenths into it.
int MarginLines(int margin, int lineHeight)
{
    return (10 * margin + 7 * lineHeight) / (10 * lineHeight);
}

} // namespace

uint16_t xp_print_area_width(const xp_job_def& job)
{
    const Margins margins = EffectiveMargins(job.margins, job.paper);
    return Between(job.paper.width, margins.left, margins.right);
}

uint16_t xp_print_area_height(const xp_job_def& job)
{
    const Margins margins = EffectiveMargins(job.margins, job.paper);
    return Between(job.paper.height, margins.top, margins.bottom);
}

short xp_page_in_range(xp_job_def& job)
{
    if (!job.Ok())
        return 0;
    // The page number already belongs to the next section.
    if (job.page_state == PageState::NewPageDue)
        return job.due_page_in_range;
    if (job.from_page <= 0 || job.to_page <= 0)
        return 1;
    if (job.page_number > job.to_page)
        job.status = JobStatus::PastLastPage;
    return job.page_number >= job.from_page && job.page_number <= job.to_page;
}

short xp_last_page_of_range(const xp_job_def& job)
{
    return job.from_page > 0 && job.to_page > 0 && job.page_number == job.to_page;
}

namespace kn::print {

Sheet OwnSheet(const xp_job_def& job)
{
    return {.width = job.page_width > 0 ? job.page_width : kLetterWidth,
            .height = job.page_length > 0 ? job.page_length : kLetterLength,
            .landscape = job.paper.landscape};
}

Margins EffectiveMargins(const Margins& margins, const Sheet& paper)
{
    return {std::max(margins.top, paper.strips.top), std::max(margins.bottom, paper.strips.bottom),
            std::max(margins.left, paper.strips.left), std::max(margins.right, paper.strips.right)};
}

void LearnPaper(xp_job_def& job)
{
    if (job.paper.width > 0 && job.paper.height > 0)
        return;
    const xp_job_def* context = xp_printer_context(&job);
    job.paper = context ? context->paper : OwnSheet(job);
}

uint16_t PrintableWidth(xp_job_def& job)
{
    LearnPaper(job);
    return xp_print_area_width(job);
}

int BottomLimit(const xp_job_def& job)
{
    return std::max(job.margins.bottom - job.paper.strips.bottom, 0);
}

int DistanceFromTop(const xp_job_def& job, int y)
{
    return job.paper.height - job.paper.strips.top - job.paper.strips.bottom - y;
}

int LineHeight(xp_job_def& job)
{
    if (job.ToText())
        return kTextLineHeight;
    xp_job_default_font(job);
    return std::max(xp_line_height(job.point_size, job.line_pitch, job.scaling.Factor()), 1);
}

void SetStartingPositions(xp_job_def& job)
{
    const Margins margins = EffectiveMargins(job.margins, job.paper);
    job.top_start = job.paper.height - margins.top - job.paper.strips.bottom;
    job.left_start = margins.left - job.paper.strips.left;
}

void ResetPositions(xp_job_def& job)
{
    if (job.ToText())
        xp_text_page_start(job);
    else
        SetStartingPositions(job);
    job.x = job.left_start;
    job.y = job.top_start;
    job.line = job.top_lines;
}

void ComputePageGeometry(xp_job_def& job)
{
    const Margins margins = EffectiveMargins(job.margins, job.paper);
    if (job.ToText()) {
        const bool own = job.report_margins && job.page_length > 0;
        job.lines_per_page = TextLinesOf(own ? job.page_length : job.paper.height);
        job.top_lines = TextLinesOf(own ? job.margins.top : margins.top);
        job.bottom_lines = TextLinesOf(own ? job.margins.bottom : margins.bottom);
        // A text line is a little short of a sixth of an inch: whole lines for the margins may leave the page
        // a line that its bottom margin has no room for.
        job.bottom_lines =
            std::max(job.bottom_lines, job.lines_per_page - job.top_lines -
                                           (TextTopStart(job) - BottomLimit(job)) / kTextLineHeight);
        return;
    }
    const int height = LineHeight(job);
    job.lines_per_page = job.paper.height / height;
    job.top_lines = MarginLines(margins.top, height);
    job.bottom_lines = MarginLines(margins.bottom, height);
    // Rounding must not promise a line that the page has no room for: it would spill onto a page of its own.
    job.bottom_lines =
        std::max(job.bottom_lines, job.lines_per_page - job.top_lines - xp_print_area_height(job) / height);
    if (job.page_state == PageState::NoDocument)
        ResetPositions(job);
}

// A move back up stops at the top edge of the page, so that the line that follows is still printed; it is
// never held below the first line.
void MoveDown(xp_job_def& job, int distance)
{
    if (job.y - distance < BottomLimit(job))
        xp_next_page(job);
    job.x = job.left_start;
    job.y = std::min(job.y - distance, std::max(DistanceFromTop(job, 0), job.top_start));
}

void SkipDown(xp_job_def& job, int distance)
{
    MoveDown(job, distance);
    if (!xp_page_in_range(job))
        return;
    if (job.Records())
        CheckWritten(job, xp_pf_put_skip(job.print_file.get(), static_cast<short>(distance)));
    else
        xp_move_to_position(job);
}

int HeightOf(const xp_print_line& line, const xp_job_def& job)
{
    return line.advance * (job.ToFile() && !job.Records()
                               ? kTextLineHeight
                               : xp_line_height(line.font_size, job.line_pitch, job.scaling.Factor()));
}

} // namespace kn::print
