/*
 * Paints whole windows, list items and bare check boxes. For a window, Paint builds a Painter,
 * whose constructor begins the paint, and Run lays down the layers from back to front:
 * backgrounds, lines under the text, texts, lines over it, icons, inversions, and last the
 * window's own paint callback. The layers share one device context and one invalid rectangle,
 * which limits the shapes, icons and text rows that are drawn. Texts walks the cells and passes
 * each text to Text, which measures and aligns it, and Write puts out its pieces.
 */
#include "screen/detail/painter.h"

#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"
#include "screen/detail/pictures.h"
#include "screen/drawing.h"

namespace kn::screen {

namespace {

class Painter {
public:
    explicit Painter(const Window& window) : window_(window), paint_(BeginPaint(window.hwnd)) {}

    void Run() const
    {
        FillRect(paint_.hdc, paint_.rcPaint, BackgroundOf(window_.def.attribute));
        for (const Area& area : window_.artwork.Areas())
            if (!area.inverted)
                FillRect(paint_.hdc, window_.PixelsOf(area.part), BackgroundOf(area.attribute));
        Shapes(LineLayer::UnderText);
        Texts();
        Shapes(LineLayer::OverText);
        Icons();
        // Inverting flips the pixels already there, so it has to follow the texts, lines and
        // icons; done earlier, they would be drawn over it in their ordinary colours.
        for (const Area& area : window_.artwork.Areas())
            if (area.inverted)
                InvertRect(paint_.hdc, window_.PixelsOf(area.part));
        if (window_.paint)
            window_.paint(window_.Number(), paint_.hdc);
    }

private:
    // Right and bottom edges are exclusive, so rectangles that merely touch do not count: one that
    // ends at x 10 is skipped when the invalid part starts at 10.
    bool IsInvalid(const RECT& rect) const
    {
        const RECT& invalid = paint_.rcPaint;
        return rect.left < invalid.right && invalid.left < rect.right && rect.top < invalid.bottom &&
               invalid.top < rect.bottom;
    }

    void Shapes(short layer) const
    {
        for (const Shape& shape : window_.artwork.Shapes()) {
            const RECT place = window_.artwork.PixelsOf(shape.corners);
            if (shape.layer != layer || shape.control || !IsInvalid(place))
                continue;
            const Pen pen{LineColour(shape.attribute, shape.style, window_.def.attribute),
                          shape.style == LineStyle::Dotted};
            // The rectangle ends one past its last pixel, while a line is given by its two end
            // points, hence the - 1.
            if (shape.kind == ShapeKind::Line)
                DrawLine(paint_.hdc, place.TopLeft(), {place.right - 1, place.bottom - 1}, pen);
            else if (shape.kind == ShapeKind::Box)
                FrameRect(paint_.hdc, place, pen);
            else
                DrawEdge(paint_.hdc, place, shape.kind == ShapeKind::InsetBox ? Edge::Sunken : Edge::Raised);
        }
    }

    void Icons() const
    {
        for (const Icon& icon : window_.artwork.Icons()) {
            const RECT place = window_.artwork.PixelsOf(icon);
            if (icon.resource == 0 || !IsInvalid(place))
                continue;
            DrawPicture(paint_.hdc, place, IconOf(icon.resource));
            if (icon.display == IconDisplay::Inverted)
                InvertRect(paint_.hdc, place);
        }
    }

    void Texts() const
    {
        const CellBuffer& cells = window_.cells;
        const int top = window_.origin.row, height = window_.RowHeight();
        // The bottom is exclusive too. With rows of 18 pixels, a bottom of 36 gives 35 / 18 = 1,
        // the second visible row, and not the third. Rows are numbered from the origin, so a
        // scrolled window starts at a higher number.
        const int lastRow = std::min(top + (paint_.rcPaint.bottom - 1) / height, top + window_.def.rows - 1);
        // Columns are walked from 1 and not from the invalid edge, because a text is drawn whole
        // from its first cell. Text answers the last column it used, and the loop's own step then
        // goes on to the cell behind it.
        for (int row = top + std::max(paint_.rcPaint.top, 0) / height; row <= lastRow; ++row)
            for (int column = 1; cells.IsWritten(row) && column <= cells.Columns(); ++column)
                if (cells.At(row, column).mark != Mark::None)
                    column = Text(row, column);
    }

