// Formulas have no way to write a date or a time but as a whole number. 0 is the empty one.
#pragma once

#include "base/dates.h"

#include <optional>

namespace kn::formula {

// 5 to 8 digits in the current date style. A two-digit year is one of the hundred from `firstYear`.
std::optional<x_date_type> DateOfDigits(double number, int firstYear);
// hmm, hhmm, hmmss or hhmmss, up to 24:00.
std::optional<x_time_type> TimeOfDigits(double number);

} // namespace kn::formula
