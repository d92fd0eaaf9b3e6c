// Where an event takes the user from the active field.
#pragma once

#include "screen/detail/window.h"

namespace kn::screen {

// 0 where it names none. After Enter in the last field, the field is one past it.
struct Target {
    short field = 0;
    short window = 0;
};

// The event happened in the source window. None, after a beep, when the move is refused.
std::optional<Target> TargetOf(const Window& active, const Window& source, const Event& event);

// From that field on; one past the last when there is none.
short FirstUsableFrom(const FieldList& fields, int number);

} // namespace kn::screen
