/*
 * Ties a window's cells, fields, artwork and buttons to pixels. Positions count from the origin,
 * the cell shown at the top left, and the conversions here turn cells and half cells into pixels
 * and back. Changes to the text go to the cell buffer first or mark the old text for redrawing
 * first, and the pixels follow at the next paint. Scrolling moves the origin, or a part of the
 * contents, and takes controls and related windows along.
 */
#include "screen/detail/window.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/frames.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

namespace kn::screen {

namespace {

// They are placed once, and then go along with their parent's cells.
void MoveRelatedWindows(const Window& parent, int rows, int columns)
{
    for (const WindowRef& related : Windows().RelatedTo(parent))
        MoveWindow(related->hwnd, GetWindowPlace(related->hwnd)
                                      .Offset(columns * CellMetrics().cellWidth, rows * parent.RowHeight()));
}

} // namespace

// Controls read a single & as the mark of a shortcut key, so "A & B" has to be passed as "A && B".
std::string LiteralLabel(std::string_view text)
{
    std::string label;
    for (const char c : text)
        label.append(c == '&' ? 2 : 1, c);
    return label;
}

Window::Window(const xw_wind_def& definition)
    : def(definition), title(TextOrEmpty(definition.title)), subtitle(TextOrEmpty(definition.subtitle))
{
    // The copied definition still points at the caller's strings, so it is turned to the copies
    // held here. Null stays null. Whoever changes title or subtitle later must set these again.
    def.title = def.title ? title.c_str() : nullptr;
    def.subtitle = def.subtitle ? subtitle.c_str() : nullptr;
}

HWND Window::Handle() const
{
    return def.main_window ? FrameWindow() : hwnd;
}

short Window::Send(short message, short a1, short a2, short a3, short a4, short a5) const
{
    // A window without a message function, or one already closed, answers 1.
    return def.message_fun && !closed ? def.message_fun(Number(), message, a1, a2, a3, a4, a5) : short{1};
}

int Window::RowHeight() const
{
    return def.tall_rows ? CellMetrics().tallRowHeight : CellMetrics().rowHeight;
}

// For a text height of 16, one row of buttons takes 32 pixels and two take 64 - 4 = 60. With tall
// rows the bar is 56 high, whatever the number of button rows.
int Window::BarHeight() const
{
    const int text = CellMetrics().textHeight;
    if (def.button_rows == 0)
        return 0;
    return def.tall_rows ? text * 28 / 8 : def.button_rows * text * 2 - (def.button_rows == 2 ? text / 4 : 0);
}

SIZE Window::CellArea() const
{
    if (def.main_window)
        return GetClientRect(GetMdiClient(FrameWindow())).Size();
    return {def.columns * CellMetrics().cellWidth, def.rows * RowHeight()};
}

POINT Window::CellPoint(int row, int column) const
{
    return {(column - origin.column) * CellMetrics().cellWidth, (row - origin.row) * RowHeight()};
}

// Half cells count from 0. With the origin at 1 and rows of 18 pixels, half row 3 gives (3 * 18 +
// 1) / 2 - 1 = 26, just above the middle of the second row.
POINT Window::HalfCellPoint(int halfRow, int halfColumn) const
{
    return {(halfColumn - 2 * origin.column + 2) * CellMetrics().cellWidth / 2,
            ((halfRow - 2 * origin.row + 2) * RowHeight() + 1) / 2 - 1};
}

int Window::TextTop(int row) const
{
    // In a tall row the text sits low: with 30 pixels and a text height of 16 it starts at 1 + 30
    // - 20 - 1 = 10.
    return CellPoint(row, 1).y + 1 + (def.tall_rows ? RowHeight() - CellMetrics().textHeight * 5 / 4 - 1 : 0);
}

RECT Window::PixelsOf(const Part& part) const
{
    const POINT first = CellPoint(part.firstRow, part.firstColumn),
                end = CellPoint(part.lastRow + 1, part.lastColumn + 1);
    return {first.x, first.y, end.x, end.y};
}

xw_mouse_def Window::MouseAt(POINT point, bool shift, bool control) const
{
    const auto cell = [&](int pixel, int size, int first, int count) {
        // While the mouse is captured the cell may lie beyond the last one; otherwise it is held
        // to the cell area.
        return static_cast<short>(first + (mouseCaptured ? pixel / size : std::min(pixel / size, count - 1)));
    };
    const auto half = [](int pixel, int size, int first) {
        // Rounds to the nearest line between half cells, the reverse of HalfCellPoint: pixel 26 in
        // rows of 18 gives (9 + 52 - 1) / 18 = 3.
        return static_cast<short>((size / 2 + 2 * pixel - 1) / size + 2 * first - 2);
    };
    const int width = CellMetrics().cellWidth;
    return {half(point.y, RowHeight(), origin.row),
            half(point.x, width, origin.column),
            cell(point.y, RowHeight(), origin.row, def.rows),
            cell(point.x, width, origin.column, def.columns),
            shift,
            control};
}

void Window::Redraw(const RECT& pixels) const
{
    if (shown)
        InvalidateRect(hwnd, pixels);
}

void Window::RedrawTexts(const Part& part) const
{
    for (int row = part.firstRow; shown && row <= part.lastRow; ++row)
        if (cells.IsWritten(row))
            Redraw(cells.Reach(row, part.firstColumn, part.lastColumn));
}

void Window::WriteText(int row, int column, std::string_view text, Cell first)
{
    if (cells.Write(row, column, text, first))
        RedrawTexts(Part::Run(row, column, static_cast<int>(text.size())));
}

void Window::ClearPart(Part part, bool edges)
{
    part.lastRow = std::min(part.lastRow, cells.Rows());
    part.lastColumn = std::min(part.lastColumn, cells.Columns());
    cells.Check(part);
    // Has to come before the clearing, because the area to redraw is worked out from the texts
    // still in the cells.
    RedrawTexts(part);
    cells.Clear(part);
    artwork.Clear(part, edges);
}

// The caption must begin within three cells of the corner, else the answer is empty and the cells
// stay as they are. If the corner is column 5 and the text starts at 7, the blanks at 5 and 6 are
// cleared along with it.
std::string Window::TakeCaption(int row, int column)
{
    constexpr int kSearched = 3;
    const size_t blanks = cells.Text(row, column, kSearched).find_first_not_of(' ');
    if (blanks == std::string::npos)
        return "";
    const int first = column + static_cast<int>(blanks), last = cells.EndOfText(row, first);
    std::string caption = cells.Text(row, first, last - first + 1);
    RedrawTexts({row, row, first, last});
    cells.Clear({row, row, std::max(column, 1), last});
    return caption;
}

void Window::SetOrigin(CellPosition position)
{
    if (position == origin)
        return;
    cells.GrowToHold(
        {position.row, position.row + def.rows - 1, position.column, position.column + def.columns - 1});
    // Contents move against the origin: going from row 1 to row 4 shifts the related windows up by
    // three rows.
    MoveRelatedWindows(*this, origin.row - position.row, origin.column - position.column);
    // Set before anything is placed, since the pixel conversions count from it.
    origin = position;
    for (const FieldRef& field : fields.All())
        field->Place();
    artwork.PlaceControls();
    buttons.PlaceControls();
    BringWindowToTop(bar.hwnd);
    InvalidateRect(hwnd);
}

void Window::ScrollPart(const Part& part, int rows, int columns, bool edges)
{
    cells.Check(part);
    // The target may lie outside the present buffer, which has to grow before the cells are moved
    // there.
    cells.GrowToHold(part.Moved(rows, columns));
    cells.Move(part, rows, columns);
    fields.Move(part, rows, columns);
    artwork.Move(part, rows, columns, edges);
    MoveRelatedWindows(*this, rows, columns);
    InvalidateRect(hwnd);
}

HWND Window::CreateControl(std::string_view className, DWORD style, int id, std::string_view text) const
{
    const HWND control = CreateWindow({.className = className,
                                       .text = LiteralLabel(text),
                                       .style = WS_CHILD | style,
                                       .parent = hwnd,
                                       .id = id});
    // Controls that are scrolled out of the cell area pass under the bar.
    BringWindowToTop(bar.hwnd);
    return control;
}

} // namespace kn::screen
