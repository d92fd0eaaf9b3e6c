#include "screen/grid.h"

#include "base/internal/handle_table.h"
#include "screen/detail/faults.h"
#include "screen/detail/grid/grid.h"

using namespace kn;
using namespace kn::screen;

namespace {

constexpr short kMaxGrids = 30;

HandleTable<Grid> grids(kMaxGrids, Fault::BadGrid);

std::optional<Grid::FieldPlace> InCurrentRow(short number, short column)
{
    const Grid& grid = grids.Checked(number);
    return grid.FieldAt({grid.current.row, column > 0 ? column : grid.current.column});
}

} // namespace

short xg_initialize(short heading_window, short first_window, short second_window, short heading_rows,
                    short row_lines)
{
    Require(grids.NextFree(), Fault::TooManyGrids);
    return grids.Add(std::make_unique<Grid>(heading_window, second_window ? first_window : 0,
                                            second_window ? second_window : first_window, heading_rows,
                                            row_lines));
}

void xg_terminate(short grid)
{
    grids.Checked(grid).RemoveEverything();
    grids.Remove(grid);
}

void xg_display_grid(short grid)
{
    grids.Checked(grid).Display();
}

void xg_select_grid(short grid)
{
    grids.Checked(grid).Select();
}

short xg_resize_grid(short grid, short min_body_columns)
{
    return grids.Checked(grid).Resize(min_body_columns);
}

short xg_process_message(short number, short window, short message, short a1, short a2, short a3, short a4,
                         short a5)
{
    const Event event{message, a1, a2, a3, a4, a5};
    const bool leaves = message == WindowMessage::FieldLeft && grids.Checked(number).Owns(window);
    const short result = grids.Checked(number).Process(window, event);
    for (const short other : leaves ? grids.Numbers() : std::vector<short>{})
        if (other != number && grids.Checked(other).Owns(a5))
            return grids.Checked(other).Arrive(a5, event);
    return result;
}

void xg_set_active_field(short grid)
{
    grids.Checked(grid).ActivateNextField();
}

void xg_get_def(short number, xg_def* definition)
{
    const Grid& grid = grids.Checked(number);
    *definition = {grid.current.row, grid.current.column, grid.next.row,
                   grid.next.column, grid.Rows(),         grid.lastRow};
}

void xg_put_def(short number, const xg_def* definition)
{
    Grid& grid = grids.Checked(number);
    grid.current = {definition->row, definition->column};
    grid.next = {definition->next_row, definition->next_column};
    grid.lastRow = definition->last_row;
}

// Rows

void xg_enable_row(short grid)
{
    grids.Checked(grid).EnableRow(grids.Checked(grid).next.row);
}

void xg_disable_row(short grid)
{
    grids.Checked(grid).DisableRow(grids.Checked(grid).next.row);
}

void xg_add_row(short number)
{
    Grid& grid = grids.Checked(number);
    if (grid.lastRow >= grid.Rows())
        xg_scroll_up(number);
    grid.current.row = grid.next.row = std::min<short>(grid.lastRow + 1, grid.Rows());
    grid.EnableRow(grid.next.row);
}

void xg_delete_row(short number, short mode)
{
    Grid& grid = grids.Checked(number);
    if (mode == RowDeletion::CloseDown)
        return grid.CloseDown(grid.current.row);
    grid.CloseUp(grid.current.row);
    if (mode != RowDeletion::CloseUpAndDisable)
        return;
    const short filled = grid.lastRow;
    grid.DisableRow(grid.Rows());
    grid.lastRow = std::max(filled - 1, 0);
}

void xg_scroll_up(short number)
{
    Grid& grid = grids.Checked(number);
    grid.CloseUp(1);
    if (grid.lastRow < grid.Rows() && grid.lastRow > 0) {
        --grid.lastRow;
        grid.DisableRow(grid.Rows());
    }
}

void xg_scroll_down(short number)
{
    Grid& grid = grids.Checked(number);
    grid.CloseDown(grid.Rows());
    grid.lastRow += grid.lastRow < grid.Rows();
}

void xg_init_grid(short grid)
{
    grids.Checked(grid).Reset();
}

short xg_last_row(short grid)
{
    return grids.Checked(grid).lastRow;
}

void xg_set_last_row(short grid, short row)
{
    grids.Checked(grid).lastRow = row;
}

void xg_set_new_row(short number, short row)
{
    Grid& grid = grids.Checked(number);
    grid.newRow = row == 0 ? grid.current.row : std::max<short>(row, 0);
}

// Columns

void xg_ins_column(short grid, short column, const xg_column_def* definition)
{
    grids.Checked(grid).InsertColumn(column, *definition);
}

void xg_del_column(short grid, short column)
{
    grids.Checked(grid).DeleteColumn(column);
}

void xg_enable_column(short grid, short column)
{
    grids.Checked(grid).SetColumnEnabled(column, true);
}

void xg_disable_column(short grid, short column)
{
    grids.Checked(grid).SetColumnEnabled(column, false);
}

void xg_get_column_def(short grid, short column, xg_column_def* definition)
{
    if (const xg_column_def* found = grids.Checked(grid).Column(column))
        *definition = *found;
}

void xg_put_column_def(short grid, short column, xg_column_def* definition, short apply)
{
    grids.Checked(grid).ChangeColumn(column, *definition, apply);
}

short xg_find_enabled_column(short grid, short column)
{
    return grids.Checked(grid).EnabledColumnFrom(column);
}

short xg_find_first_column(short grid, short key)
{
    grids.Checked(grid).FindFirstColumn(key);
    return grids.Checked(grid).next.column;
}

// Values

short xg_field_num(short number, short row, short column)
{
    const Grid& grid = grids.Checked(number);
    const auto place =
        grid.FieldAt({row > 0 ? row : grid.current.row, column > 0 ? column : grid.current.column});
    return place ? place->field : 0;
}

short xg_get_field(short grid, short column, x_value_def* value)
{
    const auto place = InCurrentRow(grid, column);
    return place ? xw_get_field(place->window, place->field, value) : 0;
}

void xg_put_field(short grid, short column, x_value_def* value)
{
    if (const auto place = InCurrentRow(grid, column))
        Grid::Put(*place, *value);
}

void xg_wr_part(short grid, short first_column, short last_column)
{
    for (int column = std::max<int>(first_column, 1);
         column <= last_column && grids.Checked(grid).Column(column); ++column)
        if (const auto place = InCurrentRow(grid, static_cast<short>(column)))
            xw_wr_fields(place->window, place->field, place->field);
}

void xg_copy_column(short grid, short column)
{
    grids.Checked(grid).CopyFromAbove({grids.Checked(grid).current.row, column});
}
