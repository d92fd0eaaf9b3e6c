// Which values a record lost on its way into a target of another dictionary: a text longer than its field,
// the last decimals of a number, a value that a field of another kind does not take, or one of a field that
// the target does not have.
#include "datafile/internal/held_values.h"
#include "datafile/internal/one_line_text.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "recmaint/detail/transfer_run.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kn::recmaint {
namespace {

bool IsText(short type)
{
    return type == FieldType::Alpha || type == FieldType::Phone;
}

// Numbers, social security numbers and choices all keep their value as a number.
bool IsNumber(short type)
{
    return !IsText(type) && type != FieldType::YesNo && type != FieldType::Date && type != FieldType::Time;
}

// Trailing blanks are trimmed, so padding never counts as a difference: "AB  " in the source and
// "AB" in the target compare as equal. A long text is read from value.text, any other from
// value.alpha.
std::string TextOf(const xio_fld_def& field, const x_value_def& value)
{
    const std::string text(field.long_text ? TextOrEmpty(value.text) : kn::TextOf(value.alpha));
    return std::string(TrimRight(text, " "));
}

// A zero number and an unset yes/no count as empty, just as a blank text does. FieldsLeftInMove
// therefore never reports a 0 as a value that stayed behind.
bool IsEmpty(const xio_fld_def& field, const x_value_def& value)
{
    if (IsText(field.type))
        return TextOf(field, value).empty();
    switch (field.type) {
    case FieldType::YesNo: return value.yes_no == 0;
    case FieldType::Date: return value.date.month == 0 && value.date.day == 0 && value.date.year == 0;
    case FieldType::Time: return value.time == x_time_type{};
    default: return value.num == 0;
    }
}

bool CarriedWhole(const NarrowerField& field, const x_value_def& old, const x_value_def& carried)
{
    if (IsText(field.from.type) && IsText(field.to.type)) {
        const std::string text = TextOf(field.from, old);
        // A long text moved into a field that is not long is compared in its one-line form.
        // Without that, a text with line breaks would count as cut even where all its words fit.
        return (field.from.long_text && !field.to.long_text ? datafile::OnOneLine(text) : text) ==
               TextOf(field.to, carried);
    }
    // The carried number is scaled back to the source's decimals before comparing. From 2 decimals
    // to 0, 1234 arrives as 12, and 12 * 100 = 1200 differs, so it was cut; 1200 also arrives as
    // 12 and is whole.
    if (field.from.type == FieldType::Numeric && field.to.type == FieldType::Numeric)
        return carried.num * std::pow(10.0, field.from.decimals - field.to.decimals) == old.num;
    if (IsNumber(field.from.type) && IsNumber(field.to.type))
        return carried.num == old.num;
    // Between kinds that do not convert, the move is whole only if there was nothing to lose.
    return IsEmpty(field.from, old);
}

// The source's field that the move gives a field of the target: the one of its name or, for a key field
// without one, the source's field in its place when both keys have as many fields.
short SourceFieldOf(short source, short recordType, const xio_rec_def& from, const xio_rec_def& to,
                    short number, const xio_fld_def& field)
{
    // The name goes first, so a key field that was renamed is matched by place, while one that
    // kept its name is found wherever it stands.
    if (const short named = xio_num(source, OwnerKind::Record, recordType, field.name))
        return named;
    // With the target's fields starting at 20 and the source's at 5, key field 21 has place 1 and
    // takes source field 6. The check against field_count keeps the result inside the source's
    // record type.
    const int place = number - to.first_field;
    if (mark::KeyField(field) && from.key_field_count == to.key_field_count && place < from.field_count)
        return static_cast<short>(from.first_field + place);
    return 0;
}

// Each field of the target that the move gives a field of the source, with the definitions of both.
std::vector<NarrowerField> CarriedFields(short source, short target, short recordType)
{
    std::vector<NarrowerField> carried;
    xio_rec_def from, type;
    xio_get_rec_def(source, recordType, &from, kBrief);
    xio_get_rec_def(target, recordType, &type, kBrief);
    for (short number = type.first_field; number < type.first_field + type.field_count; ++number) {
        NarrowerField field{.target = number};
        xio_get_fld_def(target, number, &field.to, kFull);
        field.source = SourceFieldOf(source, recordType, from, type, number, field.to);
        if (field.source == 0)
            continue;
        xio_get_fld_def(source, field.source, &field.from, kFull);
        carried.push_back(field);
    }
    return carried;
}

// A field's value as the source holds it, and as the move put it into the target.
std::pair<x_value_def, x_value_def> MovedValue(short source, short target, short sourceField,
                                               short targetField)
{
    // Owner 0 reads the record buffers, so this holds only after the record has been moved into
    // the target's buffer and while the source still has the same record in its own.
    std::pair<x_value_def, x_value_def> values{};
    xio_get_field(source, 0, sourceField, &values.first);
    xio_get_field(target, 0, targetField, &values.second);
    return values;
}

} // namespace

