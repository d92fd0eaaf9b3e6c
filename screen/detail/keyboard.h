// The keys of the window layer: how a key or character message becomes an event of the active window.
#pragma once

#include "platform/gui/windows.h"

namespace kn::screen {

// Turns a keyboard message, to whichever window or control of the layer, into an event of the active window.
// Answers false for any other message, and for a key that is the platform's business.
bool HandleKeyboard(const MSG& message);

} // namespace kn::screen
