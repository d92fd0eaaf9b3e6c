// The columns of a grid, and the fields that they own.

#include "screen/detail/grid/grid.h"
#include "screen/input.h"
#include "screen/message_box.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kn::screen {

namespace {

constexpr int kMostRows = 40;
constexpr short kNarrowest = 3;

bool KeepsItsWidth(const xw_field_def& field)
{
    return field.type == FieldType::YesNo || field.type == FieldType::Date || field.type == FieldType::Time;
}

// A zero means that the value was not given. The steps build on each other: the column takes its
// width from the field first, and only then is the field widened to fill the column.
void FillInWidths(xg_column_def& column)
{
    xw_field_def& field = column.field;
    field.frameless = 1;
    if (column.width == 0)
        column.width = field.width;
    // A signed number with 2 decimals needs at least 1 + 1 + 2 = 4 cells.
    if (column.min_width == 0)
        column.min_width = field.type == FieldType::Alpha     ? 1
                           : field.type == FieldType::Numeric ? 1 + (field.is_signed != 0) + field.decimals
                                                              : field.width;
    // Taken before the field is widened: a text field of width 1 is stretched to 3 cells but still
    // accepts one character.
    if (field.text_length == 0)
        field.text_length = field.width;
    column.width = std::max(column.width, kNarrowest);
    if (!KeepsItsWidth(field))
        field.width = std::max(field.width, column.width);
    if (column.max_width == 0)
        column.max_width = column.width;
    // The arrow takes a cell.
    if (field.type == FieldType::Combo)
        column.width = column.min_width = column.max_width = field.width + 1;
}

} // namespace

Grid::Grid(short headingWindow, short leftWindow, short bodyWindow, short headingRows, bool rowLines)
    : heading_(headingWindow), left_(leftWindow), body_(bodyWindow), headingRows_(headingRows),
      rowLines_(rowLines)
{
    const xw_wind_def body = DefinitionOf(body_), first = DefinitionOf(left_ ? left_ : body_);
    leftEdge_ = first.half_column_offset;
    const bool followsLeft = left_ && body.horizontal_placement == Placement::After;
    // The space from the left edge of the first window to the right edge of the body, in whole
    // columns. A body of 40 columns at half column 30, with the first window at 10, gives 40 + 15
    // - 5 = 50.
    widthLimit_ = body.columns + (followsLeft ? first.columns : body.half_column_offset / 2 - leftEdge_ / 2);
    if (heading_)
        headingWidth_ = DefinitionOf(heading_).columns;
    blockOfRow_.resize(std::clamp(body.rows - headingRows_, 0, kMostRows));
    // At first row 1 owns block 0, row 2 block 1 and so on. Code that looks up a field must go
    // through this table, since the blocks change rows later.
    std::iota(blockOfRow_.begin(), blockOfRow_.end(), 0);
    xw_allow_exit(first.window, 1);
    xw_allow_exit(body_, 1);
}

xw_field_def Grid::DefinitionOf(FieldPlace place)
{
    xw_field_def field;
    xw_get_field_def(place.window, place.field, &field);
    return field;
}

xw_wind_def Grid::DefinitionOf(short window)
{
    xw_wind_def definition;
    xw_get_window_def(window, &definition);
    return definition;
}

// Finding things

const xg_column_def* Grid::Column(int number) const
{
    return number >= 1 && number <= ColumnCount() ? &At(number) : nullptr;
}

// The ascending order is also the order of the fields within a block.
std::vector<short> Grid::ColumnsIn(short window) const
{
    std::vector<short> numbers;
    for (short number = 1; number <= ColumnCount(); ++number)
        if (!At(number).field.disabled && WindowOf(At(number)) == window)
            numbers.push_back(number);
    return numbers;
}

int Grid::OffsetOf(int number) const
{
    return static_cast<int>(
        std::ranges::count_if(ColumnsIn(WindowOf(At(number))), [&](short other) { return other < number; }));
}

// When no enabled column follows, the number itself comes back, though it may be disabled or past
// the end. The caller has to check.
short Grid::EnabledColumnFrom(short number) const
{
    for (short found = number; Column(found); ++found)
        if (!At(found).field.disabled)
            return found;
    return number;
}

