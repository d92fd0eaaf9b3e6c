// The order of text keys in a file that names a locale. Stored files depend on it: it never changes.
#pragma once

#include <string_view>

namespace kn::recmgr {

// Signs, then digits, then letters. Accents only decide between otherwise equal texts, and case, lower
// first, after them. Only identical texts compare equal.
int Collate(std::string_view a, std::string_view b);

} // namespace kn::recmgr
