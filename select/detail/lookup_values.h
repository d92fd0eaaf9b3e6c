// The field types and values as a lookup list tells them apart: what is typed as text, as a number, and
// which display value counts as empty.
#pragma once

#include "base/values.h"
#include "platform/sys/text.h"
#include "select/detail/texts.h"

#include <string>
#include <string_view>

namespace kn::select::lookup {

inline bool IsNumber(short type)
{
    return type == FieldType::Numeric || type == FieldType::SocialSecurity;
}

inline bool EmptyValue(short type, const x_value_def& value)
{
    if (IsText(type))
        return TextOf(value.alpha).find_first_not_of(' ') == std::string_view::npos;
    if (type == FieldType::YesNo)
        return value.yes_no == 0;
    if (type == FieldType::Date)
        return value.date.month == 0;
    if (type == FieldType::Time)
        return value.time.hour == 0 && value.time.minute == 0 && value.time.second == 0 &&
               value.time.hundredths == 0;
    return value.num == 0;
}

inline std::string Digits(std::string_view text)
{
    std::string digits;
    for (const char c : text)
        if (IsDigit(c))
            digits += c;
    return digits;
}

} // namespace kn::select::lookup
