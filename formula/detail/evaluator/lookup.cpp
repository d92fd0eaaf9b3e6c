// LOOKUP: a field of the record whose leading fields have the given values.

#include "formula/detail/data_access.h"
#include "formula/detail/evaluator/evaluation.h"
#include "platform/sys/text.h"
#include "recmgr/internal/collation.h"

namespace kn::formula {
namespace {

// A key as its field would hold it; nothing when it cannot.
std::optional<x_value_def> KeyFor(short file, short field, const Value& key)
{
    const xio_fld_def definition = FieldDef(file, field);
    x_value_def record{};
    ToRecord(key, record);
    bool fits = true;
    if (definition.type == FieldType::Alpha) {
        fits = std::ssize(key.Text()) <= definition.length;
    } else if (IsChoice(definition.type)) {
        record.num = (key.type == FieldType::Alpha ? FindItem(file, field, key.Text())
                                                   : ItemOf(file, field, Whole(key.number)))
                         .number;
        fits = record.num != 0;
    } else if (key.type == FieldType::Numeric) {
        record.num = Stored(key.number, definition.decimals);
        // The key of a signed field has a place for its sign, beside the field's digits.
        const bool signPlace = definition.type == FieldType::Numeric && definition.is_signed;
        const int digits = definition.type == FieldType::Numeric ? definition.length : kMaxDigits;
        fits = std::isfinite(record.num) &&
               std::ssize(FixedText(signPlace ? std::abs(record.num) : record.num, 0)) <= digits;
    }
    return fits ? std::optional(record) : std::nullopt;
}

bool Holds(short file, short record, short field, const Value& key, const x_value_def& asStored)
{
    const xio_fld_def definition = FieldDef(file, field);
    x_value_def held{};
    xio_get_field(file, record, field, &held);
    if (IsChoice(definition.type))
        return held.num == asStored.num;
    const std::string text(TextIn(held));
    const double number =
        key.type == FieldType::YesNo ? held.yes_no != 0 : held.num / PowerOfTen(definition.decimals);
    return Compare(key, {key.type, 0, held.date, held.time, number, text.c_str()}) == 0;
}

enum class Place { Found, Among, Past };

// The record found, or among the records of keys alike but for an accent, which a language orders in turn
// with those sought, or past them.
Place PlaceOf(short file, short record, std::span<const short> fields, std::span<const Value> keys,
              std::span<const x_value_def> stored, bool collated)
{
    Place place = Place::Found;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (Holds(file, record, fields[i], keys[i], stored[i]))
            continue;
        x_value_def held{};
        xio_get_field(file, record, fields[i], &held);
        if (!collated || keys[i].type != FieldType::Alpha ||
            FieldDef(file, fields[i]).type != FieldType::Alpha ||
            !recmgr::SameLetters(TextIn(held), keys[i].Text()))
            return Place::Past;
        place = Place::Among;
    }
    return place;
}

bool Find(short file, short record, std::span<const Value> keys)
{
    const std::vector<short> fields = LookupFields(file, record);
    xio_clr_record(file, record);
    if (keys.size() > fields.size())
        return false;
    std::vector<x_value_def> stored;
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto key = KeyFor(file, fields[i], keys[i]);
        if (!key)
            return false;
        xio_put_field(file, record, fields[i], &stored.emplace_back(*key));
    }
    if (keys.size() == fields.size())
        return xio_rd_record(file, record, kPrimaryKey, kNoLock) == Status::Ok;

    // After a miss the buffer holds the keys again, for the data callback. The first record of those keys
    // may lie below zero in the fields after them.
    KeptRecord sought(file, record, false);
    PutSmallestNumbers(file, record);
    for (size_t i = 0; i < keys.size(); ++i)
        xio_put_field(file, record, fields[i], &stored[i]);
    const bool collated = OrderedByALanguage(file);
    for (short status = xio_rd_ge(file, record, kPrimaryKey, kNoLock); status == Status::Ok;
         status = xio_rd_next(file, record, kPrimaryKey, kNoLock)) {
        const Place place = PlaceOf(file, record, fields, keys, stored, collated);
        if (place == Place::Past)
            return false;
        if (place == Place::Found) {
            sought.Forget();
            return true;
        }
    }
    return false;
}

} // namespace

Value Evaluation::Lookup(const Call& call, Arguments arguments)
{
    const Field* wanted = arguments.LeadingField();
    if (!wanted || wanted->inHeader || wanted->number == 0)
        return Empty(call.type);
    std::array<Value, kMaxLookupKeys> keys;
    size_t count = 0;
    for (arguments.Skip(); arguments && count < keys.size();)
        keys[count++] = arguments.Next();

    const xf_group_def& reference = formula_->references[wanted->reference];
    const KeptRecord kept(reference.file, reference.number);
    x_value_def record{};
    if (Find(reference.file, reference.number, {keys.data(), count}) || callbacks_.data)
        ReadField(*wanted, record);
    return OfFieldValue(*wanted, record);
}

} // namespace kn::formula
