// Years written with two digits. The screens and the date formatters read them back as one of the hundred
// years from 1950: 50 to 99 are 1950 to 1999, 0 to 49 are 2000 to 2049. Whatever shows a year with two
// digits goes by the same hundred years, or a year would come back in another century.
#pragma once

#include "base/values.h"

namespace kn {

inline constexpr short kFirstYearOfTwoDigits = 1950;
inline constexpr short kYearsOfTwoDigits = 100;

// The year that two digits stand for; a number of three or four digits is a year already.
constexpr short YearOfTwoDigits(int digits)
{
    constexpr int kPivot = kFirstYearOfTwoDigits % kYearsOfTwoDigits;
    const int century = kFirstYearOfTwoDigits - kPivot;
    if (digits < 0 || digits >= kYearsOfTwoDigits)
        return static_cast<short>(digits);
    return static_cast<short>(digits + (digits < kPivot ? century + kYearsOfTwoDigits : century));
}

// Whether two digits tell the year; a year outside them is shown whole. 0 is a date without a year.
constexpr bool TwoDigitsTellYear(short year)
{
    return year == 0 || (year >= kFirstYearOfTwoDigits && year < kFirstYearOfTwoDigits + kYearsOfTwoDigits);
}

// Whether a value of a field of this type is shown with its whole year: a date whose year two digits do not
// tell, so that it does not read as the same day of another century.
constexpr bool ShownWithWholeYear(short type, short year)
{
    return type == FieldType::Date && !TwoDigitsTellYear(year);
}

static_assert(YearOfTwoDigits(0) == 2000 && YearOfTwoDigits(49) == 2049 && YearOfTwoDigits(50) == 1950 &&
              YearOfTwoDigits(99) == 1999 && YearOfTwoDigits(150) == 150);

} // namespace kn
