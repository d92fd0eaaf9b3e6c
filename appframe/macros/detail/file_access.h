// What the editing of a working macro needs of an open macro file beyond its steps.
#pragma once

#include <cstdint>

namespace kn::macros {

void WriteZeros(short file, int32_t offset, int32_t length);

} // namespace kn::macros
