// The input events that the window layer hands to message functions.
#pragma once

#include "screen/input.h"

namespace kn::screen {

struct Window;

// An input event with the arguments that a message function gets for it.
struct Event {
    short type;
    short a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0;

    static Event OfKey(short key, bool shift = false, char character = 0)
    {
        return {InputEvent::Key, 0, 0, key, character, shift};
    }
    static Event OfButton(short id, char hotKey) { return {InputEvent::Button, 0, 0, id, hotKey}; }

    // 0 for any other event.
    short Key() const { return type == InputEvent::Key ? a3 : 0; }
    char Character() const { return static_cast<char>(a4); }
    bool Shift() const { return a5 != 0; }
};

} // namespace kn::screen
