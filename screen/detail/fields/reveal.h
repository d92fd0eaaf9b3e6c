// Scrolling a window so that a field comes into view.
#pragma once

#include "screen/detail/fields/field.h"

namespace kn::screen {

// Moves the origin as little as brings the field into view. A related window that shows all of itself
// moves its parent's.
void Reveal(Window& window, const Field& field);

} // namespace kn::screen
