// A value while a formula is evaluated. Numbers are real here: 12.5, where a data file has 1250.
#pragma once

#include "base/values.h"

#include <cmath>
#include <string>
#include <string_view>

// Only the member of its type is set and the others are zero, so a value read as another type is empty.
// It owns nothing: a text lies in its token, or with the evaluation that made it.
namespace kn::formula {

struct Value {
    short type; // kn::FieldType, from Alpha to Time; Radio for the choice that a library function gave
    short decimals;
    x_date_type date;
    x_time_type time;
    double number; // also a choice, and 1 for yes
    const char* characters;

    std::string_view Text() const { return characters ? characters : ""; }
    bool IsYes() const { return number != 0; }
};

// clang-format off
constexpr Value Empty(short type)                    { return {.type = type}; }
constexpr Value Number(double n, short decimals = 0) { return {.type = FieldType::Numeric, .decimals = decimals, .number = n}; }
constexpr Value YesNo(bool yes)                      { return {.type = FieldType::YesNo, .number = yes ? 1.0 : 0.0}; }
constexpr Value Date(x_date_type date)               { return {.type = FieldType::Date, .date = date}; }
constexpr Value Time(x_time_type time)               { return {.type = FieldType::Time, .time = time}; }
// clang-format on

// Numbers further apart than this differ before their tenth decimal.
inline constexpr double kClearlyApart = 1e-9;
int CompareValues(const Value& left, const Value& right);

// Below, equal to or above 0. Trailing blanks do not count, nor what lies beyond the tenth decimal.
// Numbers that lie clearly apart, which most comparisons are, are told here.
inline int Compare(const Value& left, const Value& right)
{
    if (left.type == FieldType::Numeric && std::abs(left.number - right.number) > kClearlyApart)
        return left.number > right.number ? 1 : -1;
    return CompareValues(left, right);
}

// Zero as the comparisons take it: a sum that comes to nothing may keep a trace of its binary form.
inline bool IsZero(double number)
{
    return Compare(Number(number), Number(0)) == 0;
}

// Writes the part of the record that belongs to the value's type; of a text, the first 80 characters.
void ToRecord(const Value& value, x_value_def& record);
std::string_view TextIn(const x_value_def& record);
// As it is printed, without blanks around it.
std::string DisplayText(const Value& value, short decimals, bool isSigned);

inline double PowerOfTen(int exponent)
{
    static constexpr double kSmall[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    return exponent >= 0 && exponent < std::ssize(kSmall) ? kSmall[exponent] : std::pow(10.0, exponent);
}

// In units of that decimal place, rounded half away from zero.
double Stored(double number, int decimals);
// The whole part; the nearest limit for what is too large or no number at all.
int Whole(double number);
// "-0.50", with ties rounded away from zero.
std::string FixedText(double number, int decimals);
// A formula counts in doubles, which carry 15 digits: a number with more in units of its last decimal shows
// its digits as stars, rather than last digits that the counting made up.
inline constexpr double kUnitsCarried = 1e15;
std::string StarredPastDigitsCarried(std::string text, double units);

// Lets a number that is meant to end in 5 round up, and 0.29 cut to 2 places stay 0.29, though their binary
// forms lie just below them.
inline constexpr double kRoundingTolerance = 5e-11;
// A number of units that falls short of a whole one by no more than the tolerance, or by the error of its
// binary form (which grows with its size, two units of its last binary place at most), is that whole one. The
// allowance stays below half a unit, so that a whole number is never raised to the next, also when half a
// unit is added to round it.
double CutToWhole(double units);

// The parts of a date in the order of the current date style.
enum class DateOrder { MonthFirst, DayFirst, YearFirst };
DateOrder CurrentDateOrder();
// A date as the number that is typed for it: 12311999.
int DateDigits(const x_date_type& date);
int TimeDigits(const x_time_type& time);

} // namespace kn::formula
