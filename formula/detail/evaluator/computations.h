// The built-in functions that need nothing but their arguments. docs/formulas.md says what each gives.
// None can fail: what is impossible comes to 0, an empty text or no date.
#pragma once

#include "formula/detail/value.h"

namespace kn::formula {

x_date_type DaysLater(x_date_type date, double days);
x_date_type MonthsAndDaysLater(x_date_type date, double months, double days);
x_time_type TimeBetween(const Value& date, const Value& time, const Value& otherDate, const Value& otherTime);

// Rounds half away from zero, or cuts toward zero; an amount is taken as it is written, though its binary
// form lies a hair below it. Negative places give tens, hundreds and so on.
enum class Toward { Nearest, Zero };
double ToPlaces(double number, double places, Toward toward);
// Counted from the right, of a date, a time, or a number with that many decimals.
double DigitsOf(const Value& value, int decimals, int start, int length);
double RandomNumber();

std::string_view CharactersOf(std::string_view text, int start, int length);
std::string Pictured(double number, int decimals, std::string_view picture);
// A number is never cut: one wider than the width is stars over it, and one without a width is whole.
std::string Justified(std::string_view text, std::string_view style, int width, bool isNumber);
std::string NumberAsText(double number, int decimals);
double TextAsNumber(std::string_view text, int decimals);

} // namespace kn::formula
