// Making another window the active one, and telling both.
#pragma once

#include "screen/detail/window.h"

namespace kn::screen {

// The event by which the user asked for it; 0 for a click on a title or a bar.
using UserCause = std::optional<short>;

void Activate(const WindowRef& window, UserCause cause = std::nullopt);

// The user leaves the window's field, and the window gets the message.
void Deactivate(Window& window, short message, short other, short cause = 0,
                short how = Activation::Incidental);
// Without a message to either.
void MakeActive(const WindowRef& window, const Window* previous);
void TellActivated(const Window& window, short previous, short cause = 0, short how = Activation::Incidental);

} // namespace kn::screen