// Judged from the definitions alone, without a record, so one list serves all records of a run.
// Whether a given record really loses something is for FieldsCutInMove to find out.
std::vector<NarrowerField> NarrowerFields(short source, short target, short recordType)
{
    std::vector<NarrowerField> narrower;
    for (const NarrowerField& field : CarriedFields(source, target, recordType)) {
        const bool texts = IsText(field.from.type) && IsText(field.to.type);
        // Two texts are judged by storage, even between Alpha and Phone; the rest by a change of
        // kind or fewer decimals. Numeric from 2 decimals to 3 is left out, from 2 to 0 it is
        // taken.
        if (texts ? field.to.storage < field.from.storage || (field.from.long_text && !field.to.long_text)
                  : field.from.type != field.to.type ||
                        (field.from.type == FieldType::Numeric && field.to.decimals < field.from.decimals))
            narrower.push_back(field);
    }
    return narrower;
}

// Call this before FitToTargetFields, which changes the target's buffer: afterwards the comparison
// would see the fitted value instead of the moved one. The numbers returned are the target's.
std::vector<short> FieldsCutInMove(short source, short target, const std::vector<NarrowerField>& fields)
{
    std::vector<short> cut;
    for (const NarrowerField& field : fields) {
        const auto [old, carried] = MovedValue(source, target, field.source, field.target);
        if (!CarriedWhole(field, old, carried))
            cut.push_back(field.target);
    }
    return cut;
}

std::vector<HeldField> FieldsThatMayNotHold(short source, short target, short recordType)
{
    std::vector<HeldField> held;
    for (const NarrowerField& carried : CarriedFields(source, target, recordType)) {
        HeldField field{.target = carried.target,
                        .source = carried.source,
                        .from = carried.from,
                        .to = carried.to,
                        .lost = {},
                        .keyed = datafile::IsUniquelyKeyed(target, carried.target)};
        // Only a pair of dates fills field.lost. If the lost parts cannot be determined, the field
        // is left out altogether, even where MayNotHold would have taken it.
        if (field.from.type == FieldType::Date && field.to.type == FieldType::Date &&
            datafile::LostDateParts(source, field.source, target, field.target, field.lost) != Status::Ok)
            continue;
        if (field.lost.Change() || datafile::MayNotHold(field.from, field.to, field.keyed))
            held.push_back(field);
    }
    return held;
}

std::vector<short> FitToTargetFields(short source, short target, const std::vector<HeldField>& fields)
{
    std::vector<short> fitted;
    for (const HeldField& field : fields) {
        auto [old, value] = MovedValue(source, target, field.source, field.target);
        // Kept because both calls below may change value. DropParts reports nothing itself, so a
        // changed date is found by comparing with this copy.
        const x_value_def carried = value;
        const bool fit = datafile::FitToNarrowerField(field.from, old, field.to, field.keyed, value);
        datafile::DropParts(field.lost, value.date);
        // Untouched fields are neither written back nor reported.
        if (fit || value.date != carried.date) {
            xio_put_field(target, 0, field.target, &value);
            fitted.push_back(field.target);
        }
    }
    return fitted;
}

std::vector<short> FieldsWithoutPlace(short source, short target, short recordType)
{
    xio_rec_def from, to;
    xio_get_rec_def(source, recordType, &from, kBrief);
    xio_get_rec_def(target, recordType, &to, kBrief);
    // A negative count would turn into a huge size, hence the floor of 0.
    std::vector<bool> taken(static_cast<size_t>(std::max<short>(from.field_count, 0)));
    for (short number = to.first_field; number < to.first_field + to.field_count; ++number) {
        xio_fld_def field;
        xio_get_fld_def(target, number, &field, kBrief);
        // With source fields 5 to 7, a match on 6 marks place 1. No match gives 0 - 5 = -5, which
        // the range check drops. Two target fields may mark the same place without harm.
        const int place = SourceFieldOf(source, recordType, from, to, number, field) - from.first_field;
        if (place >= 0 && place < from.field_count)
            taken[static_cast<size_t>(place)] = true;
    }
    std::vector<short> fields;
    for (short place = 0; place < from.field_count; ++place)
        if (!taken[static_cast<size_t>(place)])
            fields.push_back(static_cast<short>(from.first_field + place));
    return fields;
}

// These are the source's field numbers, as the target has no field for them, so they must not be
// mixed with the target numbers that FieldsCutInMove returns.
std::vector<short> FieldsLeftInMove(short source, const std::vector<short>& fields)
{
    std::vector<short> left;
    for (const short number : fields) {
        xio_fld_def field;
        xio_get_fld_def(source, number, &field, kBrief);
        x_value_def value{};
        xio_get_field(source, 0, number, &value);
        if (!IsEmpty(field, value))
            left.push_back(number);
    }
    return left;
}

} // namespace kn::recmaint
