// The mouse in the headings: a click marks a column to be carried, and its separator can be dragged.

#include "screen/detail/grid/grid.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/message_box.h"

#include <algorithm>
#include <utility>

namespace kn::screen {

namespace {

constexpr unsigned short kScrollInterval = 100;

// Mouse moves arrive often, so the window is changed only if its cursor differs. Keep leaves the
// window where it is.
void SetMouseCursor(xw_wind_def window, unsigned short cursor)
{
    if (std::exchange(window.mouse_cursor, cursor) == cursor)
        return;
    window.vertical_placement = window.horizontal_placement = Placement::Keep;
    xw_chg_window(window.window, &window);
}

} // namespace

// The column whose separator is under the mouse; 0 when there is none.
short Grid::SeparatorAt(short window, const Event& mouse) const
{
    for (const short number : ColumnsIn(window))
        if (mouse.a3 <= headingRows_ && mouse.a4 == StartOf(number) + At(number).width)
            return number;
    return 0;
}

void Grid::OnMouse(short window, const Event& mouse)
{
    const short row = mouse.a3, cell = mouse.a4;
    // During a drag the row no longer matters: whatever is not a release moves the line, even
    // outside the headings.
    if (drag_) {
        mouse.type == InputEvent::MouseUp ? EndDrag() : DragTo(cell);
    } else if (mouse.type == InputEvent::MouseMove) {
        SetMouseCursor(DefinitionOf(window),
                       SeparatorAt(window, mouse) ? MouseCursor::SizeAcross : MouseCursor::Arrow);
    } else if (mouse.type == InputEvent::MouseDown && row <= headingRows_) {
        if (const short number = SeparatorAt(window, mouse))
            return BeginDrag(window, number, cell);
        for (const short number : ColumnsIn(window))
            if (cell >= StartOf(number) && cell < StartOf(number) + At(number).width)
                ToggleCarry(number);
    }
}

// A line that lies over the fields has to be a window.
void Grid::BeginDrag(short window, short number, short mouseColumn)
{
    const xw_wind_def dragged = DefinitionOf(window);
    // The line is a sibling of a related window and a child of any other. It opens hidden, because
    // its place is worked out only by DragTo.
    xw_wind_def line{.rows = dragged.rows,
                     .columns = 1,
                     .relative_window = dragged.related ? window : short{0},
                     .vertical_placement = Placement::Start,
                     .horizontal_placement = Placement::Start,
                     .may_leave_parent = 1,
                     .related = 1,
                     .parent = dragged.related ? dragged.parent : window,
                     .hidden = 1,
                     .tall_rows = dragged.tall_rows,
                     .attribute = dragged.attribute,
                     .message_fun = OnLineWindowMessage,
                     .user_data = this};
    // Set before DragTo is called, which reads the column, the starting width and the line's
    // window from it.
    drag_ = {window, number, At(number).width, xw_open_window(&line), mouseColumn};
    xw_draw_line(line.window, 0, 1, 2 * line.rows, 1, LineStyle::Grey, 0, LineLayer::UnderText, 0);
    // This dotted line marks the old separator until EndDrag clears it.
    xw_draw_line(window, 0, SeparatorOf(number), 2 * line.rows, SeparatorOf(number), LineStyle::Dotted,
                 Attribute::FrameColour, LineLayer::OverText, 0);
    DragTo(mouseColumn);
    xw_show_window(line.window);
    // The timer repeats DragTo with the last mouse column, so the body goes on scrolling while the
    // mouse rests outside it.
    xw_start_timer(line.window, kScrollInterval);
    xw_capture_mouse(window, 1);
    xw_disable_keyboard(xw_active_window());
}

void Grid::DragTo(short mouseColumn)
{
    const xg_column_def& column = At(drag_->column);
    const int start = StartOf(drag_->column);
    // The present width is always allowed, even outside the column's own limits: a width of 4 with
    // a minimum of 6 can stay 4.
    const auto width = static_cast<short>(
        std::clamp<int>(mouseColumn - start, std::clamp<short>(column.min_width, 1, column.width),
                        std::max(column.max_width, column.width)));
    if (std::exchange(drag_->width, width) != width)
        xw_beep();

    int origin = 1;
    if (drag_->window == body_) {
        // Scrolls just enough to keep the separator's cell in view. With 20 body columns and the
        // separator in cell 25, the origin must lie from 6 to 25, so 1 becomes 6.
        origin =
            std::clamp<int>(BodyOrigin(), start + width - DefinitionOf(body_).columns + 1, start + width);
        // A mouse that stays outside is over another column once the body has scrolled.
        mouseColumn += origin - BodyOrigin();
        xw_set_origin(body_, 1, static_cast<short>(origin));
    }
    drag_->mouseColumn = mouseColumn;
    xw_wind_def line = DefinitionOf(drag_->lineWindow);
    // Half columns from the window's left edge: cell 25 with origin 6 gives 38.
    line.half_column_offset = static_cast<short>(2 * (start + width - origin));
    xw_chg_window(line.window, &line);
}

void Grid::EndDrag()
{
    // Emptied first, so that a timer message during the closing finds no drag and does nothing.
    const Drag drag = *std::exchange(drag_, std::nullopt);
    xw_cls_window(drag.lineWindow);
    // SeparatorOf still gives the old place here, because the column gets its new width only in
    // Widen.
    xw_clr_line(drag.window, 0, SeparatorOf(drag.column), 2 * DefinitionOf(drag.window).rows,
                SeparatorOf(drag.column));
    xw_capture_mouse(drag.window, 0);
    xw_enable_keyboard(xw_active_window());
    Widen(drag.column, drag.width - At(drag.column).width);
}

short Grid::OnLineWindowMessage(short window, short message, short, short, short, short, short)
{
    if (Grid* const grid = static_cast<Grid*>(xw_get_data(window));
        message == InputEvent::Timer && grid->drag_)
        grid->DragTo(grid->drag_->mouseColumn);
    return 0;
}

} // namespace kn::screen
