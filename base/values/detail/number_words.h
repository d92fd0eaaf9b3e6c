// An amount written out as on a cheque.
#pragma once

#include "base/values/detail/fixed_text.h"

namespace kn {

using Words = FixedText<250>;

// From a trillion on there are no words.
bool HasWords(double number, int decimals);

// The number is in units of its last decimal. Two decimals are cents; any other count is ignored.
// The compact form has digits for each group of three: "*1* thousand *234* dollars and 56 cents".
Words NumberInWords(double number, int decimals, bool compact);

} // namespace kn
