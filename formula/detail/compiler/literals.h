// Formulas have no way to write a date or a time but as a whole number. 0 is the empty one.
#pragma once

#include "base/dates.h"

#include <optional>

namespace kn::formula {

// 5 to 8 digits in the current date style. A two-digit year is one of the hundred from `firstYear`. In a
// year-first style the leading zeros of the `typedDigits` as typed count, so that 050101 begins with year 05.
std::optional<x_date_type> DateOfDigits(double number, int firstYear, int typedDigits = 0);
// hmm, hhmm, hmmss or hhmmss, up to 24:00.
std::optional<x_time_type> TimeOfDigits(double number);

} // namespace kn::formula