std::optional<Grid::FieldPlace> Grid::FieldAt(Position position) const
{
    const xg_column_def* const column = Column(position.column);
    if (!column || column->field.disabled || position.row < 1 || position.row > Rows())
        return std::nullopt;
    const short window = WindowOf(*column);
    // Fields are numbered from 1, block after block. With 4 enabled columns in the window, block 2
    // and offset 1 give 2 * 4 + 1 + 1 = 10.
    return FieldPlace{window, static_cast<short>(blockOfRow_[position.row - 1] * ColumnsIn(window).size() +
                                                 OffsetOf(position.column) + 1)};
}

std::vector<Grid::FieldPlace> Grid::FieldsOfRow(short row) const
{
    std::vector<FieldPlace> fields;
    for (short column = 1; column <= ColumnCount(); ++column)
        if (const auto field = FieldAt({row, column}))
            fields.push_back(*field);
    return fields;
}

// Adding and removing

// The column is still marked disabled, so that the other fields can be found where they are.
void Grid::AddFields(int number)
{
    // Sorted by block and not by row, because the insertion below goes through the blocks in order
    // while the rows may own them in any order.
    std::vector<xw_field_def> byBlock(Rows(), At(number).field);
    for (short row = 1; row <= Rows(); ++row) {
        const std::vector<FieldPlace> others = FieldsOfRow(row);
        xw_field_def& field = byBlock[blockOfRow_[row - 1]];
        field.row = headingRows_ + row;
        field.column = FieldColumnOf(number);
        // A new field is hidden if its neighbours in the row are. Without neighbours, lastRow
        // decides.
        field.hidden = others.empty() ? row > lastRow : DefinitionOf(others.front()).hidden;
        field.disabled = 0;
    }
    // From here ColumnsIn counts the new column, so blockSize is the size that a block has after
    // the insertion.
    At(number).field.disabled = 0;
    const short window = WindowOf(At(number));
    const int blockSize = static_cast<int>(ColumnsIn(window).size()), offset = OffsetOf(number);
    // Ascending order makes the numbers right, as the blocks before have already grown: with 3
    // fields to a block and offset 1, the places are 2, 5 and 8.
    for (int block = 0; block < Rows(); ++block)
        xw_ins_field(window, static_cast<short>(block * blockSize + offset + 1), &byBlock[block]);
}

void Grid::RemoveFields(int number)
{
    if (At(number).field.disabled)
        return;
    const short window = WindowOf(At(number));
    const int blockSize = static_cast<int>(ColumnsIn(window).size()), offset = OffsetOf(number);
    // The user leaves the column while the message function can still find its way in the grid.
    if (const int active = xw_active_field(window); active > 0 && (active - 1) % blockSize == offset)
        xw_set_active_field(window, 0);
    // The last block goes first, so that the numbers of the fields still to be deleted do not
    // shift. The column is marked disabled only afterwards, because the block size has to include
    // it.
    for (int block = Rows() - 1; block >= 0; --block)
        xw_del_field(window, static_cast<short>(block * blockSize + offset + 1));
    At(number).field.disabled = 1;
}

void Grid::InsertColumn(int number, xg_column_def column)
{
    number = std::clamp(number, 1, ColumnCount() + 1);
    FillInWidths(column);
    // The column enters the list as disabled whatever was asked for, since AddFields must still
    // find the existing fields by their old numbers.
    const bool enabled = !std::exchange(column.field.disabled, 1);
    columns_.insert(columns_.begin() + number - 1, column);
    if (enabled)
        AddFields(number);
    LayOut();
}

void Grid::DeleteColumn(int number)
{
    if (!Column(number))
        return;
    // The fields go while the column is still in the list, as their numbers are worked out from
    // it.
    SetColumnEnabled(number, false);
    columns_.erase(columns_.begin() + number - 1);
    // A position behind the deleted column moves back by one: deleting column 3 turns 5 into 4.
    // The result stays within the remaining columns, and is 1 if there are none.
    for (Position* position : {&current, &next})
        position->column = static_cast<short>(
            std::max(std::min<int>(position->column - (position->column > number), ColumnCount()), 1));
    // Once the grid is empty, the next Display counts as the first and takes its position from
    // next again.
    displayed_ = displayed_ && !columns_.empty();
}

