// Dates and times as text, and the date style that is in force.

#include "base/dates.h"

#include "base/preferences.h"
#include "platform/sys/internal/profiles.h"
#include "platform/sys/text.h"

#include <array>
#include <atomic>

namespace kn {
namespace {

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// A style with "/" is the same style with "-" plus this.
constexpr int kSlashOffset = DateStyle::MonthDayYearSlash - DateStyle::MonthDayYear;

// Atomic, as one thread may read the style while another reloads it.
std::atomic<short> currentStyle = 0;

// These two take one of the styles with "-".
std::string ShortText(const x_date_type& date, int order, bool fourDigitYear)
{
    const bool dayFirst = order == DateStyle::DayMonthYear;
    // Whatever is neither of the other two orders counts as year first, 0 included.
    const bool yearFirst = !dayFirst && order != DateStyle::MonthDayYear;
    const int first = dayFirst ? date.day : date.month;
    const int second = dayFirst ? date.month : date.day;
    // 2005 becomes 5, and the zero comes back through the padding in the formats below.
    const int year = fourDigitYear ? date.year : date.year % 100;
    const int digits = fourDigitYear ? 4 : 2;

    // The day is tested before the year, so a date with neither is still written as a month and a
    // year.
    if (date.day == 0)
        return yearFirst ? Format("%0*d-%02d", digits, year, date.month)
                         : Format("%2d-%0*d", date.month, digits, year);
    if (date.year == 0)
        return Format("%2d-%02d", first, second);
    if (yearFirst)
        return Format(fourDigitYear ? "%04d-%02d-%02d" : "%2d-%02d-%02d", year, first, second);
    // The leading number is padded with a space and the later ones with zeros: March 7, 1994 gives
    // " 3-07-94".
    return Format("%2d-%02d-%0*d", first, second, digits, year);
}

size_t WriteLong(std::span<char> text, const x_date_type& date, int order, bool abbreviated)
{
    // Both buffers are sized by the longest text they can get, and sizeof counts the terminator.
    char month[sizeof "September"];
    FormatInto(month, abbreviated ? "%.3s" : "%s", MonthName(date.month));
    char year[sizeof "-32768"];
    FormatInto(year, abbreviated ? "%02d" : "%04d", abbreviated ? date.year % 100 : date.year);

    // The abbreviated year is not used in each order: month first gives "Mar 7, 1994", day first
    // "7 Mar, 94".
    switch (order) {
    case DateStyle::MonthDayYear:
        return date.day ? FormatInto(text, "%s %hu, %hu", month, date.day, date.year)
                        : FormatInto(text, "%s %hu", month, date.year);
    case DateStyle::DayMonthYear:
        return date.day ? FormatInto(text, "%hu %s, %s", date.day, month, year)
                        : FormatInto(text, "%s %s", month, year);
    default:
        return date.day ? FormatInto(text, "%s %s, %hu", year, month, date.day)
                        : FormatInto(text, "%hu %s", date.year, month);
    }
}

// Without the heap, since reports call it for every line. A short text fits inside its std::string.
using DateBuffer = std::array<char, 32>;

DateBuffer WriteDate(const x_date_type& date, DateForm form)
{
    // Zeroed, so that a date without a month comes back as an empty text.
    DateBuffer text{};
    if (date.month == 0)
        return text;
    const short style = form.style == DateStyle::Current ? xd_date_format() : form.style;
    const bool slashes = style >= DateStyle::MonthDayYearSlash && style <= DateStyle::YearMonthDaySlash;
    // Style 5 becomes order 2, is written with "-", and gets its slashes at the end. The long form
    // has no separators to replace, so there 5 and 2 read the same.
    const int order = slashes ? style - kSlashOffset : style;
    if (form.longForm)
        WriteLong(text, date, order, form.abbreviated);
    else
        CopyText(text, ShortText(date, order, form.fourDigitYear));
    if (slashes && !form.longForm)
        std::ranges::replace(text, '-', '/');
    return text;
}

int RegionalStyle()
{
    // The country settings number the three orders from 0.
    const int order = static_cast<short>(GetProfileInt("intl", "iDate", 0));
    // Orders 0 to 2 become styles 1 to 3; other numbers pass as they are. With iDate 1 and a sDate
    // of "/", the result is 2 + 3 = 5, day first with slashes.
    const int style = order >= 0 && order < DateStyle::YearMonthDay ? order + 1 : order;
    // Only a leading "/" matters. Any other separator, such as ".", is written as "-".
    return GetProfileString("intl", "sDate").value_or("-").starts_with('/') ? style + kSlashOffset : style;
}

} // namespace

const char* MonthName(int month)
{
    // The result is never null, so it can go straight into a format.
    return month >= 1 && month <= std::ssize(kMonthNames) ? kMonthNames[month - 1] : "";
}

std::string DateText(const x_date_type& date, DateForm form)
{
    // The text is copied out of the temporary buffer before that goes away.
    return WriteDate(date, form).data();
}

std::string TimeText(const x_time_type& time, bool twelveHour)
{
    constexpr int kNoon = 12;
    // Hundredths are not looked at, so half a second past midnight is empty too.
    if (time.hour == 0 && time.minute == 0 && time.second == 0)
        return {};
    if (!twelveHour)
        return Format("%2d:%02d:%02d", time.hour, time.minute, time.second);
    // Hour 0 reads as 12 and 13 as 1. Seconds are left out here: 0:00:30 gives "12:00 am" and
    // 12:05:00 "12:05 pm".
    const int hour = time.hour == 0 ? kNoon : time.hour > kNoon ? time.hour - kNoon : time.hour;
    return Format("%2d:%02d %s", hour, time.minute, time.hour < kNoon ? "am" : "pm");
}

} // namespace kn

short xd_date_format()
{
    return kn::currentStyle;
}

void xd_read_date_format()
{
    const int32_t chosen = kn::PreferenceNumber(kn::PrefStore::General, "General", "Date Style");
    // A stored 0 means no choice was made, and the country settings decide. Dates asked for in the
    // current style follow the new value from here on.
    kn::currentStyle = static_cast<short>(chosen != 0 ? chosen : kn::RegionalStyle());
}

void xd_alpha_day(short day, char* text)
{
    // Day 1 is the first name, Sunday, which matches what xd_get_day returns.
    if (day >= 1 && day <= std::ssize(kn::kDayNames))
        std::strcpy(text, kn::kDayNames[day - 1]);
}

void xd_alpha_date(const x_date_type* date, char* text, short longForm, short fourDigitYear, short style,
                   bool abbreviated)
{
    // The date must not be null. A buffer of 32 characters is enough, as the text comes from a
    // DateBuffer.
    std::strcpy(text, kn::WriteDate(*date, {longForm != 0, fourDigitYear != 0, style, abbreviated}).data());
}

void xd_alpha_time(const x_time_type* time, char* text, short twelveHour)
{
    std::strcpy(text, kn::TimeText(*time, twelveHour).c_str());
}
