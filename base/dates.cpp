// Date arithmetic, in the Gregorian calendar carried back before its introduction.

#include "base/internal/moment.h"

#include "platform/sys/internal/clock.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

enum Month : short {
    January = 1,
    February = 2,
    April = 4,
    June = 6,
    September = 9,
    November = 11,
    December = 12
};

constexpr short kFirstComparedYear = 100;
// Two months and days without a year keep February 29 as a day of their own, as their month lengths have it.
constexpr short kLeapComparedYear = 104;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// One month forward (1) or back (-1). A date without a year stays without.
void StepMonth(x_date_type& date, int step)
{
    const bool wraps = date.month == (step > 0 ? December : January);
    if (wraps && date.year != 0)
        date.year = static_cast<short>(date.year + step);
    date.month = static_cast<short>(!wraps ? date.month + step : step > 0 ? January : December);
}

void AddMonths(x_date_type& date, int months)
{
    if (months == 0)
        return;
    const bool lastDay = date.day == xd_month_length(&date);
    for (int n = std::abs(months); n > 0; --n)
        StepMonth(date, months > 0 ? 1 : -1);
    if (lastDay || date.day > xd_month_length(&date))
        date.day = xd_month_length(&date);
}

void AddDays(x_date_type& date, int days)
{
    int day = date.day + days;
    for (; days > 0 && day > xd_month_length(&date); StepMonth(date, 1))
        day -= xd_month_length(&date);
    for (; days < 0 && day < 1; day += xd_month_length(&date))
        StepMonth(date, -1);
    date.day = static_cast<short>(day);
}

// Counts days from a Sunday. The year is taken to begin in March, which puts the leap day at its end.
int32_t DayNumber(const x_date_type& date)
{
    const bool early = date.month <= February;
    const int month = early ? date.month + December : date.month;
    const int year = early ? date.year - 1 : date.year;
    return date.day + 30 * month + (3 * month + 3) / 5 + 365 * year + year / 4 - year / 100 + year / 400 + 1;
}

// `yearOfNone` stands for the year of a date without one.
int32_t ComparedDayNumber(x_date_type date, short yearOfNone)
{
    // A month and year counts as its first day, as keys order it. Normalized as it stands it would be the
    // last day of the month before, equal to that day and after it by nothing.
    if (date.day == 0)
        date.day = 1;
    xd_normalize_date(&date);
    return DayNumber({.month = std::max<short>(date.month, January),
                      .day = std::max<short>(date.day, 1),
                      .year = date.year == 0 ? yearOfNone : std::max(date.year, kFirstComparedYear)});
}

} // namespace

kn::Moment kn::Now()
{
    const SYSTEMTIME now = GetLocalTime();
    return {
        {static_cast<short>(now.wMonth), static_cast<short>(now.wDay), static_cast<short>(now.wYear)},
        {static_cast<short>(now.wHour), static_cast<short>(now.wMinute), static_cast<short>(now.wSecond), 0}};
}

void xd_get_date(x_date_type* date)
{
    *date = kn::Now().date;
}

void xd_get_time(x_time_type* time)
{
    *time = kn::Now().time;
}

short xd_get_day(const x_date_type* date)
{
    return static_cast<short>((date ? DayNumber(*date) % 7 : GetLocalTime().wDayOfWeek) + 1);
}

short xd_month_length(const x_date_type* date)
{
    switch (date->month) {
    case February: return IsLeapYear(date->year) ? 29 : 28;
    case April:
    case June:
    case September:
    case November: return 30;
    default: return 31;
    }
}

int32_t xd_compare_dates(const x_date_type* first, const x_date_type* second)
{
    // Beside a date of a year, one without counts as of the first compared year, as the years below it do.
    const short yearOfNone = first->year == 0 && second->year == 0 ? kLeapComparedYear : kFirstComparedYear;
    return ComparedDayNumber(*first, yearOfNone) - ComparedDayNumber(*second, yearOfNone);
}

short xd_compare_times(const x_time_type* first, const x_time_type* second)
{
    const auto parts = [](const x_time_type* t) {
        return std::tie(t->hour, t->minute, t->second, t->hundredths);
    };
    return static_cast<short>((parts(first) > parts(second)) - (parts(first) < parts(second)));
}

void xd_normalize_date(x_date_type* date)
{
    if (date->year == 0)
        return;
    const x_date_type given = *date;
    date->month = std::clamp<short>(given.month, January, December);
    date->day = std::clamp<short>(given.day, 1, xd_month_length(date));
    const int extraDays = given.day - date->day;
    AddMonths(*date, given.month - date->month);
    AddDays(*date, extraDays);
}

void xd_offset_date(x_date_type* date, short months, short days)
{
    AddMonths(*date, months);
    AddDays(*date, days);
}
