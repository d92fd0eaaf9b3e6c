// How the window layer ends the program on a fatal error.
#pragma once

#include "base/errors.h"
#include "resources/messages/screen.h"

namespace kn::screen {

[[noreturn]] inline void Fail(short fault)
{
    Fatal(fault);
}

inline void Require(bool condition, short fault)
{
    if (!condition)
        Fail(fault);
}

} // namespace kn::screen
