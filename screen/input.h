// The user's input in a window: the events that a window's message function and a read are told, letting the
// user work in a window, and the cursor, keyboard and mouse of a window that edits itself.
//
// In this order: events; reading a window; cursor, keyboard and mouse.
#pragma once

// --- Events ------------------------------------------------------------------------------------------------
// What a window's message function and a read are told: input events, keys and the layer's own messages.

// Answering 0 to an input event swallows it; answering 0 to FieldLeft keeps the user in the field.
using xw_message_fun = short (*)(short window, short message, short a1, short a2, short a3, short a4,
                                 short a5);

namespace kn {

// The mouse events carry the half row, the half column, the row, the column, and 1 for Shift plus 2 for Ctrl.
struct InputEvent {
    enum : short {
        Key = 1, // a3 the kn::KeyCode, a4 the character, a5 whether Shift is down
        MouseDown = 2,
        MouseUp = 3,
        MouseMove = 4,
        FieldChosen = 5, // a1 the field
        DoubleClick = 6,
        HorizontalScroll = 7, // a3 Left, Right, CtrlPageUp or CtrlPageDown
        VerticalScroll = 8,   // a3 Up, Down, PageUp or PageDown
        HorizontalThumb = 9,  // a1 whether it was let go, a3 the position from 0 to 100
        VerticalThumb = 10,
        IconClick = 11, // a1 the icon's resource, a3 its number in the window
        IconDoubleClick = 12,
        Button = 13, // a3 its id, a4 its hot key
        Close = 14,
        TabChanging = 15, // answer 0 to keep the tab
        TabSelected = 16, // a3 the tab, from 1
        ControlChanged = 108,
        Timer = 110,
    };
};

// Any other number is the application's own.
struct WindowMessage {
    enum : short {
        Opened = 101,  // a1 the window that was active
        Closing = 102, // a1 the window that will be on top
        PanelShown = 103,
        Activated = 104,   // a1 the window that was active, a2 the event that caused it, a3 a kn::Activation,
                           // a4 the active member of the group
        Deactivated = 105, // a1 the new active window, a2 the event that caused it, a3 a kn::Activation
        FieldEntered = 106, // a1 the field
        FieldLeft = 107,    // a1 the field, a2 the event or message that caused it, a3 that event's a3,
                            // a4 the target field, a5 the target window
        FieldChanged = 108, // a1 the field, a2 the event
        Resized = 109,      // the old rows and columns, then the new
        // Sent to its owner by a window of the library that has finished.
        ChildAccepted = 205,
        ChildCancelled = 206,
    };
};

struct Activation {
    enum : short { Incidental = 0, ByProgram = 1, ByUser = 2 };
};

struct KeyCode {
    enum : short {
        Tab = 1,
        ShiftTab,
        Home,
        End,
        Up,
        Down,
        Left,
        Right,
        Backspace,
        CtrlDelete,
        Insert,
        Delete,
        PageUp,
        PageDown,
        CtrlPageUp,
        CtrlPageDown,
        CtrlTab,
        CtrlHome,
        CtrlEnd,
        CtrlUp,
        CtrlDown,
        CtrlLeft,
        CtrlRight,
        Print,
        Enter,
        Character,
    };
};
static_assert(KeyCode::Character == 26);

} // namespace kn

// --- Reading a window --------------------------------------------------------------------------------------
// Letting the user work in a window.
//
// A popup can be read: the call returns when something happens that the program must answer. Any window can
// instead be driven by its message function, once xw_set_active_field has put the user in a field.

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

// --- Cursor, keyboard and mouse ----------------------------------------------------------------------------
// The text cursor, the keyboard and the mouse of a window that does its own editing.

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
