// What a window's message function and a read are told: input events, keys and the layer's own messages.
#pragma once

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
