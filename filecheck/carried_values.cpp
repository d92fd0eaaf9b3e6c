#include "filecheck/detail/carried_values.h"
#include "datafile/internal/one_line_text.h"
#include "platform/sys/text.h"

#include <cstdlib>

namespace kn::check {

namespace {

// 10 to the power, exactly: every power up to 10^22 is a double of its own.
double PowerOfTen(int exponent)
{
    double power = 1;
    for (int n = 0; n < exponent; ++n)
        power *= 10;
    return power;
}

// A kind that holds its value as a whole number, which a field of another such kind takes as it stands.
bool KeepsWholeNumber(const xio_fld_def& field)
{
    switch (field.type) {
    case FieldType::Numeric: return field.decimals == 0;
    case FieldType::SocialSecurity:
    case FieldType::Radio:
    case FieldType::List:
    case FieldType::Combo: return true;
    default: return false;
    }
}

} // namespace

bool IsTextField(short type)
{
    return type == FieldType::Alpha || type == FieldType::Phone;
}

std::string_view TextOfValue(const xio_fld_def& field, const x_value_def& value)
{
    return field.long_text && field.type == FieldType::Alpha ? TextOrEmpty(value.text) : TextOf(value.alpha);
}

bool IsEmptyValue(const xio_fld_def& field, const x_value_def& value)
{
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Phone: return TextOfValue(field, value).empty();
    case FieldType::YesNo: return value.yes_no == 0;
    case FieldType::Date: return value.date == x_date_type{};
    case FieldType::Time: return value.time == x_time_type{};
    default: return value.num == 0;
    }
}

// Numbers hold their digits as whole numbers, so the two compare exactly when the one with fewer decimals is
// scaled up; a fraction of a power of ten would not.
bool CarriedWhole(const xio_fld_def& from, const x_value_def& old, const xio_fld_def& to,
                  const x_value_def& carried)
{
    if (IsTextField(from.type) && IsTextField(to.type)) {
        const bool ontoOneLine =
            from.type == FieldType::Alpha && from.long_text && !(to.type == FieldType::Alpha && to.long_text);
        return (ontoOneLine ? datafile::OnOneLine(TextOfValue(from, old))
                            : std::string(TextOfValue(from, old))) == TextOfValue(to, carried);
    }
    if (from.type != to.type)
        return KeepsWholeNumber(from) && KeepsWholeNumber(to) && old.num == carried.num;
    switch (from.type) {
    case FieldType::YesNo: return old.yes_no == carried.yes_no;
    case FieldType::Date: return old.date == carried.date;
    case FieldType::Time: return old.time == carried.time;
    case FieldType::Numeric: {
        const double scale = PowerOfTen(std::abs(to.decimals - from.decimals));
        return to.decimals >= from.decimals ? carried.num == old.num * scale : carried.num * scale == old.num;
    }
    default: return old.num == carried.num;
    }
}

} // namespace kn::check