void Grid::SetColumnEnabled(int number, bool enabled)
{
    if (!Column(number) || enabled == !At(number).field.disabled)
        return;
    enabled ? AddFields(number) : RemoveFields(number);
    SetBodyOrigin(1);
    LayOut();
}

void Grid::RemoveEverything()
{
    xw_start_wait("");
    for (int number = ColumnCount(); number >= 1; --number)
        RemoveFields(number);
    // Only now, because RemoveFields reads the columns to find their fields.
    columns_.clear();
    EraseLines();
    xw_stop_wait();
}

// Changing

void Grid::ChangeColumn(int number, xg_column_def& column, bool apply)
{
    if (!Column(number))
        return;
    // ToggleCarry may refuse the change. The caller's definition is then corrected, so that it
    // shows the state that really holds.
    if (!column.carried != !At(number).carried && !ToggleCarry(number))
        column.carried = At(number).carried;
    // Which fields there are is not changed this way.
    const xg_column_def old = std::exchange(At(number), column);
    // Both values decide how FieldAt numbers the fields. Changing them without inserting or
    // deleting fields would make it point at the wrong ones.
    At(number).left = old.left;
    At(number).field.disabled = old.field.disabled;

    using Field = xw_field_def;
    // Without apply only the stored definition changes here. The members listed are copied singly,
    // so that each field keeps its own row and hidden flag.
    for (short row = 1; apply && !old.field.disabled && row <= Rows(); ++row) {
        ChangeField(*FieldAt({row, static_cast<short>(number)}), [&](Field& field) {
            for (const auto member :
                 {&Field::width, &Field::min_characters, &Field::text_length, &Field::display_only,
                  &Field::required, &Field::capitals, &Field::right_justify, &Field::is_signed,
                  &Field::no_zero, &Field::decimals, &Field::minimum, &Field::maximum, &Field::drop_down})
                field.*member = column.field.*member;
        });
    }
    LayOut();
}

// One column must stay free, for the user to stop in.
bool Grid::ToggleCarry(int number)
{
    xg_column_def& column = At(number);
    // The count includes this column while it is enabled and not carried, so marking it needs at
    // least 2. Taking a mark away is not limited by the count.
    const auto free = std::ranges::count_if(
        columns_, [](const xg_column_def& each) { return !each.carried && !each.field.disabled; });
    if (column.carry_mode == CarryMode::Never || (!column.carried && free <= 1)) {
        xw_beep();
        return false;
    }
    column.carried = !column.carried;
    const Position position{current.row, static_cast<short>(number)};
    const auto place = FieldAt(position);
    // A disabled column or a row that is not shown has no field to fill, but the mark has been
    // changed and counts as success.
    if (!place)
        return true;
    DrawHeading(number);
    // A value is copied only into the new row, only if a row lies above it, and not into a field
    // that just displays.
    if (column.carried && column.carry_mode != CarryMode::MarkOnly && current.row == newRow &&
        current.row > 1 && !DefinitionOf(*place).display_only) {
        CopyFromAbove(position);
        if (DefinitionOf(place->window).message_fun)
            xw_send_message(place->window, WindowMessage::FieldChanged, place->field,
                            InputEvent::FieldChosen);
    }
    return true;
}

// The number of cells may be negative. The column must be enabled, because its fields are used
// without a check; EndDrag meets this, as SeparatorAt looks only at enabled columns.
void Grid::Widen(int number, int cells)
{
    xw_start_wait("");
    xg_column_def& column = At(number);
    column.width += cells;
    // The width of a date or a time is its form.
    if (!KeepsItsWidth(column.field)) {
        column.field.width += cells;
        for (short row = 1; row <= Rows(); ++row)
            ChangeField(*FieldAt({row, static_cast<short>(number)}),
                        [&](xw_field_def& field) { field.width = column.field.width; });
    }
    LayOut();
    xw_refresh();
    xw_stop_wait();
}

} // namespace kn::screen
