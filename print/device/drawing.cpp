// Text, boxes and lines on the device's page.

#include "print/device.h"

#include "print/fields.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/report.h"

using namespace kn::print;

namespace {

// By Colour.
constexpr COLORREF kColours[] = {
    RGB(0, 0, 0),     RGB(0, 0, 0),     RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255),
    RGB(0, 0, 255),   RGB(255, 0, 0),   RGB(255, 0, 255),   RGB(0, 255, 0),     RGB(0, 255, 255),
    RGB(255, 255, 0), RGB(255, 128, 0), RGB(128, 0, 128),   RGB(128, 128, 0),
};

bool IsColour(short colour)
{
    return colour >= 0 && colour < std::ssize(kColours);
}

RECT InDots(const RECT& rect)
{
    return {ToDots(rect.left), ToDots(rect.top), ToDots(rect.right), ToDots(rect.bottom)};
}

short ToWidth(int64_t units)
{
    return static_cast<short>(std::clamp<int64_t>(units, 0, INT16_MAX));
}

// Dots from the printable area's left edge; what is drawn beyond it is not on the sheet.
int SheetsRightEdge(const xp_job_def& job)
{
    return ToDots(job.paper.width - job.paper.strips.left);
}

int TextEnd(const xp_job_def& job, std::string_view text)
{
    return job.device->page.Position().x + GetTextExtent(job.device->font, text).cx;
}

bool PassesTheSheet(const xp_job_def& job, std::string_view text)
{
    return job.paper.width > 0 && TextEnd(job, text) > SheetsRightEdge(job);
}

// Those that end on it.
size_t CharactersOnTheSheet(const xp_job_def& job, std::string_view text)
{
    size_t low = 0, high = text.size();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (TextEnd(job, text.substr(0, middle)) <= SheetsRightEdge(job))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace

void xp_move_to_position(xp_job_def& job)
{
    if (job.Records()) {
        CheckWritten(job, xp_pf_put_position(job.print_file.get(), job.x, job.y));
    } else if (job.ToFile()) {
        job.text_page.column = std::max(MulDiv(job.x - job.margins.left, 1, kTextColumnWidth), 0);
        // By the height a line moves down, so that no two lines in a row land on the same text line.
        job.text_page.line = std::max(MulDiv(job.top_start - job.y, 1, kTextLineHeight), 0);
    } else if (job.device) {
        job.device->page.MoveTo({ToDots(job.x), ToDots(DistanceFromTop(job, job.y))});
    }
}

void xp_put_text(xp_job_def& job, std::string_view text)
{
    if (!job.device)
        return;
    Device& device = *job.device;
    if (PassesTheSheet(job, text)) {
        std::string shown(text);
        StarANumberCutAt(shown, CharactersOnTheSheet(job, text));
        return device.page.TextOut(shown, device.font, device.colour);
    }
    device.page.TextOut(text, device.font, device.colour);
}

void xp_print_text(xp_job_def& job, std::string_view text)
{
    if (!job.device)
        return;
    xp_move_to_position(job);
    xp_put_text(job, text);
}

short xp_text_width(xp_job_def& job, std::string_view text, short font)
{
    if (job.ToFile() && !job.Records())
        return ToWidth(std::ssize(text) * kTextColumnWidth);
    xp_job_def* measurer = JobWithDevice(job);
    if (!measurer)
        return 0;
    if (font != kSelectedFont)
        xp_select_job_font(*measurer, font);
    return ToWidth(DotsToUnits(GetTextExtent(measurer->device->font, text).cx));
}

void xp_set_text_colour(xp_job_def& job, short colour)
{
    if (job.device && IsColour(colour))
        job.device->colour = kColours[colour];
}

void xp_draw_box(Device& device, const RECT& box, short colour, short pattern, short frame)
{
    const bool isPattern = pattern >= 0 && pattern <= static_cast<short>(Hatch::Falling);
    if (IsColour(colour) && colour != Colour::None && isPattern)
        device.page.FillRect(InDots(box), {kColours[colour], static_cast<Hatch>(pattern)});
    if (frame > 0)
        device.page.FrameRect(InDots(box), PointsToDots(frame));
}

void xp_draw_line(Device& device, const RECT& ends, short width)
{
    const RECT dots = InDots(ends);
    device.page.MoveTo({dots.left, dots.bottom});
    device.page.LineTo({dots.right, dots.top}, PointsToDots(std::max<short>(width, 0)));
}
