// The caret of the active window.
#pragma once

namespace kn::screen {

struct Window;

// Puts the caret at the text cursor of the active window, in the shape of the typing mode.
void UpdateCaret(const Window& window);

} // namespace kn::screen
