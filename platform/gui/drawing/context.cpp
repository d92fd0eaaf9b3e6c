/*
 * Draws shapes, text and pictures with the QPainter of a device context. The drawing goes through
 * Draw, which does nothing without a context or painter and restores the painter's state
 * afterwards, so that no pen, brush or mode carries over into the next call. Edges, focus
 * rectangles and disabled text are composed from the simpler functions here.
 */
#include "platform/gui/drawing/internal/context.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

using namespace kn::gui;

namespace {

// Leaves the painter as it was.
template <class Drawing>
void Draw(HDC context, Drawing drawing)
{
    if (!context || !context->painter)
        return;
    context->painter->save();
    drawing(*context->painter);
    context->painter->restore();
}

QPen ToQPen(Pen pen)
{
    QPen result(ToQColor(pen.colour), 1);
    if (pen.dotted) {
        // Dashes count in pen widths, here one pixel on and one off. Qt's default square cap would
        // lengthen each dash and close the gaps.
        result.setCapStyle(Qt::FlatCap);
        result.setDashPattern({1, 1});
    }
    return result;
}

} // namespace

void FillRect(HDC context, const RECT& rect, COLORREF colour)
{
    Draw(context, [&](QPainter& painter) { painter.fillRect(ToQRect(rect), ToQColor(colour)); });
}

void InvertRect(HDC context, const RECT& rect)
{
    Draw(context, [&](QPainter& painter) {
        // Difference with white gives 255 less each channel: 200 becomes 55, and a second call
        // restores 200.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(ToQRect(rect), Qt::white);
    });
}

void DrawLine(HDC context, POINT from, POINT to, Pen pen)
{
    Draw(context, [&](QPainter& painter) {
        painter.setPen(ToQPen(pen));
        painter.drawLine(ToQPoint(from), ToQPoint(to));
    });
}

void FrameRect(HDC context, const RECT& rect, Pen pen)
{
    Draw(context, [&](QPainter& painter) {
        painter.setPen(ToQPen(pen));
        painter.setBrush(Qt::NoBrush);
        // Qt's outline reaches one pixel past the width and height. For left 0 and right 10 the
        // reduced width 9 puts the sides on columns 0 and 9, inside the rectangle.
        painter.drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
    });
}

void DrawFocusRect(HDC context, const RECT& rect)
{
    FrameRect(context, rect, {GetSysColor(COLOR_WINDOWTEXT), true});
}

void DrawEdge(HDC context, const RECT& rect, Edge edge)
{
    const Pen light{GetSysColor(COLOR_BTNHIGHLIGHT)}, dark{GetSysColor(COLOR_BTNSHADOW)};
    FrameRect(context, rect, edge == Edge::Sunken ? light : dark);
    // Goes over the top and left sides of the frame just drawn. With left 0 and right 10 the top
    // line covers columns 0 to 8, and the corner at 9 keeps the colour of the right side.
    for (const POINT end : {POINT{rect.right - 2, rect.top}, POINT{rect.left, rect.bottom - 2}})
        DrawLine(context, rect.TopLeft(), end, edge == Edge::Sunken ? dark : light);
}

void DrawFrameControl(HDC context, const RECT& rect, UINT type, UINT state)
{
    if (type != DFC_BUTTON)
        return;
    Draw(context, [&](QPainter& painter) {
        QStyleOptionButton option;
        option.rect = ToQRect(rect);
        option.state = state & DFCS_INACTIVE ? QStyle::State_None : QStyle::State_Enabled;
        option.state |= state & DFCS_PUSHED ? QStyle::State_Sunken : QStyle::State_Raised;
        option.palette.setColor(QPalette::Button, ToQColor(GetSysColor(COLOR_BTNFACE)));
        QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
    });
}

void DrawDisabledText(HDC context, POINT corner, std::string_view text, HFONT font)
{
    // The highlight lies one pixel right and down and is drawn first, so the shadow text covers it
    // where they overlap.
    TextOut(context, {corner.x + 1, corner.y + 1}, text, font, GetSysColor(COLOR_BTNHIGHLIGHT));
    TextOut(context, corner, text, font, GetSysColor(COLOR_BTNSHADOW));
}

void DrawCheckMark(HDC context, const RECT& rect, COLORREF colour)
{
    Draw(context, [&](QPainter& painter) {
        // Offsets from the centre of the rectangle, with y growing downwards. The mark has a fixed
        // size and does not grow with the rectangle.
        const QPointF stroke[] = {{-4, 0}, {-1.5, 3}, {4, -3.5}};
        painter.translate(QRectF(ToQRect(rect)).center());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ToQColor(colour), 1.8));
        painter.drawPolyline(stroke, std::size(stroke));
    });
}

void TextOut(HDC context, POINT corner, std::string_view text, HFONT font, COLORREF colour)
{
    Draw(context, [&](QPainter& painter) {
        painter.setFont(font->font);
        painter.setPen(ToQColor(colour));
        // Qt takes the baseline, not the top: a corner at y 10 with an ascent of 12 gives 22.
        painter.drawText(corner.x, corner.y + font->metrics.ascent(), ToQString(text));
    });
}

void DrawPicture(HDC context, const RECT& rect, HBITMAP picture)
{
    if (picture)
        Draw(context, [&](QPainter& painter) { painter.drawImage(ToQRect(rect), picture->image); });
}

void DrawMaskedPicture(HDC context, POINT corner, HBITMAP picture, HBITMAP mask)
{
    if (!picture || !mask)
        return;
    // A converted copy, since the picture is shared and const. The format needs an alpha channel
    // for the value 0 to mean transparent.
    QImage shown = picture->image.convertToFormat(QImage::Format_ARGB32);
    const QImage& through = mask->image;
    // A pixel stays only where the mask exists and its red is 0. With a picture 16 wide and a mask
    // 8 wide, columns 8 to 15 vanish.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!through.valid(x, y) || qRed(through.pixel(x, y)) != 0)
                shown.setPixel(x, y, 0);
    Draw(context, [&](QPainter& painter) { painter.drawImage(ToQPoint(corner), shown); });
}

COLORREF GetTextColor(HDC context)
{
    return context ? context->text : 0;
}

COLORREF GetBkColor(HDC context)
{
    return context ? context->background : 0;
}