    // One text, in pieces where its colour or font changes. Answers its last column.
    int Text(int row, int first) const
    {
        struct Piece {
            Cell look;
            std::string text;
            int width = 0;
        };
        const int last = window_.cells.EndOfText(row, first);
        std::vector<Piece> pieces;
        for (int column = first; column <= last; ++column) {
            const Cell cell = window_.cells.At(row, column);
            if (pieces.empty() || cell.attribute != pieces.back().look.attribute ||
                cell.font != pieces.back().look.font)
                pieces.push_back({cell});
            pieces.back().text += cell.character;
        }

        const RECT cells = window_.PixelsOf({row, row, first, last});
        int spare = cells.Width();
        // Sets the width of each piece and takes it off the room in one go. Ten cells of 8 pixels
        // with 50 pixels of text leave 30 spare: text on the right starts 30 in, centred text 15.
        // Text wider than its cells makes this negative and then starts to the left of them.
        for (Piece& piece : pieces)
            spare -= piece.width = TextWidth(piece.text, piece.look.font);
        // The mark of the first cell decides for the whole text, however many pieces it has.
        const Mark alignment = pieces.front().look.mark;
        int x = cells.left + (alignment == Mark::Right ? spare : alignment == Mark::Centred ? spare / 2 : 0);
        for (const Piece& piece : pieces) {
            Write(Sized({x, window_.TextTop(row)}, piece.width, CellMetrics().textHeight), piece.text,
                  piece.look);
            x += piece.width;
        }
        return last;
    }

    void Write(const RECT& place, std::string_view text, const Cell& look) const
    {
        const Colours colours = ColoursOf(look.attribute, window_.def.attribute);
        // Text on the window's own background is not filled behind, so that a coloured area
        // painted earlier shows through.
        if (colours.background != BackgroundOf(window_.def.attribute))
            FillRect(paint_.hdc, place, colours.background);
        // Smaller fonts stand on the same line.
        const HFONT font = FontOf(look.font);
        // With an ascent of 13 for the usual font and 10 for a smaller one, the text goes down by
        // 3 pixels.
        const int drop =
            font == FontOf(0) ? 0 : GetTextMetrics(FontOf(0)).tmAscent - GetTextMetrics(font).tmAscent;
        TextOut(paint_.hdc, {place.left, place.top + drop}, text, font,
                look.font & FontFlag::Grey ? GreyOn(colours.background) : colours.text);
    }

    const Window& window_;
    const PAINTSTRUCT paint_;
};

} // namespace

void Paint(const Window& window)
{
    Painter(window).Run();
}

void PaintBackground(HWND window, short attribute)
{
    const PAINTSTRUCT paint = BeginPaint(window);
    FillRect(paint.hdc, paint.rcPaint, BackgroundOf(attribute));
}

// Each piece begins in the cell of its first character, so that columns line up as in a fixed pitch.
void PaintListItem(const DRAWITEMSTRUCT& place, const xw_list_def& item)
{
    // A selected item keeps the text colour already set in the device context, even if it is grey
    // or has an attribute.
    const bool plain = place.selected || (!item.grey && !item.attribute);
    const COLORREF colour = plain       ? GetTextColor(place.hDC)
                            : item.grey ? GetSysColor(COLOR_GRAYTEXT)
                                        : ColoursOf(item.attribute, 0).text;
    const std::string_view text = TextOrEmpty(item.text);
    // A piece ends at a tab or at two spaces; a single space stays inside it. "AB C  DE" gives "AB
    // C" at cell 0 and "DE" at cell 6. Without a further gap the end is npos, which takes the rest
    // of the text and ends the loop.
    for (size_t start = 0; (start = text.find_first_not_of(" \t", start)) != text.npos;) {
        const size_t end = std::min(text.find('\t', start), text.find("  ", start));
        TextOut(place.hDC,
                {place.rcItem.left + static_cast<int>(start) * CellMetrics().cellWidth + 2, place.rcItem.top},
                text.substr(start, end - start), FontOf(0), colour);
        start = end;
    }
}

void PaintBareCheck(HWND control, bool checked)
{
    const HDC context = BeginPaint(control).hdc;
    const RECT place = GetClientRect(control);
    // The frame shown while the control has the mouse capture takes the place of the focus
    // rectangle; the two are not drawn together.
    if (GetCapture() == control)
        FrameRect(context, place, {GetSysColor(COLOR_WINDOWFRAME)});
    else if (GetFocus() == control)
        DrawFocusRect(context, place);
    if (checked)
        DrawCheckMark(context, place,
                      GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
}

} // namespace kn::screen
