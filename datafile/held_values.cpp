// What a field of another dictionary holds of a value that its bytes take (see held_values.h).
#include "datafile/internal/held_values.h"

#include "datafile/definitions.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/fitted_numbers.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace kn::datafile {

namespace {

DateForm FormOf(const xio_fld_def& field)
{
    if (field.month_year)
        return DateForm::MonthYear;
    return mark::DateStyle(field) == mark::kMonthAndDay ? DateForm::MonthDay : DateForm::Whole;
}

// Whether a date has the parts that a field of the form holds, as the file check sees them.
bool Holds(DateForm form, const x_date_type& date, bool partlyBlankHeld)
{
    switch (form) {
    case DateForm::MonthYear: return date.day == 0 && (date.month == 0) == (date.year == 0);
    case DateForm::MonthDay: return date.year == 0 && (date.month == 0) == (date.day == 0);
    case DateForm::Whole: break;
    }
    const int blank = (date.month == 0) + (date.day == 0) + (date.year == 0);
    return partlyBlankHeld || blank == 0 || blank == 3;
}

bool HoldsTime(const xio_fld_def& field, const x_time_type& time)
{
    return time.hour >= 0 && time.hour <= (field.elapsed ? 99 : 23) && time.minute >= 0 &&
           time.minute <= 59 && time.second >= 0 && time.second <= 59;
}

bool IsUnsignedFrom(const xio_fld_def& from, const xio_fld_def& to)
{
    return from.is_signed && !to.is_signed;
}

} // namespace

short LostDateParts(short oldFile, short oldField, short newFile, short newField, DateParts& lost)
{
    xio_fld_def from{}, to{};
    xio_file_def file{};
    short status = knio_get_fld_def(oldFile, oldField, &from, kFull);
    if (status == Status::Ok)
        status = knio_get_fld_def(newFile, newField, &to, kFull);
    if (status == Status::Ok)
        status = knio_get_def(oldFile, &file);
    lost = {.from = FormOf(from), .to = FormOf(to), .partlyBlankHeld = KeepsPartlyBlankDates(file.path)};
    return status;
}

void DropParts(const DateParts& lost, x_date_type& date)
{
    if (!lost.Change())
        return;
    const bool held = Holds(lost.from, date, lost.partlyBlankHeld);
    if (lost.to == DateForm::MonthYear)
        date.day = 0;
    if (lost.to == DateForm::MonthDay)
        date.year = 0;
    if (!held || Holds(lost.to, date, lost.partlyBlankHeld))
        return;
    // A month and a year lack only the day of a whole date: the month's first stands for the month, where
    // emptying would lose the month and year and inventing a year or a month would tell a wrong one.
    if (lost.from == DateForm::MonthYear && lost.to == DateForm::Whole)
        date.day = 1;
    else
        date = {};
}

bool KeepsPartlyBlankDates(const char* path)
{
    const size_t length = std::strlen(path);
    return length >= 3 && ToUpper(path[length - 3]) == 'J' && ToUpper(path[length - 2]) == 'Z';
}

bool IsUniquelyKeyed(const Definitions& definitions, short number)
{
    const knio_fld_entry& field = definitions.Field(number);
    if (field.owner_kind != OwnerKind::Record)
        return false;
    if (mark::KeyField(field))
        return true;
    return std::ranges::any_of(definitions.keys, [&](const knio_key_entry& key) {
        const std::span fields(key.key_fields,
                               static_cast<size_t>(std::clamp<int>(key.key_field_count, 0, kMaxKeyFields)));
        return key.duplicates == 0 && key.record_type == field.owner &&
               std::ranges::find(fields, number) != fields.end();
    });
}

bool IsUniquelyKeyed(short file, short field)
{
    knio_file_block* block = nullptr;
    return knio_get_file(file, 0, 0, &block) == Status::Ok &&
           knio_check_fld_number(block, field) == Status::Ok && IsUniquelyKeyed(*block, field);
}

bool FitToNarrowerField(const xio_fld_def& from, const x_value_def& old, const xio_fld_def& to, bool keyed,
                        x_value_def& value)
{
    if (from.type == FieldType::Numeric && to.type == FieldType::Numeric) {
        bool fitted = false;
        if (from.length >= 1 && to.length >= 1) {
            const double held = std::pow(10.0, from.length) - 1, holds = std::pow(10.0, to.length) - 1;
            if (std::fabs(old.num) <= held && std::fabs(value.num) > holds) {
                value.num = std::clamp(value.num, -holds, holds);
                fitted = true;
            }
        }
        // An unsigned key files a number by its digits alone: the record is filed under the number they make,
        // and no two records come to share a key by it that did not already. The byte of a field of one or
        // two digits holds no sign, so a move left such a number at 0: its digits are the old number's.
        if (keyed && IsUnsignedFrom(from, to) && old.num < 0) {
            const double digits =
                std::fabs(value.num < 0 ? value.num : InDecimals(from.decimals, to.decimals, old.num));
            value.num = to.length >= 1 ? std::min(digits, std::pow(10.0, to.length) - 1) : digits;
            fitted = true;
        }
        return fitted;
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
    if (from.type == FieldType::Time && to.type == FieldType::Time) {
        if (!HoldsTime(from, old.time) || HoldsTime(to, value.time))
            return false;
        value.time = {};
        return true;
    }
    return false;
}

bool MayNotHold(const xio_fld_def& from, const xio_fld_def& to, bool keyed)
{
    if (from.type == FieldType::Numeric && to.type == FieldType::Numeric)
        return to.length - to.decimals < from.length - from.decimals || (keyed && IsUnsignedFrom(from, to));
    if (from.type == FieldType::Time && to.type == FieldType::Time)
        return from.elapsed && !to.elapsed;
    return IsChoice(from.type) && IsChoice(to.type) &&
           (to.items < from.items || (mark::LowerCaseAllowed(from) && !mark::LowerCaseAllowed(to)));
}

} // namespace kn::datafile
