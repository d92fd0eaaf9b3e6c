#include "base/values.h"

#include "base/formatters.h"
#include "base/values/detail/conversions.h"
#include "base/values/internal/xval.h"

#include <utility>

namespace {

// The lengths of the fields that have a year.
constexpr short kFullLength = 10;
constexpr short kShortLength = 8;
constexpr short kMonthYearLength = 7;
constexpr short kMonthsInYear = 12;

void ReadDate(std::string_view text, short length, bool monthYear, x_date_type& date)
{
    if (text.empty())
        return;
    kn::PartReader parts(text);
    const auto readYear = [&] {
        if (length == kFullLength || (monthYear && length == kMonthYearLength)) {
            date.year = parts.Next(4);
        } else if (length == kShortLength || monthYear) {
            date.year = parts.Next();
            if (date.year != 0 || date.month != 0)
                date.year += 1900;
        } else {
            date.year = 0;
        }
    };
    const auto readDay = [&](size_t width) { date.day = monthYear ? 0 : parts.Next(width); };

    switch (xd_date_format()) {
    case kn::DateStyle::MonthDayYear:
    case kn::DateStyle::MonthDayYearSlash:
        date.month = parts.Next(parts.FirstWidth());
        readDay(2);
        return readYear();
    case kn::DateStyle::DayMonthYear:
    case kn::DateStyle::DayMonthYearSlash:
        readDay(parts.FirstWidth());
        // Without a day the month is the first part, of one digit or two as the first part is: read two wide,
        // "5-2024" would be May of no year.
        date.month = parts.Next(monthYear ? parts.FirstWidth() : 2);
        return readYear();
    default:
        readYear();
        date.month = parts.Next();
        return readDay(parts.FirstWidth());
    }
}

} // namespace

knDate::knDate(unsigned short month, unsigned short day, unsigned short year)
    : date_{static_cast<short>(month), static_cast<short>(day), static_cast<short>(year)}
{
    knDate::Normalize();
}

knDate::knDate(const CString& text, short length, bool monthYear)
{
    ReadDate(text, length, monthYear, date_);
}

knDate::knDate(const CString& text, const knDateFormatter& formatter) : knDate(formatter.Value(text)) {}

void knDate::ConvertToXval(knioXval& xval) const
{
    xval.SetDate(date_);
}

bool knDate::Eq(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && *this - *like == 0;
}

bool knDate::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && *this - *like < 0;
}

CString knDate::Format() const
{
    return Format(Numeric, FourDigitYear, false);
}

CString knDate::Format(FormatOption option, YearOption yearOption, bool zeroFill) const
{
    std::string text = kn::DateText(date_, {.longForm = option == Long || option == Abbreviated,
                                            .fourDigitYear = yearOption == FourDigitYear,
                                            .abbreviated = option == Abbreviated});
    if (text.starts_with(' '))
        text.replace(0, 1, zeroFill && option != Long ? "0" : "");
    return text;
}

bool knDate::SetVal(const CString& text, const kncFormatter* formatter)
{
    if (const auto* dates = dynamic_cast<const knDateFormatter*>(formatter))
        date_ = dates->Value(text).date_;
    else
        ReadDate(text, kFullLength, false, date_);
    return true;
}

void knDate::SetVal(const knioXval& xval)
{
    xval.GetDate(*this);
}

bool knDate::SetVal(const knData& other)
{
    const auto* like = Like(this, other);
    if (like)
        date_ = like->date_;
    return like;
}

void knDate::Normalize()
{
    xd_normalize_date(&date_);
}

knDate& knDate::Offset(short months, short days)
{
    xd_offset_date(&date_, months, days);
    return *this;
}

knDate& knDate::SetCurrent()
{
    xd_get_date(&date_);
    return *this;
}

unsigned short knDate::MonthLength() const
{
    return xd_month_length(&date_);
}

knDate::DayOfWeek knDate::WeekDay() const
{
    return static_cast<DayOfWeek>(xd_get_day(&date_));
}

CString& knDate::AlphaDayOfWeek(CString& name) const
{
    char text[sizeof "Wednesday"] = "";
    xd_alpha_day(WeekDay(), text);
    return name = text;
}

short knDate::Between(const knDate& first, const knDate& last) const
{
    return *this - first >= 0 && *this - last <= 0;
}

knDate knDate::operator++(int)
{
    const knDate before = *this;
    ++*this;
    return before;
}

knDate knDate::operator--(int)
{
    const knDate before = *this;
    --*this;
    return before;
}

knDate knDate::operator+(short days) const
{
    if (!std::in_range<short>(date_.day + days))
        return knDate(*this) += days;
    return knDate(date_.month, date_.day + days, date_.year);
}

knDate knDate::operator-(short days) const
{
    return *this + static_cast<short>(-days);
}

int32_t knDate::operator-(const knDate& other) const
{
    return xd_compare_dates(&date_, &other.date_);
}

knDate& knDate::operator+=(const knDateSpan& span)
{
    return Offset(span.Years() * kMonthsInYear + span.Months(), span.Days());
}

knDateMonthYear::knDateMonthYear(unsigned short month, unsigned short year)
{
    date_ = {static_cast<short>(month), 0, static_cast<short>(year)};
    knDateMonthYear::Normalize();
}

knDateMonthYear::knDateMonthYear(const CString& text, const knDateFormatter& formatter)
    : knDate(text, formatter)
{
    date_.day = 0;
}

knDateMonthYear& knDateMonthYear::operator=(const knDate& date)
{
    date_ = {static_cast<short>(date.Month()), 0, static_cast<short>(date.Year())};
    return *this;
}

bool knDateMonthYear::SetVal(const CString& text, const kncFormatter* formatter)
{
    if (const auto* dates = dynamic_cast<const knDateFormatter*>(formatter))
        *this = dates->Value(text);
    else
        ReadDate(text, kMonthYearLength, true, date_);
    return true;
}

void knDateMonthYear::SetVal(const knioXval& xval)
{
    date_.month = xval.GetXval().date.month;
    date_.year = xval.GetXval().date.year;
}

bool knDateMonthYear::SetVal(const knData& other)
{
    if (!knDate::SetVal(other))
        return false;
    if (!Like(this, other))
        date_.day = 0;
    return true;
}

void knDateMonthYear::Normalize()
{
    date_.day = 0;
    if (date_.year == 0)
        return;
    const short month = std::exchange(date_.month, std::clamp<short>(date_.month, 1, kMonthsInYear));
    knDate::Offset(month - date_.month, 0);
}

knDate& knDateMonthYear::Offset(short months, short)
{
    return knDate::Offset(months, 0);
}

knDate& knDateMonthYear::SetCurrent()
{
    return *this = knDate::SetCurrent();
}

knDateMonthYear knDateMonthYear::operator++(int)
{
    const knDateMonthYear before = *this;
    ++*this;
    return before;
}

knDateMonthYear knDateMonthYear::operator--(int)
{
    const knDateMonthYear before = *this;
    --*this;
    return before;
}

knDateMonthYear& knDateMonthYear::operator+=(short months)
{
    return *this = Offset(months, 0);
}
