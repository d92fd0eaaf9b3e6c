// Writing lines, and breaking pages between them.

#include "print/report/detail/pages.h"

#include "print/fonts.h"
#include "print/jobs.h"
#include "print/report.h"

using namespace kn::print;

namespace {

// Pages are begun only when something is about to go on them. A page that is already open is left
// alone, so this can be called before every line.
void OpenPage(xp_job_def& job)
{
    if (job.page_state == PageState::NoDocument) {
        xp_begin_document(job, true);
    } else if (job.page_state == PageState::NewPageDue) {
        // Scaling comes before geometry and both before the page begins, so that changes made
        // between pages apply to the whole new page.
        xp_settle_font_scaling(job);
        ComputePageGeometry(job);
        xp_next_page(job);
    }
}

void SkipLines(xp_job_def& job, int count)
{
    // A count of zero or less does nothing, and callers rely on that when they pass advance - 1 or
    // the room left. The status is asked again before each line, so a job that stops midway skips
    // no further.
    for (; count > 0 && job.Ok(); --count) {
        OpenPage(job);
        SkipDown(job, LineHeight(job));
        ++job.line;
    }
}

// Widths are told in halves so that ratios stay whole: 1, 2 and 4 for half, normal and double. An
// unknown spacing counts as normal.
int HalvesPerCharacter(short spacing)
{
    return spacing == Spacing::HalfWidth ? 1 : spacing == Spacing::DoubleWidth ? 4 : 2;
}

void Respace(xp_job_def& job, xp_print_line& line, short spacing)
{
    const short width = spacing == Spacing::HalfWidth     ? JobStyle::HalfWidth
                        : spacing == Spacing::DoubleWidth ? JobStyle::DoubleWidth
                                                          : JobStyle::Plain;
    // Multiplying before dividing keeps the halves: from normal to half width, 200 becomes 200 * 1
    // / 2 = 100, whereas 1 / 2 taken first would be 0. From normal to double, 200 becomes 400, and
    // results too large stop at UINT16_MAX.
    for (xp_field_desc& field : line.fields) {
        for (uint16_t* units : {&field.position, &field.width})
            *units = static_cast<uint16_t>(std::min(
                *units * HalvesPerCharacter(spacing) / HalvesPerCharacter(line.spacing), UINT16_MAX));
        // Only bold and underline survive from the old font; the rest comes from the job's font of
        // the new width.
        const short style = SpecOf(field.font).style;
        field.font = xp_job_font(job, width | (style & FontStyle::Bold ? JobStyle::Bold : 0) |
                                          (style & FontStyle::Underline ? JobStyle::Underline : 0));
    }
    // Repeated lines are respaced in place. Recording the new spacing keeps them from being
    // stretched again on the next page.
    line.spacing = spacing;
}

void PrintSpaced(xp_job_def& job, xp_print_line& line, short spacing = Spacing::Normal)
{
    // An empty line still takes one line of the page.
    if (line.fields.empty())
        return SkipLines(job, 1);
    if (!job.Ok())
        return;
    OpenPage(job);
    // A text file has no narrower characters: fields at half their positions would overwrite each other.
    if (spacing != line.spacing && !(job.ToText() && spacing == Spacing::HalfWidth))
        Respace(job, line, spacing);
    PrintLine(job, line);
    ++job.line;
}

bool HasFields(const std::optional<SpacedLine>& place)
{
    return place && !place->line.fields.empty();
}

// Places without fields are passed over and take no space, so the lines after them move up.
void PrintAll(xp_job_def& job, RepeatedLines& lines)
{
    for (std::optional<SpacedLine>& place : lines)
        if (HasFields(place))
            PrintSpaced(job, place->line, place->spacing);
}

void PrintContinuedLines(xp_job_def& job)
{
    // This works on a copy, because the suffix and the respacing below must not stay in the lines
    // kept for later pages.
    RepeatedLines lines = job.lines.continued;
    // Empty places at the end are dropped, while gaps between filled lines are kept as blank
    // lines.
    while (!lines.empty() && !HasFields(lines.back()))
        lines.pop_back();
    for (size_t index = lines.size(); index-- > 0;) {
        if (HasFields(lines[index]) && (job.continued_marks & 1 << index)) {
            lines[index]->line.fields.push_back({{.font = xp_job_default_font(job),
                                                  .format = FieldFormat::FollowsIfItFits,
                                                  .position = xp_print_area_width(job)},
                                                 " - Continued"});
            break;
        }
    }
    // Unlike a heading, a missing line keeps its place.
    for (std::optional<SpacedLine>& place : lines) {
        if (place)
            PrintSpaced(job, place->line, place->spacing);
        else
            SkipLines(job, 1);
    }
}

void PrintStandardHeadings(xp_job_def& job)
{
    // The standard headings are built once and reused, while the system headings are asked for
    // again on each page.
    if (!job.headings.lines)
        BuildStandardHeadings(job);
    for (xp_print_line& line : *job.headings.lines)
        PrintSpaced(job, line);
    for (xp_print_line& line : SystemHeadings(job))
        PrintSpaced(job, line);
}

// A page that was not asked for is laid out like any other, so that those that were hold the same lines as
// in the whole report.
void BreakPage(xp_job_def& job, short advance, bool continued)
{
    // Page number 0 means that no page has been started, so there are no footings to finish. The
    // cover page must come before OpenPage, which begins the document.
    if (job.page_number > 0) {
        FinishPage(job);
        xp_next_page(job);
    } else {
        if (job.cover_page && job.page_state == PageState::NoDocument)
            xp_cover_page(job, true);
        OpenPage(job);
        job.page_number = 1;
    }
    xp_page_in_range(job);
    if (!job.Ok())
        return;

    if (!job.headings.none)
        PrintStandardHeadings(job);
    PrintAll(job, job.lines.headings);
    if (!job.headings.no_blank_line)
        SkipLines(job, 1);
    continued &= job.page_number > 1;
    if (continued)
        PrintContinuedLines(job);
    // Without continued lines, the blank line after the headings stands in for the advance.
    // Otherwise advance - 1 lines are skipped, so an advance of 2 leaves one blank.
    if (continued || job.headings.no_blank_line)
        SkipLines(job, advance - 1);
}

bool NeedsNewPage(const xp_job_def& job, int lines)
{
    return job.page_number == 0 ||
           job.lines_per_page < job.line + lines + job.bottom_lines + CountOf(job.lines.footings);
}

} // namespace

