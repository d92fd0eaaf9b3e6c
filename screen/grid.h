// Grids: records as rows of fields under column headings. The application holds the records; the grid shows
// up to 40 rows of them in a body window, whose columns scroll sideways, and an optional left window, whose
// columns stay. Both are usually related to a heading window, and the grid's fields are their first.
//
// Their message function hands every message to xg_process_message. After WindowMessage::FieldLeft it looks
// at the result and at the next row, scrolls or adds rows as needed, and calls xg_set_active_field.
#pragma once

#include "screen/fields.h"

namespace kn {

struct GridResult {
    enum : short {
        None = 0,
        Scroll = 1, // the user wants a row that is not shown
        FirstRecord = 2,
        LastRecord = 3,
        Refused = 4, // typing into a display-only field
    };
};

// A click on its heading makes a column carry its value into new rows, and Enter then skips it.
struct CarryMode {
    enum : short { Never = -1, Copies = 0, MarkOnly = 1 };
};

struct RowDeletion {
    enum : short {
        CloseUpAndDisable = 0, // the rows below move up, and the last shown one is disabled
        CloseDown = 1,         // the rows above move down, and leave row 1 to be filled
        CloseUp = 2,           // the rows below move up, and leave the last one to be filled
    };
};

} // namespace kn

struct xg_column_def {
    xw_field_def field; // the grid sets its row and column; `disabled` takes the whole column out of view
    short left;         // belongs to the left window
    short min_width;    // to which it may be dragged
    short max_width;
    short width;
    short reserved_1;
    short carry_mode; // a kn::CarryMode
    short carried;
    short reserved_2;
    short no_entry_message;  // of the panel, for typing into a display-only field that is empty; 0 for the
                             // usual one
    short no_change_message; // and for one that is not
    char heading_1[26];
    char heading_2[26];
};

struct xg_def {
    short row; // where the user is
    short column;
    short next_row; // and where the user goes
    short next_column;
    short rows;     // shown; only read
    short last_row; // that is enabled; 0 for none
};

// With one window, that is the body; with two, the first is the left one. Answers the grid's number.
short xg_initialize(short heading_window, short first_window, short second_window, short heading_rows,
                    short row_lines);
void xg_terminate(short grid);
void xg_display_grid(short grid);
// Brings its windows to the front.
void xg_select_grid(short grid);
// After the heading window has changed its width. Answers 1 when anything changed.
short xg_resize_grid(short grid, short min_body_columns);

// Answers a kn::GridResult.
short xg_process_message(short grid, short window, short message, short a1, short a2, short a3, short a4,
                         short a5);
// Puts the user into the next row and column.
void xg_set_active_field(short grid);

void xg_get_def(short grid, xg_def* definition);
void xg_put_def(short grid, const xg_def* definition);

// These two act on the next row. Enabling makes it the new row, and carries values into it.
void xg_enable_row(short grid);
void xg_disable_row(short grid);
// After the last one, scrolling when there is no room.
void xg_add_row(short grid);
// The current row; the mode is a kn::RowDeletion.
void xg_delete_row(short grid, short mode);
// By one row, which comes in empty.
void xg_scroll_up(short grid);
void xg_scroll_down(short grid);
// Back to no rows and no carried columns.
void xg_init_grid(short grid);
short xg_last_row(short grid);
void xg_set_last_row(short grid, short row);
// 0 is the current row, and -1 none.
void xg_set_new_row(short grid, short row);

// Before that column. Widths that are 0 follow from the field's.
void xg_ins_column(short grid, short column, const xg_column_def* definition);
void xg_del_column(short grid, short column);
void xg_enable_column(short grid, short column);
void xg_disable_column(short grid, short column);
void xg_get_column_def(short grid, short column, xg_column_def* definition);
// With `apply`, the column's fields take the new settings too. A carry mark that is refused is set back.
void xg_put_column_def(short grid, short column, xg_column_def* definition, short apply);
// From that column on.
short xg_find_enabled_column(short grid, short column);
// Makes the first column in which that key would stop the next one, and answers it.
short xg_find_first_column(short grid, short key);

// In the column's window. Row or column 0 is the current one.
short xg_field_num(short grid, short row, short column);
// These work in the current row. As in any field, a column of one line and at most 80 characters takes
// `alpha` alone: a long text read from a data file has it empty, so it goes into such a column as a copy, or
// into a column of more than 80 characters, which shows it whole.
short xg_get_field(short grid, short column, x_value_def* value);
void xg_put_field(short grid, short column, x_value_def* value);
void xg_wr_part(short grid, short first_column, short last_column);
// From the row above.
void xg_copy_column(short grid, short column);
