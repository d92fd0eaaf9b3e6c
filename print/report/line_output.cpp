// Printing one line on whatever the job's destination is.

#include "print/report.h"

#include "appframe/application.h"
#include "print/fonts.h"
#include "print/messages.h"

#include <algorithm>

using namespace kn::print;

namespace {

// Of a field's box below the baseline, and between the two lines under a total.
constexpr int kBoxDrop = 12;
// Added to the bottom edge, in coordinates that grow downward, so the second line lies below the
// first.
constexpr int kDoubleLineGap = 28;
constexpr short kBorderWidth = 1;
constexpr short kThinWidth = 0;

// Turns the job's upward position into distances from the top. With the baseline 1000 from the top
// and a line height of 160, the box runs from 852 to 1012.
void DrawFieldBox(xp_job_def& job, const xp_field_desc& field, int lineHeight)
{
    const int left = job.left_start + field.position, right = left + field.width;
    const int bottom = DistanceFromTop(job, job.y - kBoxDrop), top = bottom - lineHeight;
    const bool framed = field.border == Border::Box;
    // Fill and pattern are drawn here for any field, but a frame only when the border is exactly
    // Box. Other borders are drawn singly below.
    xp_draw_box(*job.device, {left, top, right, bottom}, field.fill_colour, field.pattern,
                framed ? kBorderWidth : 0);
    if (framed)
        return;

    const auto across = [&](int y) { return RECT{left, y, right, y}; };
    // Borders are bits, and each row is drawn when the field has one of its bits. DoubleBottom
    // matches two rows: the one it shares with ThinBottom and the one below it.
    const struct {
        int borders;
        RECT ends;
        short width;
    } lines[] = {
        {Border::Bottom, across(bottom), kBorderWidth},
        {Border::Top, across(top), kBorderWidth},
        {Border::Left, {left, top, left, bottom}, kBorderWidth},
        {Border::Right, {right, top, right, bottom}, kBorderWidth},
        {Border::ThinTop, across(top), kThinWidth},
        {Border::ThinBottom | Border::DoubleBottom, across(bottom), kThinWidth},
        {Border::DoubleBottom, across(bottom + kDoubleLineGap), kThinWidth},
    };
    for (const auto& [borders, ends, width] : lines)
        if (field.border & borders)
            xp_draw_line(*job.device, ends, width);
}

// Following fields go on from the device's current position, so they depend on the field printed
// before them. The others get a place of their own.
void DrawFieldText(xp_job_def& job, const xp_field_desc& field)
{
    if (field.format == FieldFormat::FollowsIfItFits) {
        // The end the text would reach, from the left margin: a position of 4000 and a text of 700
        // give 4700, which fits an area of 5000. A text that does not fit is left out whole. It is
        // measured in the selected font, so DrawFields must select that first.
        const int end = DotsToUnits(job.device->page.Position().x) - job.left_start +
                        xp_text_width(job, field.Text(), kSelectedFont);
        if (end <= xp_print_area_width(job))
            xp_put_text(job, field.Text());
    } else if (field.format == FieldFormat::Follows) {
        xp_put_text(job, field.Text());
    } else {
        xpf_place_def place;
        xpf_fd_place(&field, job, false, &place);
        job.x = job.left_start + place.x;
        xp_print_text(job, place.TextOf(field));
    }
}

bool DrawFields(xp_job_def& job, const xp_print_line& line, int height)
{
    Device& device = *job.device;
    // No usable field has font 0, so the first one always selects its font.
    short font = 0;
    COLORREF fontColour = 0;
    for (const xp_field_desc& field : line.fields) {
        if (field.fill_colour || field.border || field.pattern) {
            // Drawing a box may move the device's position, and a field that follows needs the end
            // of the text before it.
            const POINT endOfText = device.page.Position();
            DrawFieldBox(job, field, height);
            device.page.MoveTo(endOfText);
        }
        // Fields before this one are already on the page. The failed status then stops the rest of
        // the job.
        if (field.font == 0) {
            job.status = JobStatus::Failed;
            WarnOfUnusableFont();
            return false;
        }
        if (field.font != font) {
            font = field.font;
            fontColour = SpecOf(font).colour;
            xp_select_job_font(job, font);
        }
        // Set afresh for each field, or a field's own text colour would carry over to the next one
        // with the same font.
        device.colour = fontColour;
        if (field.text_colour != Colour::None && (job.printer.flags & kPrintsColour))
            xp_set_text_colour(job, field.text_colour);
        DrawFieldText(job, field);
    }
    return true;
}

// With its own fonts a printer is fastest when it gets a line as one text. Selects the line's first font.
bool GoesAsOneText(xp_job_def& job, const xp_print_line& line)
{
    // An empty line has no first font to look at.
    if (!job.printer_fonts || line.fields.empty())
        return false;
    const short font = line.fields.front().font;
    // The style is tested before the font is selected, and the pitch after. When the answer is no,
    // DrawFields selects its fonts anew, so a selection made here does no harm.
    return !(SpecOf(font).style & (FontStyle::Underline | FontStyle::Strikeout)) &&
           xp_select_job_font(job, font) && xp_font_is_fixed_pitch(job);
}

bool DrawLine(xp_job_def& job, const xp_print_line& line, int height)
{
    if (!GoesAsOneText(job, line))
        return DrawFields(job, line, height);
    TextLine composed;
    xp_text_compose(composed, 0, line, job);
    // One text has one colour, that of the first field's font.
    job.device->colour = SpecOf(line.fields.front().font).colour;
    xp_print_text(job, composed.text);
    return true;
}

// A recorded page keeps the number it has in the whole report, whichever page it becomes when the file is
// printed again: a range of pages would otherwise be numbered from 1.
void RecordLine(xp_job_def& job, const xp_print_line& line)
{
    const auto numbered = [](const xp_field_desc& field) { return field.format & FieldFormat::PageNumber; };
    // Without a page number the line is recorded as it is, and no copy is made.
    if (std::ranges::none_of(line.fields, numbered))
        return CheckWritten(job, xp_pf_put_print_line(job.print_file.get(), &line));
    // The caller's line must keep its placeholder, as heading lines can be printed again on a
    // later page.
    xp_print_line copy = line;
    // A filtered view would not do: changing a field so that it fails the filter is not allowed through one.
    for (xp_field_desc& field : copy.fields) {
        if (!numbered(field))
            continue;
        xpf_place_def place;
        xpf_fd_place(&field, job, true, &place);
        field.text = place.replacement;
        // The number is now plain text; with the bit left on, it would be treated as a placeholder
        // again.
        field.format &= ~(FieldFormat::PageNumber | FieldFormat::Abbreviate);
    }
    CheckWritten(job, xp_pf_put_print_line(job.print_file.get(), &copy));
}

} // namespace

// A due page is started before the move, so that the height is taken from the new page's top. The
// range is tested after it, because the move itself can turn the page.
bool kn::print::PrintLine(xp_job_def& job, const xp_print_line& line)
{
    if (knApplication* application = KNGetApplication(); application && application->CheckTerminate()) {
        application->Terminate();
        return false;
    }
    if (job.page_state == PageState::NewPageDue)
        xp_next_page(job);

    const int height = HeightOf(line, job);
    // SkipDown would also record a skip, and the recorded line would then come on top of that
    // distance.
    if (job.Records())
        MoveDown(job, height);
    else
        SkipDown(job, height);
    // A line outside the wanted pages counts as printed: the position has moved on, which keeps
    // page breaks and numbers right.
    if (!xp_page_in_range(job))
        return true;

    // Asked first, because a recording job may count as printing to a file as well.
    if (job.Records())
        RecordLine(job, line);
    else if (job.ToFile())
        xp_text_put_line(job, line);
    else if (job.device)
        return DrawLine(job, line, height);
    return true;
}
