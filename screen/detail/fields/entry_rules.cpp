#include "screen/detail/fields/entry_rules.h"

#include "base/country.h"
#include "base/internal/two_digit_years.h"
#include "platform/sys/text.h"
#include "screen/detail/fields/field_text.h"

#include <optional>

namespace kn::screen {

namespace {

using Verdict = std::variant<std::string, Complaint>;

Complaint InStatusLine(const char* text, size_t position = 0)
{
    return {text, Complaint::Place::StatusLine, static_cast<int>(position)};
}

Complaint InBox(const char* text, size_t position = 0)
{
    return {text, Complaint::Place::Box, static_cast<int>(position)};
}

std::string DigitsOf(std::string_view text)
{
    std::string digits;
    std::ranges::copy_if(text, std::back_inserter(digits), IsDigit);
    return digits;
}

int CountOf(std::string_view text, std::string_view characters)
{
    return static_cast<int>(
        std::ranges::count_if(text, [&](char c) { return characters.find(c) != characters.npos; }));
}

bool Between(int value, int least, int most)
{
    return value >= least && value <= most;
}

// Pasted text has not passed the filter that typing does.
std::optional<Complaint> CheckCharacters(const xw_field_def& field, std::string_view text)
{
    const bool oneWord = field.type == FieldType::Alpha && (field.allowed & kLettersAndDigits);
    const size_t blank = text.find(' ');
    for (size_t index = 0; index < text.size(); ++index) {
        if (!MayBeTyped(field, text[index]))
            return InStatusLine(field.type == FieldType::Date ? "Invalid date" : kInvalidCharacter,
                                index + 1);
        if (oneWord && index > blank && text[index] != ' ')
            return InBox("Imbedded space not allowed.", blank + 1);
    }
    return std::nullopt;
}

// Numbers

int RoomForWholeDigits(const xw_field_def& field)
{
    int room = CapacityOf(field) - (field.decimals ? field.decimals + 1 : 0) - (field.is_signed ? 1 : 0);
    if (field.commas)
        room -= room / 4;
    if (field.bound_digits > 0)
        room = std::min(room, field.bound_digits - field.bound_decimals);
    return room;
}

std::string LayOutNumber(const xw_field_def& field, bool negative, std::string_view whole,
                         std::string fraction)
{
    std::string text(TrimLeft(whole, "0"));
    if (field.commas)
        text = WithCommas(text);
    if (field.decimals > 0)
        text += '.' + fraction.append(field.decimals - fraction.size(), '0');
    else if (text.empty())
        text = "0";
    if (field.leading_zeros)
        text.insert(0, std::max<int>(CapacityOf(field) - (field.is_signed ? 1 : 0) - std::ssize(text), 0),
                    '0');
    return negative ? '-' + text : text;
}

Verdict CheckNumber(const xw_field_def& field, std::string_view text, bool fixedDecimal)
{
    if (CountOf(text, "+-") > 1)
        return InBox("Only one plus or minus sign allowed.");
    if (CountOf(text, ".") > 1)
        return InBox("Only one decimal point allowed.");

    const size_t point = std::min(text.find('.'), text.size());
    const bool pointTyped = point < text.size();
    std::string whole = DigitsOf(text.substr(0, point)), fraction = DigitsOf(text.substr(point));
    if (!pointTyped && fixedDecimal) {
        const size_t implied = std::clamp<int>(field.decimals, 0, 2);
        whole.insert(0, implied - std::min(implied, whole.size()), '0');
        fraction = whole.substr(whole.size() - implied);
        whole.resize(whole.size() - implied);
    }
    // The padding of a value that was put is not the user's.
    if (field.leading_zeros)
        whole.erase(0, whole.find_first_not_of('0'));
    if (std::ssize(whole) > RoomForWholeDigits(field))
        return InBox(pointTyped ? "Too many digits to left of point." : "Too many digits entered.");
    if (std::ssize(fraction) > field.decimals)
        return InBox("Too many digits to right of point.");
    // Nor more than the data file's field keeps, where it is drawn with more decimals than that field has.
    if (field.bound_digits > 0 && std::ssize(fraction) > field.bound_decimals &&
        fraction.find_first_not_of('0', std::max<short>(field.bound_decimals, 0)) != std::string::npos)
        return InBox("Too many digits to right of point.");
    return LayOutNumber(field, CountOf(text, "-") > 0, whole, fraction);
}

std::optional<Complaint> CheckRange(const xw_field_def& field, double number)
{
    const auto minimum = static_cast<unsigned short>(field.minimum),
               maximum = static_cast<unsigned short>(field.maximum);
    if (field.no_zero && number == 0)
        return InBox("Zero entry not allowed.");
    if (maximum != 0 && number < minimum)
        return InBox("Number too small.");
    if (maximum != 0 && number > maximum)
        return InBox("Number too large.");
    return std::nullopt;
}

// Dates

// A month and a year drawn 8 or 10 wide are typed as in 7, with a year of two digits or four, as a whole
// date of those widths takes either: read as a whole date, "1223" would lose its day and be January 2022.
// Drawn 8 wide, they still show two digits of the year.
short EntryWidth(const xw_field_def& field)
{
    constexpr short kMonthAndYearWithRoom = 7;
    if (field.month_year && (field.width == 8 || field.width == 10))
        return kMonthAndYearWithRoom;
    return field.width;
}

bool DateCountsFit(const xw_field_def& field, int digits, int separators)
{
    switch (EntryWidth(field)) {
    case 5: return Between(digits, field.month_year ? 3 : 2, 4) && separators <= 1;
    case 7: return Between(digits, 3, 6) && separators <= 1;
    case 8: return Between(digits, 4, 6) && (separators == 0 || separators == 2);
    case 10: return Between(digits, 4, 8) && (separators == 0 || separators == 2);
    default: return true;
    }
}

// How digits that were typed without separators are shared out; 0 takes all that there are.
x_date_type DigitsOfParts(const xw_field_def& field, int digits)
{
    const auto oneIf = [](bool condition) -> short { return condition ? 1 : 2; };
    const auto fourIf = [](bool condition) -> short { return condition ? 4 : 2; };
    switch (EntryWidth(field)) {
    case 5: return {oneIf(digits != 4), oneIf(digits == 2), 2};
    case 7: return {oneIf(digits == 3 || digits == 5), 0, fourIf(digits > 4)};
    case 8: return {oneIf(digits <= 5), oneIf(digits == 4), 2};
    case 10: return {oneIf(digits <= 5 || digits == 7), oneIf(digits == 4), fourIf(digits > 6)};
    default: return {};
    }
}

bool IsRealDate(const xw_field_def& field, const x_date_type& date)
{
    return Between(date.month, 1, 12) && (field.month_year || Between(date.day, 1, xd_month_length(&date))) &&
           (date.year == 0 || Between(date.year, 1901, 2099));
}

// A field that shows two digits of the year reads them back as 1950 to 2049, so a year typed in full from
// another century would be kept in this one.
bool FieldCanShowYear(const xw_field_def& field, const x_date_type& date)
{
    return HasFourDigitYear(field) || TwoDigitsTellYear(date.year);
}

// A date as typed, and its year as the digits typed give it, before two of them stand for one of 1950 to
// 2049; none where its digits and separators do not make one.
struct TypedDate {
    x_date_type date;
    int yearTyped;
};

std::optional<TypedDate> ReadTypedDate(const xw_field_def& field, std::string_view typed)
{
    const int digits = static_cast<int>(DigitsOf(typed).size()), separators = CountOf(typed, "-/");
    if (!DateCountsFit(field, digits, separators))
        return std::nullopt;

    std::string text(typed);
    std::erase(text, ' ');
    x_date_type lengths = separators == 0 ? DigitsOfParts(field, digits) : x_date_type{};
    TypedDate read{};
    for (const DatePart part : DatePartsOf(field)) {
        const size_t length = PartOf(lengths, part) ? PartOf(lengths, part) : text.find_first_of("-/");
        const std::string group = text.substr(0, length);
        if (group.empty() || group.size() > 4)
            return std::nullopt;
        text.erase(0, group.size() + (separators > 0));
        const int number = ParseInt(group);
        if (part == DatePart::Year)
            read.yearTyped = number;
        PartOf(read.date, part) = part == DatePart::Year ? FullYear(number) : static_cast<short>(number);
    }
    return read;
}

Verdict CheckDate(const xw_field_def& field, std::string_view typed)
{
    const Complaint invalid = InStatusLine("Invalid date");
    const std::optional<TypedDate> read = ReadTypedDate(field, typed);
    if (!read)
        return invalid;
    return IsRealDate(field, read->date) && FieldCanShowYear(field, read->date)
               ? Verdict(DateTextFor(field, read->date))
               : invalid;
}

// Times

bool TimeCountsFit(const xw_field_def& field, int digits, int separators)
{
    if (digits < 3 && !field.elapsed_time)
        return false;
    if (field.width == 8)
        return digits <= 6 && separators <= 2 && (separators != 1 || field.elapsed_time);
    return field.width == 5 && digits <= 4 && separators <= 1;
}

// Hours first. Without separators, digits pair up from the right.
std::vector<std::string> TimeGroups(const xw_field_def& field, std::string_view text)
{
    std::vector<std::string> groups;
    if (CountOf(text, ":") > 0) {
        for (const std::string_view group : Split(text, ':'))
            groups.push_back(DigitsOf(group));
    } else {
        std::string digits = DigitsOf(text);
        if (field.width == 8 && !field.elapsed_time && digits.size() < 5)
            digits += "00";
        for (int end = std::ssize(digits); end > 0; end -= 2)
            groups.insert(groups.begin(), digits.substr(std::max(end - 2, 0), std::min(end, 2)));
    }
    groups.insert(groups.begin(), (field.width == 8 ? 3 : 2) - groups.size(), "");
    return groups;
}

Verdict CheckTime(const xw_field_def& field, std::string_view text)
{
    const Complaint invalid = InStatusLine("Invalid time");
    if (!TimeCountsFit(field, static_cast<int>(DigitsOf(text).size()), CountOf(text, ":")))
        return invalid;
    const std::vector<std::string> groups = TimeGroups(field, text);
    if (groups[0].size() > 2 || (ParseInt(groups[0]) > 23 && !field.elapsed_time))
        return invalid;
    std::string time = groups[0].empty() ? "0" : groups[0];
    for (const std::string& group : std::span(groups).subspan(1)) {
        if (group.size() > 2 || ParseInt(group) > 59)
            return invalid;
        time += Format(":%02d", ParseInt(group));
    }
    return time;
}

// Social security and phone numbers

Verdict CheckSocialSecurity(std::string_view text)
{
    const int dashes = CountOf(text, "-");
    if (DigitsOf(text).size() != 9 || (dashes != 0 && dashes != 2))
        return InStatusLine("Invalid social security number");
    return SocialSecurityText(DigitsOf(text));
}

// Only North American numbers have a form.
std::string LayOutPhone(const xw_field_def& field, std::string_view text)
{
    x_country_def country;
    x_get_country_info(&country);
    std::string number = DigitsOf(text);
    const bool hasAreaCode = number.size() == 10;
    if (!Between(country.country, 0, 2) || text.find_first_not_of("0123456789 ") != text.npos ||
        (number.size() != 7 && !hasAreaCode))
        return std::string(text);
    number.insert(number.size() - 4, "-");
    if (hasAreaCode && field.width == 12)
        number.insert(3, "-");
    else if (hasAreaCode && field.width > 12)
        number.insert(3, ")").insert(0, "(");
    return number;
}

Verdict CheckForm(const xw_field_def& field, std::string_view text, bool fixedDecimal)
{
    switch (field.type) {
    case FieldType::Numeric: return CheckNumber(field, text, fixedDecimal);
    case FieldType::Date: return CheckDate(field, text);
    case FieldType::Time: return CheckTime(field, text);
    case FieldType::SocialSecurity: return CheckSocialSecurity(text);
    case FieldType::Phone: return LayOutPhone(field, TrimLeft(text, " "));
    default: return std::string(text);
    }
}

} // namespace

bool MayBeTyped(const xw_field_def& field, char c)
{
    if (c == ' ')
        return true;
    switch (field.type) {
    case FieldType::Alpha:
        if (field.allowed & kLettersAndDigits)
            return IsCodePageAlnum(c);
        return field.allowed == 0 || (IsUpper(c) && (field.allowed >> (c - 'A') & 1));
    case FieldType::Numeric:
        return IsDigit(c) || (c == '.' && field.decimals) || ((c == '+' || c == '-') && field.is_signed) ||
               (c == ',' && field.commas);
    case FieldType::Date: return IsDigit(c) || c == '-' || c == '/';
    case FieldType::Time: return IsDigit(c) || c == ':';
    case FieldType::SocialSecurity: return IsDigit(c) || c == '-';
    default: return true;
    }
}

bool YearTypedWhole(const xw_field_def& field, std::string_view text)
{
    if (field.type != FieldType::Date || HasFourDigitYear(field))
        return false;
    const std::optional<TypedDate> read = ReadTypedDate(field, TrimRight(text, " "));
    return read && read->yearTyped >= kYearsOfTwoDigits;
}

bool IsSurelyValid(const xw_field_def& field, bool blank)
{
    if (blank)
        return !field.required;
    if (field.min_characters)
        return false;
    return (field.type == FieldType::Alpha && field.allowed == 0) ||
           (field.type == FieldType::Numeric && field.maximum == 0 && !field.no_zero);
}

std::optional<Complaint> CheckNumber(const xw_field_def& field, double number)
{
    return CheckRange(field, number);
}

Verdict CheckEntry(const xw_field_def& field, std::string_view text, bool fixedDecimal)
{
    text = TrimRight(text, " ");
    if (text.empty())
        return field.required ? InStatusLine("Required entry") : Verdict("");
    if (const auto complaint = CheckCharacters(field, text))
        return *complaint;

    Verdict verdict = CheckForm(field, text, fixedDecimal);
    const std::string* const formed = std::get_if<std::string>(&verdict);
    if (!formed)
        return verdict;
    if (std::ssize(text) - CountOf(text, " ") < field.min_characters)
        return InBox("Insufficient characters entered.");
    if (field.type == FieldType::Numeric)
        if (const auto complaint = CheckRange(field, NumberIn(field, *formed)))
            return *complaint;
    // A form that does not fit would lose digits; the text as typed loses none.
    return std::ssize(*formed) <= CapacityOf(field) ? verdict : std::string(text);
}

} // namespace kn::screen
