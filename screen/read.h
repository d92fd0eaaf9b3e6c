// Letting the user work in a window.
//
// A popup can be read: the call returns when something happens that the program must answer. Any window can
// instead be driven by its message function, once xw_set_active_field has put the user in a field.
#pragma once

#include "screen/events.h"

struct xw_read_def {
    short type; // a kn::InputEvent
    short key;  // a kn::KeyCode, also of a scroll step
    short button;
    char character; // from xw_rd_key: the one typed, or a button's hot key

    short start_field; // in: where to start, or 0
    short left_field;  // where the user was
    short field;       // where the event leads
    short cursor;      // in: where to put the cursor in the start field, or 0
    short position;    // where the cursor was
    short window;      // of the event
    short chosen;      // the field or icon that was clicked

    // From xw_rd_key
    short row;
    short column;
    short half_row;
    short half_column;
};

// Reads fields of the active window. Answers 1 when the read ended with all of them validated. A window
// that is closed under its read ends it with InputEvent::Close.
short xw_rd_fields(xw_read_def* read, short first, short last);
short xw_rd_panel(xw_read_def* read);
// Waits for the next event, outside any field.
void xw_rd_key(xw_read_def* read);
// Runs the active popup by its message function until it is closed.
void xw_process_modal_window();
// Hands what a read returned to a message function.
short xw_send_read_message(const xw_read_def* read, xw_message_fun function);

// Validates and reformats. Answers 0, after telling the user, with the first bad field and the place in it.
short xw_edit_fields(short window, short first, short last, short* field, short* position);
short xw_edit_panel(short window, short* field, short* position);

// Field 0 is none.
void xw_set_active_field(short window, short field);
short xw_active_field(short window);
// In the entry field that is being edited; positions count from 1.
void xw_move_entry_cursor(short window, short field, short position);
// Lets the moving keys leave the fields rather than wrap round or beep.
void xw_allow_exit(short window, short allow);

namespace kn {

// Reads the active popup until a button ends it, and answers that button. Enter counts as OK, and closing the
// window as Cancel.
short ReadButton();

} // namespace kn
