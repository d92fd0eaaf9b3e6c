// Numbered windows of character cells. Window 1 stands for the application's frame; the others are popups,
// document windows inside the frame, or related windows that lie inside one of those and share its title
// and button bar.
//
// The whole layer belongs to the primary thread of a foreground process, unless a function says otherwise.
// A bad number or call is a fatal error.
#pragma once

#include "platform/gui/windows.h"
#include "screen/input.h"

namespace kn {

struct Placement {
    enum : short {
        Centre = 0,
        Start = 1,  // flush with the top or the left of the relative window
        End = 2,    // flush with its bottom or right
        Before = 3, // above it, or to its left
        After = 4,  // below it, or to its right
        Keep = 5,   // where it is now
    };
};

// A number above 100 is a cursor resource of the program.
struct MouseCursor {
    enum : unsigned short { Arrow = 0, IBeam = 1, Move = 2, SizeAcross = 3, SizeDown = 4, Wait = 5 };
};

} // namespace kn

struct xw_wind_def {
    short window;
    short rows;
    short columns;
    short min_rows; // to which the user may size it
    short min_columns;
    short button_rows; // of the button bar: 0, 1 or, without tall rows, 2

    short relative_window;    // what the placement refers to; 0 is the parent
    short vertical_placement; // a kn::Placement
    short horizontal_placement;
    short half_row_offset;
    short half_column_offset;
    short vertical_pixel_offset;
    short horizontal_pixel_offset;
    short may_leave_parent;

    short main_window;
    short related;
    short parent; // of a related window; 0 is the active window's group
    short border;
    short caption;
    short reserved;
    short system_menu;
    short vertical_scroll;
    short vertical_position; // 0 to 100; a negative one disables the bar
    short vertical_extra;
    short horizontal_scroll;
    short horizontal_position;
    short horizontal_extra;
    short popup;
    short sizable;
    short maximize_box;
    short context_help;
    short hidden;
    short tall_rows;
    short attribute; // the default kn::Attribute of its cells
    short help_id;
    unsigned short mouse_cursor; // a kn::MouseCursor

    const char* title;
    const char* subtitle;
    short owner; // by which the application groups its windows: the id of the task that opened it
    xw_message_fun message_fun;
    void* user_data;
    HWND hwnd; // filled in by xw_get_window_def
};

// Answers the window's number, and stores it in the definition. It shows at the next refresh.
short xw_open_window(xw_wind_def* definition);
// Closes the windows related to it first.
void xw_cls_window(short window);

void xw_get_window_def(short window, xw_wind_def* definition);
// The title and the style of the frame stay as they are.
void xw_chg_window(short window, const xw_wind_def* definition);
// The title bar shows "title - subtitle". An empty title keeps the present one when there is a subtitle.
void xw_chg_title(short window, const char* title, const char* subtitle);
void xw_get_title(short window, char* title, char* subtitle);

void xw_set_active_window(short window);
void xw_hide_window(short window);
// Does not activate it.
void xw_show_window(short window);
void xw_disable_window(short window);
void xw_enable_window(short window);

// These may be called from any thread.
void xw_minimize_window(short window);
void xw_maximize_window(short window);
void xw_restore_window(short window);
short xw_window_minimized(short window);
short xw_window_maximized(short window);

// Of one owner, or all for 0.
short xw_num_windows(short owner);
// These two give 0 while no window is open.
short xw_base_window();
short xw_active_window();
// The member of the window's group that was active last.
short xw_active_relative(short window);
short xw_active_child(short window);
short xw_related_windows(short a, short b);

void* xw_get_data(short window);
void xw_put_data(short window, void* data);

// Calls the window's message function now, or from the message loop. Posting is allowed from any thread.
short xw_send_message(short window, short message, short a1 = 0, short a2 = 0, short a3 = 0, short a4 = 0,
                      short a5 = 0);
void xw_post_message(short window, short message, short a1 = 0, short a2 = 0, short a3 = 0, short a4 = 0,
                     short a5 = 0);

// Each tick ends the window's read with InputEvent::Timer, or else goes to its message function.
void xw_start_timer(short window, unsigned short milliseconds);
void xw_stop_timer(short window);

void xw_wr_help(short window);

// Lays out changed button bars, and shows the windows that were opened since the last time.
void xw_refresh();
// Handles the messages that are waiting, so that windows stay alive during long work. Does nothing in the
// background or on a worker thread.
void xw_dispatch_messages();
