// The road of an input event: to the window's message function, to the field that is being edited, and into
// the read that waits for it.
#pragma once

#include "screen/detail/window.h"

namespace kn::screen {

// The event happened in that window.
void Deliver(Window& source, const Event& event);
// A tick of the window's timer.
void DeliverTick(Window& window);

// Puts the user back into the active field, and brings the screen up to date.
void AfterEvent();
// Brings the keyboard back from a button or a control that took it.
void RestoreFocus();

Event MouseEvent(const Window& window, short type, POINT point, WPARAM keys);

} // namespace kn::screen
