// The lines that a job keeps to repeat on its pages.

#include "print/report.h"

#include "print/report/detail/pages.h"

using namespace kn::print;

namespace {

constexpr size_t kMaxCoverLines = 200;

// The current line gives null here, like an unknown number, because it is one line and not a list
// of places. Callers that accept LineSet::Current must test for it before asking for a set.
RepeatedLines* SetOf(ReportLines& lines, short set)
{
    switch (set) {
    case LineSet::Headings: return &lines.headings;
    case LineSet::Footings: return &lines.footings;
    case LineSet::Continued: return &lines.continued;
    default: return nullptr;
    }
}

// Null when the set has no such place, or the job has stopped.
std::optional<SpacedLine>* PlaceOf(xp_job_def& job, short set, short line)
{
    // Lines count from 1 and the list from 0: in a set of 5 places, 1 to 5 pass, while 0 and 6
    // give null. The set is tested before its size is read.
    RepeatedLines* lines = SetOf(job.lines, set);
    return job.Ok() && lines && line >= 1 && line <= std::ssize(*lines) ? &(*lines)[line - 1] : nullptr;
}

// Unlike PlaceOf, this is also null for a place that exists but holds no line.
SpacedLine* LineOf(xp_job_def& job, short set, short line)
{
    if (set == LineSet::Current)
        return job.Ok() ? &job.lines.current : nullptr;
    std::optional<SpacedLine>* place = PlaceOf(job, set, line);
    return place && *place ? &**place : nullptr;
}

} // namespace

int kn::print::CountOf(const RepeatedLines& lines)
{
    // A place counts as soon as it holds a line, even one without fields. A cleared footing
    // therefore still takes up room on the page, and a deleted one does not.
    return static_cast<int>(std::ranges::count_if(lines, [](auto& place) { return place.has_value(); }));
}

void xp_set_line(short number, short set, short line)
{
    const LockedJob job(number);
    std::optional<SpacedLine>* place = PlaceOf(*job, set, line);
    if (!place)
        return;
    *place = job->lines.current.line.fields.empty() ? std::nullopt : std::optional(job->lines.current);
    // The place got a copy, so the current line is emptied here for the next fields. When there is
    // no such place, the return above leaves it untouched.
    ClearCurrentLine(*job);
}

short xp_get_line(short number, short set, short line)
{
    const LockedJob job(number);
    // Asking for the current line itself answers 0 and changes nothing.
    const SpacedLine* found = set != LineSet::Current ? LineOf(*job, set, line) : nullptr;
    if (found)
        job->lines.current = *found;
    return found != nullptr;
}

// The line loses its contents but its place stays filled, which is the difference from deleting
// it.
void xp_clear_line(short number, short set, short line)
{
    const LockedJob job(number);
    if (set == LineSet::Current && job->Ok())
        ClearCurrentLine(*job);
    else if (SpacedLine* found = LineOf(*job, set, line))
        *found = {};
}

void xp_delete_line(short number, short set, short line)
{
    const LockedJob job(number);
    // The current line has no place to reset, so it falls through to being cleared.
    if (std::optional<SpacedLine>* place = PlaceOf(*job, set, line))
        place->reset();
    else
        xp_clear_line(number, set, line);
}

void xp_save_lines(short number, short set)
{
    const LockedJob job(number);
    if (!job->Ok())
        return;
    if (set == LineSet::Current)
        job->saved_lines.current = job->lines.current;
    else if (const RepeatedLines* lines = SetOf(job->lines, set))
        *SetOf(job->saved_lines, set) = *lines;
}

void xp_restore_lines(short number, short set)
{
    const LockedJob job(number);
    if (!job->Ok())
        return;
    // Restoring moves the saved lines out, so a second restore without a new save brings back
    // empty ones. The emptied set keeps its number of places, since PlaceOf takes its bounds from
    // the list's size.
    if (set == LineSet::Current)
        job->lines.current = std::exchange(job->saved_lines.current, {});
    else if (RepeatedLines* lines = SetOf(job->lines, set))
        *lines = std::exchange(*SetOf(job->saved_lines, set), RepeatedLines(lines->size()));
}

void xp_build_buffer(short number, short set, short line, char* buffer, short length)
{
    const LockedJob job(number);
    TextLine composed;
    if (const SpacedLine* found = LineOf(*job, set, line))
        xp_text_compose(composed, 0, found->line, *job);
    // The length is signed, and a negative one would turn into a huge size in the cast.
    if (length > 0)
        kn::CopyText({buffer, static_cast<size_t>(length)}, composed.text);
}

void xp_set_continued_overline(short number, short line, short on)
{
    const LockedJob job(number);
    if (!PlaceOf(*job, LineSet::Continued, line))
        return;
    const int mark = 1 << (line - 1);
    job->continued_marks =
        static_cast<uint8_t>(on ? job->continued_marks | mark : job->continued_marks & ~mark);
}

short xp_coverpage_append(short number, xp_print_line* line)
{
    const LockedJob job(number);
    if (!job->Ok() || !line || job->cover_lines.size() == kMaxCoverLines)
        return 0;
    // The contents are moved out before the line is released, so after an answer of 1 the caller
    // must not use the pointer again.
    job->cover_lines.push_back(std::move(*line));
    xpf_pl_destruct(line);
    return 1;
}
