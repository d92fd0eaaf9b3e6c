// Dates and times as text, and the date style that is in force.

#include "base/dates.h"

#include "base/preferences.h"
#include "platform/sys/profiles.h"
#include "platform/sys/text.h"

#include <atomic>

namespace kn {
namespace {

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// A style with "/" is the same style with "-" plus this.
constexpr int kSlashOffset = DateStyle::MonthDayYearSlash - DateStyle::MonthDayYear;

std::atomic<short> currentStyle = 0;

// These two take one of the styles with "-".
std::string ShortText(const x_date_type& date, int order, bool fourDigitYear)
{
    const bool dayFirst = order == DateStyle::DayMonthYear;
    const bool yearFirst = !dayFirst && order != DateStyle::MonthDayYear;
    const int first = dayFirst ? date.day : date.month;
    const int second = dayFirst ? date.month : date.day;
    const int year = fourDigitYear ? date.year : date.year % 100;
    const int digits = fourDigitYear ? 4 : 2;

    if (date.day == 0)
        return yearFirst ? Format("%0*d-%02d", digits, year, date.month)
                         : Format("%2d-%0*d", date.month, digits, year);
    if (date.year == 0)
        return Format("%2d-%02d", first, second);
    if (yearFirst)
        return Format(fourDigitYear ? "%04d-%02d-%02d" : "%2d-%02d-%02d", year, first, second);
    return Format("%2d-%02d-%0*d", first, second, digits, year);
}

std::string LongText(const x_date_type& date, int order, bool abbreviated)
{
    const bool named = date.month >= 1 && date.month <= std::ssize(kMonthNames);
    const std::string month = Format(abbreviated ? "%.3s" : "%s", named ? kMonthNames[date.month - 1] : "");
    const std::string day = Format("%hu", date.day);
    const std::string fullYear = Format("%hu", date.year);
    const std::string year = abbreviated ? Format("%02d", date.year % 100) : Format("%04d", date.year);

    switch (order) {
    case DateStyle::MonthDayYear:
        return date.day ? month + " " + day + ", " + fullYear : month + " " + fullYear;
    case DateStyle::DayMonthYear: return date.day ? day + " " + month + ", " + year : month + " " + year;
    default: return date.day ? year + " " + month + ", " + day : fullYear + " " + month;
    }
}

int RegionalStyle()
{
    // The country settings number the three orders from 0.
    const int order = static_cast<short>(GetProfileInt("intl", "iDate", 0));
    const int style = order >= 0 && order < DateStyle::YearMonthDay ? order + 1 : order;
    return GetProfileString("intl", "sDate").value_or("-").starts_with('/') ? style + kSlashOffset : style;
}

} // namespace

std::string DateText(const x_date_type& date, DateForm form)
{
    if (date.month == 0)
        return {};
    const short style = form.style == DateStyle::Current ? xd_date_format() : form.style;
    const bool slashes = style >= DateStyle::MonthDayYearSlash && style <= DateStyle::YearMonthDaySlash;
    const int order = slashes ? style - kSlashOffset : style;
    if (form.longForm)
        return LongText(date, order, form.abbreviated);

    std::string text = ShortText(date, order, form.fourDigitYear);
    if (slashes)
        std::ranges::replace(text, '-', '/');
    return text;
}

std::string TimeText(const x_time_type& time, bool twelveHour)
{
    constexpr int kNoon = 12;
    if (time.hour == 0 && time.minute == 0 && time.second == 0)
        return {};
    if (!twelveHour)
        return Format("%2d:%02d:%02d", time.hour, time.minute, time.second);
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
    kn::currentStyle = static_cast<short>(chosen != 0 ? chosen : kn::RegionalStyle());
}

void xd_alpha_day(short day, char* text)
{
    if (day >= 1 && day <= std::ssize(kn::kDayNames))
        std::strcpy(text, kn::kDayNames[day - 1]);
}

void xd_alpha_date(const x_date_type* date, char* text, short longForm, short fourDigitYear, short style,
                   bool abbreviated)
{
    std::strcpy(text, kn::DateText(*date, {longForm != 0, fourDigitYear != 0, style, abbreviated}).c_str());
}

void xd_alpha_time(const x_time_type* time, char* text, short twelveHour)
{
    std::strcpy(text, kn::TimeText(*time, twelveHour).c_str());
}
