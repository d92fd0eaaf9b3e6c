// Names of programs and libraries that come from a macro file. They are looked up in the system's own
// folders only, so a name must not be able to point anywhere else.
#pragma once

#include <string_view>

namespace kn::composition::macros {

// Letters, digits and "_" only, of at most that length.
bool PlainName(std::string_view name, size_t longest);

} // namespace kn::composition::macros
