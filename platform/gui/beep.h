// The desktop's warning sound.
#pragma once

#include "platform/sys/types.h"

namespace kn {

inline constexpr UINT kSimpleBeep = 0xFFFFFFFF;

} // namespace kn

void MessageBeep(UINT type);
