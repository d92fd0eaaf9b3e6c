// The text cursor, the keyboard and the mouse of a window that does its own editing.
#pragma once

void xw_move_cursor(short window, short row, short column);
void xw_on_cursor(short window);
void xw_off_cursor(short window);
void xw_get_cursor(short window, short* row, short* column, short* shown);
// At the cursor, which moves on.
void xw_wr_char(short window, short attribute, short flags, char character);

// 1 is overtype. The xw_ pair also gives the caret its shape.
short io_replace_mode();
void io_set_typing(short overtype);
short xw_replace_mode();
void xw_set_typing(short overtype);

void xw_disable_keyboard(short window);
void xw_enable_keyboard(short window);

struct xw_mouse_def {
    short half_row;
    short half_column;
    short row;
    short column;
    short shift;
    short control;
};

void xw_capture_mouse(short window, short on);
void xw_get_mouse_pos(short window, xw_mouse_def* mouse);
void xw_set_mouse_pos(short window, short half_row, short half_column);
