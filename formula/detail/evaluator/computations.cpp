#include "formula/detail/evaluator/computations.h"

#include "formula/detail/format.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <random>

namespace kn::formula {
namespace {

constexpr double kLargestShort = 32767;
constexpr int kWidestJustified = 243;

} // namespace

x_date_type DaysLater(x_date_type date, double days)
{
    // No date stays none, as it does in NEWDATE: moved on, it would become a day of no month or year.
    if (date.month == 0 || !(std::abs(days) < kLargestShort))
        return {};
    xd_offset_date(&date, 0, static_cast<short>(std::round(days)));
    return date;
}

x_date_type MonthsAndDaysLater(x_date_type date, double months, double days)
{
    months = Stored(months, 0);
    days = Stored(days, 0);
    if (date.month == 0 || !(std::abs(months) < kLargestShort && std::abs(days) < kLargestShort))
        return {};
    xd_offset_date(&date, static_cast<short>(months), static_cast<short>(days));
    return date;
}

x_time_type TimeBetween(const Value& date, const Value& time, const Value& otherDate, const Value& otherTime)
{
    constexpr x_time_type kOutOfRange{9999, 59, 59, 0};
    constexpr int kFirstYear = 1970;
    constexpr int64_t kHour = 3600;
    const auto seconds = [](const x_time_type& t) { return t.hour * kHour + t.minute * 60 + t.second; };

    for (const x_date_type& each : {date.date, otherDate.date})
        if (each.month == 0 || each.year < kFirstYear)
            return kOutOfRange;
    const int64_t span = std::abs(xd_compare_dates(&date.date, &otherDate.date) * 24 * kHour +
                                  seconds(time.time) - seconds(otherTime.time));
    if (span / kHour > kLargestShort)
        return kOutOfRange;
    return {static_cast<short>(span / kHour), static_cast<short>(span / 60 % 60),
            static_cast<short>(span % 60), 0};
}

double ToPlaces(double number, double places, Toward toward)
{
    if (!(std::abs(places) <= kMaxDigits))
        return number;
    // Of the number's sign, so that the units are never negative and a cut goes toward zero.
    const double scale = std::copysign(std::pow(10.0, std::abs(places)), number);
    const double scaled = places >= 0 ? number * scale : number / scale;
    // To round is to cut half a unit higher, as a result is rounded to its decimals.
    const double units = CutToWhole(toward == Toward::Nearest ? scaled + 0.5 : scaled);
    return places >= 0 ? units / scale : units * scale;
}

double DigitsOf(const Value& value, int decimals, int start, int length)
{
    double digits = Stored(value.number, decimals);
    if (value.type == FieldType::Time)
        digits = TimeDigits(value.time);
    else if (value.type == FieldType::Date && CurrentDateOrder() == DateOrder::YearFirst)
        digits = value.date.year * 1e6 + value.date.month * 1e4 + value.date.day;
    else if (value.type == FieldType::Date)
        digits = DateDigits(value.date);

    const double part = std::trunc(std::fmod(digits, PowerOfTen(start + length - 1)) / PowerOfTen(start - 1));
    return std::isfinite(part) ? part : 0;
}

double RandomNumber()
{
    static std::minstd_rand generator(std::random_device{}());
    return std::uniform_int_distribution<short>()(generator);
}

std::string_view CharactersOf(std::string_view text, int start, int length)
{
    return start < 1 || start > std::ssize(text) || length < 0 ? "" : text.substr(start - 1, length);
}

std::string Pictured(double number, int decimals, std::string_view picture)
{
    const double units = Stored(number, decimals);
    std::string text = StarredPastDigitsCarried(FixedText(std::abs(units), 0), units);
    // An amount below 1 keeps the zero in front of a point that the picture has among its digits and within
    // the amount's decimals, so that 0.50 in 9.99 reads 0.50; a picture such as ".99" or "9999" has no place
    // for it.
    const auto point = std::find_if_not(picture.rbegin(), picture.rend(), IsDigit);
    const auto after = point - picture.rbegin();
    if (point != picture.rend() && after <= decimals && std::any_of(point, picture.rend(), IsDigit) &&
        std::ssize(text) <= after)
        text.insert(0, static_cast<size_t>(after + 1) - text.size(), '0');
    for (size_t unplaced = text.size(); unplaced > 0 && !picture.empty(); picture.remove_suffix(1)) {
        if (IsDigit(picture.back()))
            --unplaced;
        else
            text.insert(unplaced, 1, picture.back());
    }
    if (units < 0)
        text += '-';
    return std::ranges::any_of(picture, IsDigit) ? text : std::string(picture) + text;
}

std::string Justified(std::string_view text, std::string_view style, int width, bool isNumber)
{
    text = Trim(text, " ");
    const auto room = static_cast<size_t>(std::clamp(width, 0, kWidestJustified));
    // The width is the formula's length, by which a report lays out its column: a number that does not fit
    // shows as stars over it, as a number too wide for any column does, rather than as a smaller amount.
    if (isNumber && room > 0 && room < text.size())
        return std::string(room, '*');
    if (text.empty() || room <= text.size())
        return std::string(isNumber ? text : text.substr(0, room));

    const bool looksNumeric = text.find_first_not_of("0123456789.,-") == std::string_view::npos;
    // LJ, RJ, RJN or C, told apart by the first letter and the length.
    const std::string how = ToUpper(style);
    const bool right = how.starts_with('R');
    if (how.starts_with('L') || (right && how.size() > 2 && !looksNumeric))
        return std::string(text);
    const size_t spare = room - text.size();
    std::string placed(room, ' ');
    return placed.replace(right ? spare : spare / 2, text.size(), text);
}

std::string NumberAsText(double number, int decimals)
{
    // From the amount in units of its last decimal, as it is stored and shown, so that the half of an amount
    // that lies a hair below it in binary (1.005) goes up here too.
    const double units = std::isfinite(number) ? Stored(number, decimals) : 0;
    // What is past a double, or no number at all, shows as stars, as in a column.
    std::string text =
        StarredPastDigitsCarried(FixedText(std::abs(units), 0), std::isfinite(number) ? units : number);
    const auto places = static_cast<size_t>(std::max(decimals, 0));
    if (places > 0) {
        text.insert(0, places + 1 - std::min(text.size(), places + 1), '0');
        text.insert(text.size() - places, 1, '.');
    }
    return units < 0 ? text + '-' : text;
}

double TextAsNumber(std::string_view text, int decimals)
{
    size_t position = text.find_first_of("0123456789.");
    if (position == std::string_view::npos)
        return 0;
    bool negative = position > 0 && text[position - 1] == '-';

    std::string digits;
    bool pastPoint = false;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (c == ',')
            continue;
        if (!IsDigit(c) && (c != '.' || pastPoint)) {
            negative |= c == '-';
            break;
        }
        // Digits that do not count are still passed over, for the sake of a minus after them.
        if (digits.size() < kMaxDigits && (!pastPoint || decimals-- > 0))
            digits += c;
        pastPoint |= c == '.';
    }
    return negative ? -ParseDouble(digits) : ParseDouble(digits);
}

} // namespace kn::formula
