#include "base/country.h"
#include "base/dates.h"
#include "base/preferences.h"
#include "base/version.h"
#include "platform/sys/internal/profiles.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace kn;

namespace {

TEST(Dates, Texts)
{
    using Case = std::tuple<x_date_type, DateForm, const char*>;
    constexpr x_date_type day{3, 5, 2005}, month{3, 0, 2005}, yearless{3, 5, 0};
    for (auto [date, form, text] : {Case{day, {.style = 1}, " 3-05-05"},
                                    {day, {.fourDigitYear = true, .style = 5}, " 5/03/2005"},
                                    {day, {}, " 5-03-05"},
                                    {day, {.fourDigitYear = true, .style = 6}, "2005/03/05"},
                                    {month, {.style = 2}, " 3-05"},
                                    {month, {.style = 3}, "05-03"},
                                    {yearless, {.style = 2}, " 5-03"},
                                    {yearless, {.style = 6}, " 3/05"},
                                    {day, {true, false, 1, true}, "Mar 5, 2005"},
                                    {day, {true, false, 5, true}, "5 Mar, 05"},
                                    {day, {true, false, 3}, "2005 March, 5"},
                                    {month, {true, false, 6, true}, "2005 Mar"},
                                    {{99, 0, 2005}, {true, false, 1}, " 2005"},
                                    {{0, 5, 2005}, {}, ""}})
        EXPECT_EQ(DateText(date, form), text);

    EXPECT_EQ(TimeText({13, 5, 9}, true), " 1:05 pm");
    EXPECT_EQ(TimeText({0, 30}, true), "12:30 am");
    EXPECT_EQ(TimeText({12}, true), "12:00 pm");
    EXPECT_EQ(TimeText({9, 5, 9}), " 9:05:09");
    EXPECT_EQ(TimeText({0, 0, 0, 50}), "");
}

TEST(Dates, DayArithmeticAgreesWithTheStandardCalendar)
{
    using namespace std::chrono;
    const x_date_type origin{6, 15, 1970};
    for (int offset = -32000; offset <= 32000; offset += 13) {
        const sys_days point = sys_days{1970y / 6 / 15} + days{offset};
        const year_month_day expected{point};
        x_date_type date = origin;
        xd_offset_date(&date, 0, offset);
        ASSERT_EQ(year{date.year} / date.month / date.day, expected) << offset;
        ASSERT_EQ(xd_compare_dates(&date, &origin), offset);
        ASSERT_EQ(xd_get_day(&date), weekday{point}.c_encoding() + 1) << offset;
    }
}

TEST(Dates, MonthsAndOddDates)
{
    using Move = std::tuple<x_date_type, short, x_date_type>;
    for (auto [date, months, expected] : {Move{{1, 30, 2024}, 1, {2, 29, 2024}},
                                          {{2, 28, 2023}, 1, {3, 31, 2023}},
                                          {{1, 15, 2023}, -13, {12, 15, 2021}},
                                          {{12, 31, 0}, 2, {2, 29, 0}}}) {
        xd_offset_date(&date, months, 0);
        EXPECT_EQ(date, expected) << DateText(expected);
    }
    using Case = std::pair<x_date_type, x_date_type>;
    for (auto [date, expected] : {Case{{14, 31, 2024}, {2, 28, 2025}},
                                  {{0, 0, 2024}, {11, 30, 2023}},
                                  {{2, 30, 2023}, {3, 2, 2023}},
                                  {{14, 40, 0}, {14, 40, 0}}}) {
        xd_normalize_date(&date);
        EXPECT_EQ(date, expected) << DateText(expected);
    }
    const x_date_type early{3, 1, 5}, later{2, 1, 50};
    EXPECT_EQ(xd_compare_dates(&early, &later), 28);
    // Two months and days without a year lie in a year with February 29, as their month lengths say; beside a
    // date of a year, one without takes the year that date is compared in.
    using Difference = std::tuple<x_date_type, x_date_type, int>;
    for (auto [first, second, days] : {Difference{{2, 29, 0}, {3, 1, 0}, -1},
                                       {{2, 28, 0}, {3, 1, 0}, -2},
                                       {{2, 29, 0}, {2, 28, 0}, 1},
                                       {{12, 31, 0}, {1, 1, 0}, 365},
                                       {{3, 1, 0}, {2, 1, 0}, 29},
                                       {{3, 1, 0}, {3, 1, 5}, 0},
                                       {{12, 31, 50}, {3, 1, 0}, 305},
                                       // A month and year is its first day.
                                       {{5, 0, 2024}, {5, 1, 2024}, 0},
                                       {{5, 0, 2024}, {4, 30, 2024}, 1},
                                       {{5, 0, 2024}, {4, 0, 2024}, 30}})
        EXPECT_EQ(xd_compare_dates(&first, &second), days) << DateText(first) << " less " << DateText(second);
    const x_time_type a{1, 2, 3, 4}, b{1, 2, 3, 5};
    EXPECT_EQ(xd_compare_times(&a, &b), -1);
}

TEST(Dates, SettingsComeFromThePreferenceOrElseTheCountry)
{
    using Setting = std::pair<const char*, const char*>;
    for (auto [key, value] :
         {Setting{"iDate", "1"}, {"sDate", "/"}, {"sDecimal", ","}, {"sCurrency", "Francs"}})
        WriteProfileString("intl", key, value);
    xd_read_date_format();
    EXPECT_EQ(xd_date_format(), DateStyle::DayMonthYearSlash);
    xpref_put_string(PrefStore::General, "General", "Date Style", "1");
    xd_read_date_format();
    EXPECT_EQ(DateText({1, 31, 1999}), " 1-31-99");

    x_country_def country;
    x_get_country_info(&country);
    EXPECT_STREQ(country.currency, "Fran");
    EXPECT_EQ(country.decimal, ',');
    EXPECT_EQ(country.decimals, 2);
}

TEST(Versions, ParsePrintAndCompare)
{
    using Case = std::pair<const char*, const char*>;
    for (auto [text, printed] :
         {Case{"5", "5.0.0"}, {"5.1", "5.1.0"}, {"1.2.3.4", "1.2.4"}, {"-1.-1", "65535.-1.0"}, {"", ""}})
        EXPECT_EQ(knVersion(text).String(true), printed);
    EXPECT_EQ(knVersion(5, 0, 10).String(false), "5.0");
    EXPECT_TRUE(knVersion("2").Gt("1.9.9"));
    EXPECT_TRUE(knVersion("1.2.9").Lt("1.2.10"));
    EXPECT_TRUE(knVersion("1.-1").Lt("1.0"));
}

} // namespace
