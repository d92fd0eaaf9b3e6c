// The calendar of the flat interface: the date and time records, their arithmetic and their texts.
#pragma once

#include <cstdint>
#include <string>

struct x_date_type {
    short month; // 0: no date at all
    short day;   // 0: a month and a year
    short year;  // four digits; 0: a month and a day

    bool operator==(const x_date_type&) const = default;
};

// 0:00:00 is the empty time.
struct x_time_type {
    short hour;
    short minute;
    short second;
    short hundredths;

    bool operator==(const x_time_type&) const = default;
};

void xd_get_date(x_date_type* date);
void xd_get_time(x_time_type* time);

// 1 is Sunday and 7 Saturday. Null means today.
short xd_get_day(const x_date_type* date);
short xd_month_length(const x_date_type* date);
// The first minus the second, in days.
int32_t xd_compare_dates(const x_date_type* first, const x_date_type* second);
// -1, 0 or 1.
short xd_compare_times(const x_time_type* first, const x_time_type* second);
// Carries a month or day that is out of range. A date without a year is left alone.
void xd_normalize_date(x_date_type* date);
// Months first, where the last day of a month stays the last; then days.
void xd_offset_date(x_date_type* date, short months, short days);

// The current kn::DateStyle. It is 0, and written year first, until it has been read from the
// preferences or else the country settings.
short xd_date_format();
void xd_read_date_format();

// A number outside 1 to 7 leaves the buffer alone.
void xd_alpha_day(short day, char* text);
// kn::DateText and kn::TimeText into a buffer.
void xd_alpha_date(const x_date_type* date, char* text, short longForm, short fourDigitYear, short style,
                   bool abbreviated);
void xd_alpha_time(const x_time_type* time, char* text, short twelveHour);

namespace kn {

struct DateStyle {
    enum : short {
        Current = 0,
        MonthDayYear = 1, // with "-"
        DayMonthYear = 2,
        YearMonthDay = 3,
        MonthDayYearSlash = 4,
        DayMonthYearSlash = 5,
        YearMonthDaySlash = 6,
    };
};

struct DateForm {
    bool longForm = false;      // with the month's name
    bool fourDigitYear = false; // in the short form
    short style = DateStyle::Current;
    bool abbreviated = false; // in the long form
};

// Empty outside 1 to 12.
const char* MonthName(int month);

// Empty for no date, and for the empty time.
std::string DateText(const x_date_type& date, DateForm form = {});
std::string TimeText(const x_time_type& time, bool twelveHour = false);

} // namespace kn
