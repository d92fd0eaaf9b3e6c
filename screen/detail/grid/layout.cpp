// Where the columns of a grid lie, the size of its windows, and its headings and lines.
//
// The first column of a window starts in cell 2, and one cell with a separator follows each column.

#include "base/text_utilities.h"
#include "platform/sys/text.h"
#include "screen/detail/grid/grid.h"
#include "screen/drawing.h"

#include <utility>

namespace kn::screen {

// Columns 5 and 8 wide start in cells 2 and 8, and a third in 17. The column itself may be
// disabled, as it is when AddFields asks.
short Grid::StartOf(int number) const
{
    short start = 2;
    for (const short other : ColumnsIn(WindowOf(At(number))))
        if (other < number)
            start += At(other).width + 1;
    return start;
}

// A yes/no field is centred in its column: 1 cell in a column of 9 moves 4 cells to the right.
short Grid::FieldColumnOf(int number) const
{
    const xg_column_def& column = At(number);
    return StartOf(number) +
           (column.field.type == FieldType::YesNo ? (column.width - column.field.width) / 2 : 0);
}

// Columns of 5 and 8 need 1 + 6 + 9 = 16 cells. A window without columns still has a width of 1,
// which keeps the division in SetBodyOrigin valid.
short Grid::WidthOf(short window) const
{
    short width = 1;
    for (const short number : ColumnsIn(window))
        width += At(number).width + 1;
    return width;
}

void Grid::Display()
{
    // Only the first display moves to next; later ones keep the current position.
    if (!std::exchange(displayed_, true))
        current = next;
    LayOut();
}

// The order matters: old lines are erased before their windows change, the fields move before the
// new lines are drawn, and the origin comes last because its range depends on the new widths.
void Grid::LayOut()
{
    EraseLines();
    SizeWindows();
    for (const short window : {left_, body_}) {
        if (!Owns(window))
            continue;
        for (const short number : ColumnsIn(window)) {
            const short cell = At(number).field.column = FieldColumnOf(number);
            // The fields of a column share one cell, so the first row that is already right ends
            // the loop and spares the rest.
            for (short row = 1; row <= Rows() && DefinitionOf(*FieldAt({row, number})).column != cell; ++row)
                ChangeField(*FieldAt({row, number}), [&](xw_field_def& field) { field.column = cell; });
            DrawHeading(number);
        }
        DrawLines(window);
    }
    SetBodyOrigin(BodyOrigin());
}

void Grid::SizeWindows()
{
    short leftWidth = 0;
    if (left_) {
        xw_wind_def left = DefinitionOf(left_);
        left.columns = leftWidth = WidthOf(left_);
        left.vertical_placement = left.horizontal_placement = Placement::Keep;
        xw_chg_window(left_, &left);
    }
    xw_wind_def body = DefinitionOf(body_);
    const int room = heading_ ? std::min<int>(widthLimit_, headingWidth_ - leftEdge_ / 2) : widthLimit_;
    // The body gets what its columns need, but no more than the left window leaves over. What does
    // not fit is reached by scrolling.
    body.columns = static_cast<short>(std::max(std::min<int>(WidthOf(body_), room - leftWidth), 1));
    if (!left_) {
        body.vertical_placement = body.horizontal_placement = Placement::Keep;
    } else if (body.horizontal_placement != Placement::After) {
        // A left edge at half column 10 and a left window of 12 columns put the body at 10 + 24 =
        // 34.
        body.half_column_offset = leftEdge_ + 2 * leftWidth;
        // The two borders become one.
        body.horizontal_pixel_offset = body.border != 0;
    }
    xw_chg_window(body_, &body);
}

bool Grid::Resize(short minBodyColumns)
{
    xw_wind_def heading = heading_ ? DefinitionOf(heading_) : xw_wind_def{};
    if (heading.columns == headingWidth_)
        return false;
    // With a limit of 60, a heading that shrank from 62 to 50 and a left window of 20, the body
    // would get 28 columns. If 30 are the least, the heading is widened again to 52 and the limit
    // becomes 50.
    const int bodyColumns = widthLimit_ + heading.columns - headingWidth_ - (left_ ? WidthOf(left_) : 0);
    if (bodyColumns < minBodyColumns) {
        heading.columns += minBodyColumns - bodyColumns;
        heading.vertical_placement = heading.horizontal_placement = Placement::Keep;
        xw_chg_window(heading_, &heading);
    }
    widthLimit_ += heading.columns - std::exchange(headingWidth_, heading.columns);
    LayOut();
    return true;
}

void Grid::DrawHeading(int number) const
{
    const xg_column_def& column = At(number);
    const short window = WindowOf(column), start = StartOf(number), end = start + column.width;
    for (short row = 1; row <= std::min<short>(headingRows_, 2); ++row) {
        const bool marked = column.carried && row == 1;
        // The star takes the first cell of a carried column, so the text has one cell less. With a
        // width of 10, a text of 5 characters leaves 4 to spare and goes 1 + 2 cells after the
        // start.
        const int room = column.width - marked;
        const std::string text =
            Abbreviated(std::string(TextOf(row == 1 ? column.heading_1 : column.heading_2)), room, 0);
        // A text of narrow letters may have more characters than the column has cells.
        const int spare = room - static_cast<int>(text.size());
        xw_clr_part(window, row, row, start, end, 0);
        if (marked)
            xw_wr_string(window, row, start, TextKind::Left, Attribute::ButtonText, 0, "*");
        xw_wr_string(window, row, start + marked + std::max(spare, 0) / 2,
                     spare > 0 ? TextKind::Centred : TextKind::Left, Attribute::ButtonText, 0,
                     text.substr(0, room + 1).c_str());
    }
}

void Grid::DrawLines(short window)
{
    const auto draw = [&](short style, int row1, int column1, int row2, int column2) {
        // The corners are kept as drawn, so that EraseLines can find the line after the widths
        // have changed.
        const auto& [r1, c1, r2, c2] =
            lines_.emplace_back(Line{window, {short(row1), short(column1), short(row2), short(column2)}})
                .corners;
        xw_draw_line(window, r1, c1, r2, c2, style, Attribute::FrameColour, LineLayer::UnderText, 0);
    };
    // Lines are measured in half cells: 2 heading rows and 10 rows give a top of 4 and a bottom of
    // 24.
    const int top = 2 * headingRows_, bottom = top + 2 * Rows(), right = 2 * WidthOf(window);
    const std::vector<short> columns = ColumnsIn(window);
    // The last column gets no grey separator. Adding 1 to the index, not subtracting it from the
    // size, keeps an empty list from wrapping round.
    for (size_t index = 0; index + 1 < columns.size(); ++index)
        draw(LineStyle::Grey, 0, SeparatorOf(columns[index]), bottom, SeparatorOf(columns[index]));
    for (int row = 1; rowLines_ && row < Rows(); ++row)
        draw(LineStyle::Grey, top + 2 * row, 0, top + 2 * row, right);
    if (headingRows_ > 0)
        draw(LineStyle::Solid, top, 0, top, right);
    if (window == body_)
        draw(LineStyle::Solid, 0, right, bottom, right);
}

void Grid::EraseLines()
{
    for (; !lines_.empty(); lines_.pop_back()) {
        const auto& [row1, column1, row2, column2] = lines_.back().corners;
        xw_clr_line(lines_.back().window, row1, column1, row2, column2);
    }
    for (const short window : {left_, body_})
        if (Owns(window) && headingRows_ > 0)
            xw_clr_part(window, 1, headingRows_, 1, INT16_MAX, 0);
}

short Grid::BodyOrigin() const
{
    short row, column;
    xw_get_origin(body_, &row, &column);
    return column;
}

// Also brings the scroll bar up to date. With 50 cells of which 30 show, 20 are hidden, so origin
// 11 gives position 50 and an extra of 60. If nothing is hidden the position is -1, which
// SetScrollBar takes as a sign to disable the bar.
void Grid::SetBodyOrigin(int column) const
{
    xw_wind_def body = DefinitionOf(body_);
    const int width = WidthOf(body_), hidden = std::max(width - body.columns, 0);
    column = std::clamp(column, 1, hidden + 1);
    xw_set_origin(body_, 1, static_cast<short>(column));
    body.horizontal_position = static_cast<short>(hidden ? (column - 1) * 100 / hidden : -1);
    body.horizontal_extra = static_cast<short>(body.columns * 100 / width);
    body.vertical_placement = body.horizontal_placement = Placement::Keep;
    xw_chg_window(body_, &body);
}

} // namespace kn::screen
