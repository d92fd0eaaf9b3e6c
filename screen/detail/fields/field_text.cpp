/*
 * Converts between a field's text and its typed value, going only by the field's definition and
 * the current date style. TextOfValue and ReadValue are the two directions; a number passes
 * through them as a whole count of last decimals, so 12.34 is 1234. Dates are split and shown by
 * the parts that DatePartsOf lists. Nothing is kept between calls.
 */
#include "screen/detail/fields/field_text.h"

#include "base/internal/two_digit_years.h"
#include "platform/sys/text.h"

#include <cmath>

namespace kn::screen {

namespace {

constexpr size_t kSocialSecurityDigits = 9;

std::string PaddedWithZeros(std::string digits, size_t width)
{
    // The min keeps the unsigned subtraction from wrapping: text that is already `width` long or
    // longer comes back unchanged.
    return digits.insert(0, width - std::min(width, digits.size()), '0');
}

// A number of the data file's field that the field shows travels in units of that field's last decimal,
// whatever decimals the field is drawn with; a half of the last unit kept goes away from zero.
double Rescaled(const xw_field_def& field, double number, bool toTheFile)
{
    if (field.type != FieldType::Numeric || field.bound_digits <= 0 || field.bound_decimals == field.decimals)
        return number;
    // From a file with 3 decimals to a field with 2, 1234 is scaled to 123.4 and shown as 123;
    // reading 123 back gives 1230.
    const int places =
        toTheFile ? field.bound_decimals - field.decimals : field.decimals - field.bound_decimals;
    return std::round(number * std::pow(10.0, places));
}

std::string NumberText(const xw_field_def& field, double number)
{
    if (number == 0 && !field.show_zero)
        return "";
    const size_t decimals = std::max<int>(field.decimals, 0);
    // An amount that rounds to nothing has no minus, as on a printout: -0.5 shows as .00 with 2 decimals.
    const std::string sign = std::nearbyint(number) < 0 ? "-" : "";
    // At least `decimals` digits are needed for both substr calls below: -5 with 2 decimals gives
    // "05" and ends as "-.05".
    const std::string digits = PaddedWithZeros(Format("%.0f", std::fabs(number)), decimals);

    std::string text = digits.substr(0, digits.size() - decimals);
    if (field.commas)
        text = WithCommas(text);
    if (decimals > 0)
        text += '.' + digits.substr(digits.size() - decimals);
    if (field.leading_zeros)
        text = PaddedWithZeros(text, std::max<int>(CapacityOf(field) - std::ssize(sign), 0));
    return sign + text;
}

// Takes groups of digits one after the other, whether or not there is a separator between them.
class DigitGroups {
public:
    explicit DigitGroups(std::string_view text) : rest_(text) {}

    // A group ends at a non-digit, at the end of the text or after `mostDigits`, and one non-digit
    // behind it is skipped. So with two digits at most, "1/2/24" and "010224" both give 1, 2 and
    // 24.
    short Next(size_t mostDigits)
    {
        rest_ = TrimLeft(rest_, " ");
        const size_t length = std::min({rest_.find_first_not_of("0123456789"), rest_.size(), mostDigits});
        const auto number = static_cast<short>(ParseInt(rest_.substr(0, length)));
        const bool separated = length < rest_.size() && !IsDigit(rest_[length]);
        rest_.remove_prefix(length + separated);
        return number;
    }

private:
    std::string_view rest_;
};

x_date_type ReadDate(const xw_field_def& field, std::string_view text)
{
    x_date_type date{};
    if (text.empty())
        return date;
    DigitGroups groups(text);
    for (const DatePart part : DatePartsOf(field)) {
        const short number = groups.Next(part == DatePart::Year && HasFourDigitYear(field) ? 4 : 2);
        PartOf(date, part) = part == DatePart::Year ? FullYear(number) : number;
    }
    // A year survives at the widths 5, 7, 8 and 10; at any other it is read and then dropped.
    if (field.width != 8 && field.width != 5 && !HasFourDigitYear(field))
        date.year = 0;
    return date;
}

x_time_type ReadTime(std::string_view text)
{
    DigitGroups groups(text);
    // Braces evaluate their elements from left to right, which these calls need, as each takes its
    // group off the same text.
    return {groups.Next(2), groups.Next(2), groups.Next(2), groups.Next(2)};
}

} // namespace

std::string TextOfValue(const xw_field_def& field, const x_value_def& value)
{
    switch (field.type) {
    case FieldType::Numeric: return NumberText(field, Rescaled(field, value.num, false));
    case FieldType::YesNo: return value.yes_no ? "X" : "";
    case FieldType::Date: return DateTextFor(field, value.date);
    case FieldType::Time: return TimeText(value.time);
    case FieldType::SocialSecurity:
        return value.num != 0 ? SocialSecurityText(Format("%.0f", value.num)) : "";
    case FieldType::Radio:
    case FieldType::List:
    case FieldType::Combo: return Format("%.0f", value.num);
    // A long text's field shows a short value given alone, as a data file gives one.
    default: return std::string(HoldsLongText(field) && value.text ? value.text : TextOf(value.alpha));
    }
}

void ReadValue(const xw_field_def& field, std::string_view text, x_value_def& value)
{
    // `alpha` gets the text whatever the type, cut to kAlphaLength; of the other members only the
    // type's own is written.
    CopyText(value.alpha, text.substr(0, kAlphaLength));
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Phone: break;
    case FieldType::YesNo: value.yes_no = text.starts_with('X'); break;
    case FieldType::Date: value.date = ReadDate(field, text); break;
    case FieldType::Time: value.time = ReadTime(text); break;
    default: value.num = Rescaled(field, NumberIn(field, text), true);
    }
}

