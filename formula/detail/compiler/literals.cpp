/*
 * Turns whole numbers typed in a formula into dates and times by cutting their decimal digits into
 * fields and checking the result. Both functions answer 0 with an empty value and digits that form
 * no valid one with nullopt, so a caller can tell the two apart. How a date is cut depends on the
 * date style in force at the time of the call.
 */
#include "formula/detail/compiler/literals.h"

#include "formula/detail/value.h"
#include "platform/sys/text.h"

namespace kn::formula {

std::optional<x_date_type> DateOfDigits(double number, int firstYear, int typedDigits)
{
    if (number == 0)
        return x_date_type{};
    const DateOrder order = CurrentDateOrder();
    std::string digits = std::to_string(Whole(number));
    // Only a year that comes first has a fixed number of digits; a month or day that comes first may have
    // one.
    if (order == DateOrder::YearFirst && number > 0 && std::ssize(digits) < typedDigits)
        digits.insert(0, typedDigits - digits.size(), '0');
    if (number < 0 || digits.size() < 5 || digits.size() > 8)
        return std::nullopt;

    size_t position = 0;
    const auto take = [&](size_t count) {
        position += count;
        return static_cast<short>(ParseInt(digits.substr(position - count, count)));
    };
    const size_t yearDigits = digits.size() < 7 ? 2 : 4;
    x_date_type date{};
    if (order == DateOrder::YearFirst) {
        date.year = take(yearDigits);
        date.month = take(2);
        date.day = take(2);
    } else {
        // An odd count of digits means that the first field was typed with one: 50123 is cut into
        // 5, 01 and 23.
        date.month = take(2 - digits.size() % 2);
        date.day = take(2);
        date.year = take(yearDigits);
        if (order == DateOrder::DayFirst)
            std::swap(date.month, date.day);
    }
    // With 1950 as `firstYear`, 49 becomes 2049 and 50 becomes 1950.
    if (date.year < 100)
        date.year += date.year < firstYear % 100 ? 2000 : 1900;

    const bool valid = date.year > 1900 && date.year < 2100 && date.month >= 1 && date.month <= 12 &&
                       date.day <= xd_month_length(&date);
    return valid ? std::optional(date) : std::nullopt;
}

std::optional<x_time_type> TimeOfDigits(double number)
{
    int digits = Whole(number);
    if (digits != 0 && (digits < 100 || digits > 240'000))
        return std::nullopt;
    // Four digits or fewer have no seconds: 930 becomes 93000, which is 9:30:00.
    if (digits < 10'000)
        digits *= 100;
    const x_time_type time{static_cast<short>(digits / 10'000), static_cast<short>(digits / 100 % 100),
                           static_cast<short>(digits % 100), 0};
    return digits <= 240'000 && time.minute < 60 && time.second < 60 ? std::optional(time) : std::nullopt;
}

} // namespace kn::formula