int kn::print::RoomForFootings(const xp_job_def& job)
{
    const int count = CountOf(job.lines.footings);
    return count > 0 ? count + 1 : 0;
}

void kn::print::FinishPage(xp_job_def& job)
{
    if (job.lines_per_page < 1 || RoomForFootings(job) == 0)
        return;
    // An aborted job is set going again just long enough to print its footings, unless its preview
    // is closing. The exchange touches no other status, so a failed job stays failed.
    if (short aborted = JobStatus::Aborted; !job.preview.closing)
        job.status.compare_exchange_strong(aborted, JobStatus::Ok);
    SkipLines(job, job.lines_per_page - job.line - job.bottom_lines - RoomForFootings(job));
    PrintAll(job, job.lines.footings);
}

short xp_wr_line(short number, short advance, short continued, short new_page)
{
    const LockedJob job(number);
    if (!job->Ok())
        return job->status;
    if (new_page || NeedsNewPage(*job, advance))
        BreakPage(*job, advance, continued);
    else
        SkipLines(*job, advance - 1);
    PrintSpaced(*job, job->lines.current.line, job->lines.current.spacing);
    ClearCurrentLine(*job);
    return job->status;
}

short xp_wr_headers(short number, short advance, short new_page)
{
    const LockedJob job(number);
    if (!job->Ok())
        return job->status;
    if (new_page || NeedsNewPage(*job, advance + CountOf(job->lines.headings) + RoomForFootings(*job))) {
        BreakPage(*job, advance, false);
    } else {
        SkipLines(*job, advance - 1);
        PrintAll(*job, job->lines.headings);
    }
    return job->status;
}

short xp_lines_left(short number)
{
    const LockedJob job(number);
    return static_cast<short>(job->lines_per_page - job->line - job->bottom_lines - RoomForFootings(*job));
}