std::string DefaultText(const xw_field_def& field, char initial)
{
    x_value_def now{};
    if (initial == '\0' || field.type == FieldType::Phone || field.type == FieldType::SocialSecurity)
        return "";
    // For a date or a time, any initial character but '\0' means the present one; elsewhere the
    // character itself is the text.
    if (field.type == FieldType::Date)
        xd_get_date(&now.date);
    else if (field.type == FieldType::Time)
        xd_get_time(&now.time);
    else
        return {initial};
    return TextOfValue(field, now);
}

double NumberIn(const xw_field_def& field, std::string_view text)
{
    std::string digits;
    // With point and commas dropped, "1,234.50" is 123450, so the text must show all the decimals
    // of the field.
    std::ranges::copy_if(text, std::back_inserter(digits), IsDigit);
    const double number = ParseDouble(digits);
    // Minus signs cancel in pairs, and zero never becomes -0.
    const bool negative =
        field.type == FieldType::Numeric && field.is_signed && std::ranges::count(text, '-') % 2 == 1;
    return negative && number != 0 ? -number : number;
}

std::string WithCommas(std::string digits)
{
    // Goes from the right, so that a comma put in doesn't shift the places still to come:
    // "1234567" gets one at 4, then at 1.
    for (int place = std::ssize(digits) - 3; place > 0; place -= 3)
        digits.insert(place, 1, ',');
    return digits;
}

std::string SocialSecurityText(std::string digits)
{
    // The dash at 5 goes in first, so that both places count bare digits: "12345678" becomes
    // "012-34-5678".
    return PaddedWithZeros(std::move(digits), kSocialSecurityDigits).insert(5, "-").insert(3, "-");
}

std::string DateTextFor(const xw_field_def& field, x_date_type date)
{
    x_date_type shown{};
    for (const DatePart part : DatePartsOf(field))
        PartOf(shown, part) = PartOf(date, part);
    return DateText(shown, {.fourDigitYear = HasFourDigitYear(field)});
}

std::vector<DatePart> DatePartsOf(const xw_field_def& field)
{
    using enum DatePart;
    std::vector<DatePart> parts;
    switch (xd_date_format()) {
    case DateStyle::MonthDayYear:
    case DateStyle::MonthDayYearSlash: parts = {Month, Day, Year}; break;
    case DateStyle::DayMonthYear:
    case DateStyle::DayMonthYearSlash: parts = {Day, Month, Year}; break;
    default: parts = {Year, Month, Day};
    }
    // `month_year` wins over the width: at width 5 it leaves month and year, and without it month
    // and day remain.
    if (field.month_year)
        std::erase(parts, Day);
    else if (field.width == 5)
        std::erase(parts, Year);
    return parts;
}

bool HasFourDigitYear(const xw_field_def& field)
{
    return field.width == 7 || field.width == 10;
}

short& PartOf(x_date_type& date, DatePart part)
{
    return part == DatePart::Month ? date.month : part == DatePart::Day ? date.day : date.year;
}

short FullYear(int year)
{
    return YearOfTwoDigits(year);
}

} // namespace kn::screen
