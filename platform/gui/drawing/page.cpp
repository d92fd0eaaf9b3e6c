/*
 * Turns drawing calls into bytes, and plays such bytes into a context. The drawing methods append
 * records in call order, and PlayPage sets up the painter before a PagePlayer reads them back.
 */
#include "platform/gui/drawing.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/drawing/detail/page_player.h"

#include <QPainter>

using namespace kn::gui;

namespace {

template <class... Fields>
void Record(kn::ByteWriter& records, PageTag tag, const Fields&... fields)
{
    // Fields are written from left to right, each by its own type, so argument types must match
    // what the player reads.
    records.Write<PageTag>(tag);
    (records.Write<Fields>(fields), ...);
}

} // namespace

void RecordedPage::TextOut(std::string_view text, HPAGEFONT font, COLORREF colour)
{
    if (text.empty())
        return;
    // The description is stored, not the handle, which means nothing outside this process.
    if (std::exchange(font_, font) != font)
        Record(records_, PageTag::Font, GetLogFont(font));
    if (std::exchange(colour_, colour) != colour)
        Record(records_, PageTag::Colour, colour);
    Record(records_, PageTag::Text, position_, static_cast<uint32_t>(text.size()));
    records_.Put(kn::AsBytes(text));
    // Added in 64 bits and capped, so a long text cannot overflow the position.
    position_.x = std::min<int64_t>(int64_t{position_.x} + GetTextExtent(font, text).cx, INT32_MAX);
}

void RecordedPage::LineTo(POINT end, int width)
{
    Record(records_, PageTag::Line, std::exchange(position_, end), end, width);
}

void RecordedPage::FillRect(const RECT& rect, Brush brush)
{
    Record(records_, PageTag::Fill, rect, brush.colour, brush.hatch);
}

void RecordedPage::FrameRect(const RECT& rect, int width)
{
    Record(records_, PageTag::Frame, rect, width);
}

bool PlayPage(HDC context, const RECT& rect, kn::ByteView records, const RECT& area)
{
    if (!context || !context->painter || rect.IsEmpty() || area.IsEmpty())
        return true;
    // Transforms apply last to first: with area.left 100, a scale of 0.5 and rect.left 20, x = 300
    // becomes 120.
    const double across = double(rect.Width()) / area.Width(), down = double(rect.Height()) / area.Height();
    QPainter& painter = *context->painter;
    painter.save();
    painter.setClipRect(ToQRect(rect), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.left, rect.top);
    painter.scale(across, down);
    painter.translate(-area.left, -area.top);
    // One unit of the context in dots: at a scale of 0.1 the hairline is 10.
    const bool whole = PagePlayer(painter, area, 1 / std::min(across, down)).Play(records);
    painter.restore();
    return whole;
}
