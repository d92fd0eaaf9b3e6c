// The order of each kind of date in each date style, and how digits alone fall into its sections.

#include "base/formatters.h"

namespace {

bool DayFirst()
{
    return xd_date_format() == kn::DateStyle::DayMonthYear ||
           xd_date_format() == kn::DateStyle::DayMonthYearSlash;
}

bool YearFirst()
{
    return xd_date_format() == kn::DateStyle::YearMonthDay ||
           xd_date_format() == kn::DateStyle::YearMonthDaySlash;
}

} // namespace

// Chooses by the date style at the time of the call. The layouts are static because the formatter
// keeps a pointer to the one it gets, so a later change of style does not affect existing
// formatters.
const knDateFormatter::Layout& knFullDateFormatter::CurrentLayout()
{
    // The totals of the splits run from 3 to 8 without a repeat, which SplitDigits relies on, as
    // it takes the first that fits. Five digits give the day two places: "12599" is 1-25-99.
    static const Layout monthFirst{{Month, Day, Year},
                                   {{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2}, {1, 2, 4}, {2, 2, 4}},
                                   "Date format must be MDY, MDYY, MDDYY, MMDDYY, MDDYYYY or MMDDYYYY"};
    // With the day in front, five digits still favour the day: "25199" is 25-1-99.
    static const Layout dayFirst{{Day, Month, Year},
                                 {{1, 1, 1}, {1, 1, 2}, {2, 1, 2}, {2, 2, 2}, {2, 1, 4}, {2, 2, 4}},
                                 "Date format must be DMY, DMYY, DDMYY, DDMMYY, DDMYYYY or DDMMYYYY"};
    static const Layout yearFirst{{Year, Month, Day},
                                  {{1, 1, 1}, {2, 1, 1}, {2, 1, 2}, {2, 2, 2}, {4, 1, 2}, {4, 2, 2}},
                                  "Date format must be YMD, YYMD, YYMDD, YYMMDD, YYYYMDD or YYYYMMDD"};
    return YearFirst() ? yearFirst : DayFirst() ? dayFirst : monthFirst;
}

// Without a day, the day-first styles share the month-first layout.
const knDateFormatter::Layout& knMonthYearFormatter::CurrentLayout()
{
    static const Layout monthFirst{{Month, Year},
                                   {{1, 1}, {1, 2}, {2, 2}, {1, 4}, {2, 4}},
                                   "Month/Year format must be MY, MYY, MMYY, MYYYY, or MMYYYY"};
    static const Layout yearFirst{{Year, Month},
                                  {{1, 1}, {2, 1}, {2, 2}, {4, 1}, {4, 2}},
                                  "Year/Month format must be YM, YYM, YYMM, YYYYM, or YYYYMM"};
    return YearFirst() ? yearFirst : monthFirst;
}

// Only the day-first styles differ here; the year-first ones also put the month before the day.
const knDateFormatter::Layout& knMonthDayFormatter::CurrentLayout()
{
    static const Layout monthFirst{
        {Month, Day}, {{1, 1}, {1, 2}, {2, 2}}, "Month/Day format must be MD, MMD, MDD, or MMDD"};
    static const Layout dayFirst{
        {Day, Month}, {{1, 1}, {1, 2}, {2, 2}}, "Day/Month format must be DM, DMM, DDM, or DDMM"};
    return DayFirst() ? dayFirst : monthFirst;
}
