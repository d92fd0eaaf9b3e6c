/*
 * Compares, rounds and prints the values that a formula works with. Numbers are real while they
 * are evaluated, and Stored turns them into whole units of their last decimal for records and
 * display. CutToWhole carries the allowance for binary error that this rounding rests on.
 * DisplayText fills a record, has it edited as a field, and puts stars over digits that a double
 * can't carry.
 */
#include "formula/detail/value.h"

#include "base/values.h"
#include "formula/detail/format.h"
#include "formula/formula.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <limits>

namespace kn::formula {
namespace {

// Whole units of the tenth decimal, rounded half away from zero: 0.1 + 0.2 and 0.3 both give
// 3000000000 and so compare as equal.
double ToTenDecimals(double number)
{
    return number > 0 ? std::floor(number * 1e10 + 0.5) : std::ceil(number * 1e10 - 0.5);
}

} // namespace

int CompareValues(const Value& left, const Value& right)
{
    // The left value's type decides, so both sides should have the same one.
    switch (left.type) {
    case FieldType::Alpha: return TrimRight(left.Text(), " ").compare(TrimRight(right.Text(), " "));
    case FieldType::Date: return xd_compare_dates(&left.date, &right.date);
    case FieldType::Time: return xd_compare_times(&left.time, &right.time);
    default:
        if (std::abs(left.number - right.number) > kClearlyApart)
            return left.number > right.number ? 1 : -1;
        const double a = ToTenDecimals(left.number);
        const double b = ToTenDecimals(right.number);
        return a == b ? 0 : a > b ? 1 : -1;
    }
}

void ToRecord(const Value& value, x_value_def& record)
{
    switch (value.type) {
    case FieldType::Alpha: CopyText({record.alpha, kAlphaLength + 1}, value.Text()); break;
    case FieldType::Numeric: record.num = value.number + 0.0; break; // never a negative zero
    case FieldType::YesNo: record.yes_no = value.IsYes(); break;
    case FieldType::Date: record.date = value.date; break;
    case FieldType::Time: record.time = value.time; break;
    }
}

std::string_view TextIn(const x_value_def& record)
{
    // A text held by pointer goes before the one in the record's own buffer. The result is a view
    // and lasts no longer than the record.
    return record.text ? record.text : TextOf(record.alpha);
}

std::string DisplayText(const Value& value, short decimals, bool isSigned)
{
    constexpr short kNumberWidth = 20;
    xp_field_def field{.type = value.type, .width = kDateOrTimeWidth};
    x_value_def record{};
    ToRecord(value, record);
    switch (value.type) {
    case FieldType::YesNo: return value.IsYes() ? "Yes" : "No";
    case FieldType::Date: break;
    case FieldType::Time: {
        // An elapsed time may have more hours than two digits hold, and keeps them all with its seconds.
        constexpr short kMinutesAndSeconds = 6;
        // Counts the digits of the hours and adds ":MM:SS": 123 hours need 3 + 6 = 9 characters.
        // Negative hours count as one digit.
        const auto hours = static_cast<short>(std::to_string(std::max<int>(value.time.hour, 0)).size());
        field.width = std::max<short>(kDateOrTimeWidth, static_cast<short>(hours + kMinutesAndSeconds));
        break;
    }
    case FieldType::Numeric:
        field.width = kNumberWidth;
        field.decimals = decimals;
        field.sign = field.leading_minus = isSigned;
        field.right_justify = 1;
        // The field editor takes units of the last decimal, so 12.5 with 2 decimals goes in as
        // 1250.
        record.num = std::isfinite(value.number) ? Stored(value.number, decimals) : 0;
        break;
    default: return std::string(value.Text());
    }
    // Reads the value from the record and leaves its text in the same record's alpha.
    xe_edit_field(&field, &record);
    const std::string text(Trim(TextOf(record.alpha), " "));
    // What is past a double, or no number at all, is written as 0 and shown as stars over it.
    return value.type == FieldType::Numeric
               ? StarredPastDigitsCarried(text, std::isfinite(value.number) ? record.num : value.number)
               : text;
}

// Expects a size without its sign, which Stored puts back. 0.29 * 100 falls just short of 29 and
// gives 29, while 28.99 gives 28.
double CutToWhole(double units)
{
    constexpr double kBinaryError = 2 * std::numeric_limits<double>::epsilon();
    constexpr double kLargestAllowance = 0.25;
    const double whole = std::floor(units);
    // The fixed tolerance rules up to about 112,000 units; beyond that the allowance grows with
    // the number, until it stops at a quarter of a unit.
    const double allowance = std::min(std::max(kRoundingTolerance, units * kBinaryError), kLargestAllowance);
    return whole + 1 - units <= allowance ? whole + 1 : whole;
}

double Stored(double number, int decimals)
{
    const double scaled = std::abs(number) * PowerOfTen(decimals);
    // A whole number of units is its own stored form: past 2 to the power of 52 a double has no halves, and
    // half a unit added to an odd one would round it up to the next.
    const double units = scaled == std::floor(scaled) ? scaled : CutToWhole(scaled + 0.5);
    // 1.005 with 2 decimals scales to just below 100.5; adding a half gives almost 101, which
    // CutToWhole takes as 101. A result of zero stays without a sign.
    return number < 0 && units != 0 ? -units : units;
}

int Whole(double number)
{
    constexpr double kLimit = 1e9;
    // The limits are applied before the cast, which is undefined for what an int can't hold. NaN
    // fails both comparisons and gives 1e9.
    return static_cast<int>(number < -kLimit ? -kLimit : number < kLimit ? number : kLimit);
}

std::string FixedText(double number, int decimals)
{
    double size = std::isfinite(number) ? std::abs(number) : 0;
    // Formatting would round a tie to the even digit.
    if (const double units = size * PowerOfTen(decimals); units - std::floor(units) == 0.5)
        size = std::nextafter(size, HUGE_VAL);
    const std::string digits = Format("%.*f", decimals, size);
    // The minus needs a digit other than 0, so -0.001 with 2 decimals is "0.00".
    return number < 0 && digits.find_first_not_of("0.") != std::string::npos ? '-' + digits : digits;
}

std::string StarredPastDigitsCarried(std::string text, double units)
{
    // Written as a negation so that NaN gets stars too. Only digits are replaced; sign and point
    // stay.
    if (!(std::abs(units) < kUnitsCarried))
        std::ranges::replace_if(text, IsDigit, '*');
    return text;
}

DateOrder CurrentDateOrder()
{
    switch (xd_date_format()) {
    case DateStyle::MonthDayYear:
    case DateStyle::MonthDayYearSlash: return DateOrder::MonthFirst;
    case DateStyle::DayMonthYear:
    case DateStyle::DayMonthYearSlash: return DateOrder::DayFirst;
    default: return DateOrder::YearFirst;
    }
}

int DateDigits(const x_date_type& date)
{
    switch (CurrentDateOrder()) {
    // Counted in doubles, because a month out of range could take the product past an int; Whole
    // then limits it.
    case DateOrder::MonthFirst: return Whole(date.month * 1e6 + date.day * 1e4 + date.year);
    case DateOrder::DayFirst: return Whole(date.day * 1e6 + date.month * 1e4 + date.year);
    default: return date.year * 10'000 + date.month * 100 + date.day;
    }
}

int TimeDigits(const x_time_type& time)
{
    // 9:05:07 gives 90507.
    return time.hour * 10'000 + time.minute * 100 + time.second;
}

} // namespace kn::formula

// Positive places turn a number into units, 12.5 with 2 into 1250; negative ones turn units back,
// 1250 with -2 into 12.5.
void xf_adjust_number(double* value, short places)
{
    using namespace kn::formula;
    *value = places < 0 ? *value / PowerOfTen(-places) : Stored(*value, places);
}
