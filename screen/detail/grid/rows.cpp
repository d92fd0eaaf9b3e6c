// The rows of a grid: filling, emptying and scrolling them.

#include "base/values.h"
#include "screen/detail/grid/grid.h"
#include "screen/drawing.h"
#include "screen/fields.h"

#include <algorithm>

namespace kn::screen {

namespace {

void Empty(Grid::FieldPlace place)
{
    xw_init_fields(place.window, place.field, place.field);
    xw_wr_fields(place.window, place.field, place.field);
}

} // namespace

// A custom list goes by the item's text: the rows of such a column need not have the same items.
void Grid::Put(FieldPlace place, x_value_def& value)
{
    if (const xw_field_def field = DefinitionOf(place); field.type == FieldType::Combo && field.key_format)
        xk_custom_list_put_field(place.window, place.field, field.key_format, &value);
    else
        xw_put_field(place.window, place.field, &value);
}

void Grid::CopyFromAbove(Position position) const
{
    const auto from = FieldAt({static_cast<short>(position.row - 1), position.column}),
               to = FieldAt(position);
    if (!from || !to)
        return;
    x_value_def value{};
    xw_get_field(from->window, from->field, &value);
    Put(*to, value);
    xw_wr_fields(to->window, to->field, to->field);
}

void Grid::EnableRow(short row)
{
    if (row < 1 || row > Rows())
        return;
    for (short number = 1; number <= ColumnCount(); ++number) {
        const xg_column_def& column = At(number);
        const auto place = FieldAt({row, number});
        if (!place)
            continue;
        // DisableRow empties fields before it hides them, so hidden ones need only be shown; those
        // already on show are emptied here.
        if (DefinitionOf(*place).hidden) {
            ChangeField(*place, [&](xw_field_def& field) {
                field.display_only = column.field.display_only;
                field.hidden = 0;
            });
            xw_wr_fields(place->window, place->field, place->field);
        } else {
            Empty(*place);
        }
        // Has to follow the emptying above, which would wipe out the copied value.
        if (column.carried && column.carry_mode != CarryMode::MarkOnly)
            CopyFromAbove({row, number});
    }
    newRow = row;
    // Never lowers lastRow: enabling row 2 when 5 are in use makes newRow 2 and leaves lastRow 5.
    lastRow = std::max(lastRow, row);
}

void Grid::DisableRow(short row)
{
    for (const FieldPlace place : FieldsOfRow(row)) {
        Empty(place);
        xw_hide_fields(place.window, place.field, place.field);
    }
    // Disabling row 3 of 5 leaves lastRow at 5, as the rows below it are still in use.
    if (row == lastRow && lastRow > 0)
        --lastRow;
}

void Grid::Reset()
{
    for (short row = lastRow; row >= 1; --row)
        DisableRow(row);
    for (xg_column_def& column : columns_)
        column.carried = 0;
    lastRow = newRow = 0;
    current = next = {};
    LayOut();
}

void Grid::CloseUp(short row)
{
    Recycle(row, Rows());
}

void Grid::CloseDown(short row)
{
    Recycle(row, 1);
    // Recycle gives the fields back the hidden state they had, but the row freed at the top has to
    // be on show in either case.
    for (const FieldPlace place : FieldsOfRow(1))
        xw_show_fields(place.window, place.field, place.field);
}

// The rows between the two close the gap.
void Grid::Recycle(short row, short destination)
{
    const std::vector<FieldPlace> fields = FieldsOfRow(row);
    if (fields.empty())
        return;
    // Read before the fields are hidden below, since that changes the flag.
    const short wasHidden = DefinitionOf(fields.front()).hidden;
    for (const FieldPlace place : fields)
        xw_hide_fields(place.window, place.field, place.field);

    // With 5 rows, taking row 2 to 5 moves rows 3 to 5 up by one, and blocks 1 2 3 4 5 become 1 3
    // 4 5 2. Taking row 4 to 1 moves rows 1 to 3 down by one.
    const short up = destination > row ? 1 : -1;
    const auto [first, last] = std::minmax<short>({static_cast<short>(row + up), destination});
    EraseLines();
    for (const short window : {left_, body_})
        if (row != destination && Owns(window))
            xw_scroll_part(window, headingRows_ + first, headingRows_ + last, 1, WidthOf(window), up, 0, 0);

    // The erase comes first, so the destination is a place in the shortened list, and the last row
    // is its end. From here on FieldAt finds the recycled fields under the destination row, which
    // the loop below relies on.
    const short block = blockOfRow_[row - 1];
    blockOfRow_.erase(blockOfRow_.begin() + row - 1);
    blockOfRow_.insert(blockOfRow_.begin() + destination - 1, block);
    for (short number = 1; number <= ColumnCount(); ++number) {
        if (const auto place = FieldAt({destination, number})) {
            ChangeField(*place, [&](xw_field_def& field) {
                field.row = headingRows_ + destination;
                field.display_only = At(number).field.display_only;
                field.hidden = wasHidden;
            });
            Empty(*place);
        }
    }
    LayOut();
    xw_refresh();
}

} // namespace kn::screen
