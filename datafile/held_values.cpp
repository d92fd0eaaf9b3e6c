// What a field of another dictionary holds of a value that its bytes take (see held_values.h).
#include "datafile/internal/held_values.h"

#include "datafile/definitions.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"

#include <algorithm>
#include <cmath>

namespace kn::datafile {

short LostDateParts(short oldFile, short oldField, short newFile, short newField, DateParts& lost)
{
    xio_fld_def from{}, to{};
    short status = knio_get_fld_def(oldFile, oldField, &from, kFull);
    if (status == Status::Ok)
        status = knio_get_fld_def(newFile, newField, &to, kFull);
    const auto holdsYear = [](const xio_fld_def& field) {
        return field.month_year || mark::DateStyle(field) != mark::kMonthAndDay;
    };
    lost.day = !from.month_year && to.month_year;
    lost.year = holdsYear(from) && !holdsYear(to);
    lost.missing = (from.month_year && !to.month_year) || (!holdsYear(from) && holdsYear(to));
    return status;
}

void DropParts(const DateParts& lost, x_date_type& date)
{
    if (lost.missing)
        date = {};
    if (lost.day)
        date.day = 0;
    if (lost.year)
        date.year = 0;
}

bool FitToNarrowerField(const xio_fld_def& from, const x_value_def& old, const xio_fld_def& to,
                        x_value_def& value)
{
    if (from.type == FieldType::Numeric && to.type == FieldType::Numeric && from.length >= 1 &&
        to.length >= 1) {
        const double held = std::pow(10.0, from.length) - 1, holds = std::pow(10.0, to.length) - 1;
        if (std::fabs(old.num) > held || std::fabs(value.num) <= holds)
            return false;
        value.num = std::clamp(value.num, -holds, holds);
        return true;
    }
    if (IsChoice(from.type) && IsChoice(to.type)) {
        const auto holds = [](const xio_fld_def& field, double item) {
            return item >= (mark::LowerCaseAllowed(field) ? 0 : 1) && item <= field.items;
        };
        if (!holds(from, old.num) || holds(to, value.num))
            return false;
        value.num = to.initial;
        return true;
    }
    return false;
}

bool MayNotHold(const xio_fld_def& from, const xio_fld_def& to)
{
    if (from.type == FieldType::Numeric && to.type == FieldType::Numeric)
        return to.length - to.decimals < from.length - from.decimals;
    return IsChoice(from.type) && IsChoice(to.type) &&
           (to.items < from.items || (mark::LowerCaseAllowed(from) && !mark::LowerCaseAllowed(to)));
}

} // namespace kn::datafile
