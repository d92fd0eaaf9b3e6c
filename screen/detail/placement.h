// Where a window is placed in the cell area of its parent.
#pragma once

#include "screen/detail/window.h"

namespace kn::screen {

// Where the outside of a window goes, as MoveWindow takes it, for two kn::Placement kinds.
RECT PlaceFor(const Window& window, short vertical, short horizontal);

} // namespace kn::screen
