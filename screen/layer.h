// The window layer as the framework sees it: its start and end, and its windows on the platform.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"

// Before the first window.
void _xw_initialize();
// Closes every window and ends the layer.
void _xw_close_all_windows();
// After the desktop's colours changed.
void _xw_load_sys_colors();

// In pixels.
short _xw_cell_width();
short _xw_average_width();
short _xw_text_height();
short _xw_row_height();

// Whether digits typed without a point end in cents.
short _xw_fixed_decimal();
void _xw_set_fixed_decimal(short on);

// Of the active window for 0. Null when there is none.
HWND _xw_get_hwnd(short window);
HWND _xw_get_active_hwnd();
// Where icon `number` (from 1) lies, in half cells, and the first row and column that the window shows; and
// the pixel of the window's client area that it is drawn centred on. False when the window has no such icon.
struct xw_icon_place_def {
    short row, column;
    short firstRow, firstColumn;
    POINT centre;
};
bool _xw_get_icon_place(short window, short number, xw_icon_place_def* place);
// Called after the window has painted itself.
void _xw_set_paint_fun(short window, void (*paint)(short window, HDC context));

// The procedures of the classes "knwind", "knmdiwind", "knbutton" and "kncheck".
LRESULT kn_popup_wind_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT kn_mdi_wind_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT button_area_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT nobox_check_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace kn {

// For the application's main loop: turns Ctrl+N, O, S, P, X, C, V, Z and Y into the frame's commands, unless
// a popup is active. When it answers true, do not translate or dispatch the message.
bool TranslateLibraryAccelerator(const MSG& message);

} // namespace kn
