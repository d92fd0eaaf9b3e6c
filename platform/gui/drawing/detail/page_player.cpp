/*
 * Replays the byte records of a page on a painter. Play hands the reader to PlayRecord until the
 * bytes run out; Font and Colour records only set state for the texts that follow, and the others
 * draw at once. Because that state builds up, the records must be played in order and from the
 * start. Fonts are shared between threads as tables of numbers, while the Qt outlines made from
 * them stay in the player.
 */
#include "platform/gui/drawing/detail/page_player.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing.h"
#include "platform/gui/drawing/detail/page_font.h"

#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>

namespace kn::gui {
namespace {

constexpr COLORREF kBlack = 0;
// In dots, so there are sixteen hatch lines to the inch at any scale of the painter.
constexpr double kHatchSpacing = kDotsPerInch / 16.0;
// Shares of the em, downward from the baseline.
constexpr double kUnderlineAt = 0.12;
constexpr double kStrikeOutAt = -0.28;
constexpr double kRuleThickness = 0.05;

// Corners in the wrong order are swapped, so width and height come out positive: left 50 and right
// 10 give a rectangle from 10 to 50.
QRectF Between(const RECT& corners)
{
    return QRectF(QPointF(corners.left, corners.top), QPointF(corners.right, corners.bottom)).normalized();
}

// They lie on one grid, so the hatching of neighbouring boxes joins up. Qt's own patterns are too fine to
// be seen on paper.
QList<QLineF> HatchLines(const QRectF& rect, Hatch hatch)
{
    QList<QLineF> lines;
    // Starts at the first multiple of the spacing that is not before from, and stops short of to.
    // A range from 2.5 to 5 spacings gives lines at 3 and 4.
    const auto each = [&](double from, double to, auto lineAt) {
        for (double at = std::ceil(from / kHatchSpacing) * kHatchSpacing; at < to; at += kHatchSpacing)
            lines.append(lineAt(at));
    };
    const double left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    switch (hatch) {
    case Hatch::Solid: break;
    case Hatch::Horizontal: each(top, bottom, [&](double y) { return QLineF(left, y, right, y); }); break;
    case Hatch::Vertical: each(left, right, [&](double x) { return QLineF(x, top, x, bottom); }); break;
    case Hatch::Rising:
        // Along a rising line x + y is constant, and that sum is what is stepped. The sum 15 in a
        // box from (0, 0) to (10, 20) gives a line from (15, 0) to (-5, 20); Fill clips what
        // sticks out at the sides.
        each(left + top, right + bottom, [&](double x) { return QLineF(x - top, top, x - bottom, bottom); });
        break;
    case Hatch::Falling:
        // Here x - y is constant, and its extremes are at the bottom left and top right corners.
        each(left - bottom, right - top, [&](double x) { return QLineF(x + top, top, x + bottom, bottom); });
        break;
    }
    return lines;
}

} // namespace

PagePlayer::PagePlayer(QPainter& painter, const RECT& area, double hairline)
    : painter_(painter), area_(Between(area)), hairline_(hairline)
{
    // drawRect fills with the current brush, so a Frame record would otherwise cover what lies
    // inside it.
    painter_.setBrush(Qt::NoBrush);
}

bool PagePlayer::Play(ByteView records)
{
    // A recorded page starts without a font and in black, and records only changes from there, so
    // nothing may be left over from the page before. The outlines are kept for the next one.
    font_ = nullptr;
    textColour_ = kBlack;
    for (ByteReader reader(records); reader.Remaining();)
        if (!PlayRecord(reader) || !reader.Ok())
            return false;
    return true;
}

bool PagePlayer::PlayRecord(ByteReader& records)
{
    switch (records.Read<PageTag>()) {
    case PageTag::Font: font_ = GetPageFont(records.Read<LOGFONT>()); return true;
    case PageTag::Colour: textColour_ = records.Read<COLORREF>(); return true;
    case PageTag::Text: {
        const auto origin = records.Read<POINT>();
        const ByteView text = records.Take(records.Read<uint32_t>());
        if (font_)
            DrawText(origin, AsText(text));
        // A text before any Font record counts as damage and stops the page.
        return font_;
    }
    case PageTag::Line: {
        const auto from = records.Read<POINT>(), to = records.Read<POINT>();
        UsePen(kBlack, records.Read<int32_t>());
        painter_.drawLine(QLineF(from.x, from.y, to.x, to.y));
        return true;
    }
    case PageTag::Fill: {
        const QRectF rect = Between(records.Read<RECT>());
        // Braces evaluate from left to right, so the colour is read before the hatch, as it was
        // written. Cutting to the area first also bounds the number of hatch lines, however large
        // the recorded rectangle is.
        Fill(rect & area_, {records.Read<COLORREF>(), records.Read<Hatch>()});
        return true;
    }
    case PageTag::Frame: {
        const QRectF rect = Between(records.Read<RECT>());
        UsePen(kBlack, records.Read<int32_t>());
        painter_.drawRect(rect);
        return true;
    }
    }
    return false;
}

// Glyph by glyph, from the table that measuring uses: Qt gets no chance to kern or to join letters.
void PagePlayer::DrawText(POINT origin, std::string_view text)
{
    const double em = font_->Em();
    // The origin may lie up to one area width to the left, and one em above or below. With an area
    // of 1000 by 2000 dots at (0, 0) and an em of 100, x may be -1000 to 1000 and y -100 to 2100.
    if (!area_.adjusted(-area_.width(), -em, 0, em).contains(origin.x, origin.y))
        return;

    QVarLengthArray<quint32> glyphs;
    QVarLengthArray<QPointF> places;
    // Places are laid out before stretching, since the painter is scaled across while the glyphs
    // are drawn. With a stretch of 2 an origin at 300 starts at 150, which lands on 300 again.
    const double start = origin.x / font_->stretch;
    double x = start;
    for (const uint8_t byte : AsBytes(text)) {
        if (x * font_->stretch > area_.right())
            break;
        glyphs.append(font_->glyphs[byte]);
        places.append(QPointF(x, origin.y));
        x += font_->advances[byte];
    }
    QRawFont& outlines = outlines_[font_];
    // A font's first use on this player finds an invalid entry, and the outlines are made then.
    if (!outlines.isValid())
        outlines = font_->Outlines();
    QGlyphRun run;
    run.setRawFont(outlines);
    // The run only points at the two arrays, so they must stay unchanged until it is drawn.
    run.setRawData(glyphs.data(), places.data(), static_cast<int>(glyphs.size()));

    UsePen(textColour_, 0);
    if (font_->stretch == 1) {
        painter_.drawGlyphRun({}, run);
    } else {
        const QTransform unstretched = painter_.transform();
        painter_.scale(font_->stretch, 1);
        painter_.drawGlyphRun({}, run);
        painter_.setTransform(unstretched);
    }

    // Runs after the transform is restored, so the width is stretched by hand. At an em of 100 the
    // underline starts 12 dots below the baseline and is 5 thick, or the hairline if that is more.
    const auto rule = [&](double at) {
        painter_.fillRect(QRectF(origin.x, origin.y + at * em, (x - start) * font_->stretch,
                                 std::max(kRuleThickness * em, hairline_)),
                          ToQColor(textColour_));
    };
    if (font_->logical.lfUnderline)
        rule(kUnderlineAt);
    if (font_->logical.lfStrikeOut)
        rule(kStrikeOutAt);
}

void PagePlayer::Fill(const QRectF& rect, Brush brush)
{
    if (rect.isEmpty())
        return;
    if (brush.hatch == Hatch::Solid)
        return painter_.fillRect(rect, ToQColor(brush.colour));
    // Restoring brings back the old pen as well as the clip. UsePen compares with the painter's
    // own pen, so it notices.
    painter_.save();
    painter_.setClipRect(rect, Qt::IntersectClip);
    UsePen(brush.colour, 0);
    painter_.drawLines(HatchLines(rect, brush.hatch));
    painter_.restore();
}

void PagePlayer::UsePen(COLORREF colour, int width)
{
    const QColor wanted = ToQColor(colour);
    // A width of 0, or any below the hairline, becomes the hairline.
    const double thickness = std::max<double>(width, hairline_);
    if (painter_.pen().color() != wanted || painter_.pen().widthF() != thickness)
        painter_.setPen(QPen(wanted, thickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

} // namespace kn::gui
