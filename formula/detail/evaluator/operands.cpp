// The values that a formula reads: constants, fields, notes, system values and application items.

#include "base/values.h"
#include "folders/control.h"
#include "folders/security.h"
#include "formula/detail/data_access.h"
#include "formula/detail/evaluator/evaluation.h"
#include "formula/entry.h"
#include "platform/sys/text.h"

namespace kn::formula {
namespace {

// Fetches what a formula reads from outside itself and turns it into values. A field is read in
// one way throughout: the data callback, if there is one, runs first, then the field is copied out
// of the record buffer and converted by its layout. A linked field has its record read into that
// buffer for the moment and the former one put back. Texts are copied into the evaluation, since
// the buffers they come from change.
std::string CompanyText(short number)
{
    xc_control_def company{};
    xc_get_control_def(&company);
    switch (number) {
    case SystemField::Name: return std::string(TextOf(company.name));
    case SystemField::Address1: return std::string(TextOf(company.address_1));
    case SystemField::Address2: return std::string(TextOf(company.address_2));
    case SystemField::City: return std::string(TextOf(company.city));
    case SystemField::State: return std::string(TextOf(company.state));
    case SystemField::Zip: return std::string(TextOf(company.zip));
    case SystemField::Phone: return std::string(TextOf(company.phone));
    default: return {};
    }
}

bool IsNumber(const Field& field)
{
    // Both the type the formula sees and the type stored must be numeric; otherwise the value
    // takes the longer way through OfFieldValue.
    return field.type == FieldType::Numeric && field.layout.type == FieldType::Numeric;
}

// Inlined where a number field is read, which is the commonest operand of all.
[[gnu::always_inline]] inline Value NumberIn(const FieldLayout& layout, double stored)
{
    if (stored == 0)
        return Number(0);
    // Stored in units of the last decimal: 1234 with 2 decimals is 12.34. A percentage of 825 with
    // 2 decimals is 8.25, which becomes 0.0825 with 4 decimals.
    const double number = layout.decimals == 0 ? stored : stored / PowerOfTen(layout.decimals);
    return layout.percent ? Number(number / 100, layout.decimals + 2) : Number(number, layout.decimals);
}

[[gnu::always_inline]] inline void Read(const Formula& formula, const Callbacks& callbacks,
                                        const Field& field, x_value_def& record)
{
    const xf_group_def& reference = formula.references[field.reference];
    // Must come before the field is read, so that what the callback puts in the buffer is what the
    // formula gets.
    if (callbacks.data)
        callbacks.data(reference.file, reference.number, field.number, callbacks.user);
    // Fields of the header are read from record 0 of the same file.
    xio_get_field(reference.file, field.inHeader ? short{0} : reference.number, field.number, &record);
}

} // namespace

Value Evaluation::OfRecord(const x_value_def& record, short type, short decimals)
{
    switch (type) {
    case FieldType::Alpha: return Keep(std::string(TextIn(record)));
    case FieldType::Numeric: return Number(record.num / PowerOfTen(decimals), decimals);
    case FieldType::YesNo: return YesNo(record.yes_no != 0);
    case FieldType::Date: return Date(record.date);
    default: return Time(record.time);
    }
}

Value Evaluation::Of(const Field& field)
{
    if (field.number == 0)
        return Empty(field.type);
    if (IsNumber(field) && field.linkNumber == 0) {
        // Clearing the whole record would cost more than reading the field.
        x_value_def record;
        record.num = 0;
        Read(*formula_, callbacks_, field, record);
        return NumberIn(field.layout, record.num);
    }
    // Cleared in full, because ReadLinkedField tests the text pointer and OfRecord may read other
    // members than the number.
    x_value_def record{};
    if (field.linkNumber != 0)
        ReadLinkedField(field, record);
    else
        ReadField(field, record);
    return OfFieldValue(field, record);
}

void Evaluation::ReadField(const Field& field, x_value_def& record)
{
    Read(*formula_, callbacks_, field, record);
}

void Evaluation::PutLinkedRecord(const Field& field)
{
    const xf_group_def& reference = formula_->references[field.reference];
    const xf_group_def& primary = *formula_->Primary();
    x_value_def key{};
    xio_get_field(primary.file, primary.number, field.linkNumber, &key);

    // The link's value, taken from the primary record, becomes the key in the first field of the
    // linked one. This overwrites the buffer, so callers hold a KeptRecord beforehand.
    xio_put_field(reference.file, reference.number, RecordDef(reference.file, reference.number).first_field,
                  &key);
    // Without this a miss would leave the key and the fields of an earlier record to be read as if
    // they were found.
    if (xio_rd_record(reference.file, reference.number, kPrimaryKey, kNoLock) != Status::Ok)
        xio_clr_record(reference.file, reference.number);
}

void Evaluation::ReadLinkedField(const Field& field, x_value_def& record)
{
    const xf_group_def& reference = formula_->references[field.reference];
    const KeptRecord kept(reference.file, reference.number);
    PutLinkedRecord(field);
    ReadField(field, record);
    // A long text lies in the record buffer, which is about to change.
    if (record.text)
        record.text = texts_.emplace_front(record.text).data();
}

Value Evaluation::OfFieldValue(const Field& field, x_value_def& record)
{
    const FieldLayout& layout = field.layout;
    if (IsNumber(field))
        return NumberIn(layout, record.num);
    if (IsChoice(layout.type)) {
        const ChoiceItem item =
            ItemOf(formula_->references[field.reference].file, field.number, Whole(record.num));
        // The record held the item's number; from here on it holds a text, the code unless the
        // description is asked for.
        CopyText(record.alpha, field.keyPart == ChoiceText::Description ? item.description : item.code);
    } else if (layout.type == FieldType::Alpha && layout.sectioned && field.keyPart != 0) {
        xk_get_section(layout.keyFormat, layout.keyPart, field.keyPart, &record);
    }
    // Goes by the type the formula sees, not the stored one, since a choice has just become a
    // text. Fields that are numeric in both have returned above, so no decimals are needed.
    return OfRecord(record, field.type, 0);
}

const Moment& Evaluation::Clock()
{
    if (!now_)
        now_ = Now();
    return *now_;
}

Value Evaluation::Of(const SystemValue& system)
{
    Value value = Empty(system.number == SystemField::Date ? FieldType::Date : FieldType::Time);
    switch (system.number) {
    case SystemField::Date: value.date = Clock().date; return value;
    case SystemField::Time: value.time = Clock().time; return value;
    case SystemField::Operator: return Keep(CurrentOperator().id);
    default: return Keep(CompanyText(system.number));
    }
}

Value Evaluation::Of(const Item& item)
{
    x_value_def record{};
    if (callbacks_.item) {
        // A local copy, so the pointer that the callback gets is good only during the call.
        xf_item_def definition = DescribeItem(*formula_, item);
        callbacks_.item(&definition, &record, callbacks_.user);
    }
    // Without a callback the record is still zero, which gives 0, no or an empty text. A number
    // counts in units of the item's last decimal: 1250 with 2 decimals is 12.50.
    return OfRecord(record, item.type, item.decimals);
}

Value Evaluation::Of(const Notes& notes)
{
    const xf_group_def& reference = formula_->references[notes.reference];
    if (reference.file <= 0 || xio_rd_notes(reference.file, reference.number, kNoLock) != Status::Ok)
        return Empty(FieldType::Alpha);
    // Cut to length before the carriage returns go, so the result can be shorter than the limit
    // even when the notes are longer.
    std::string text(TextOrEmpty(xio_notes_buffer(reference.file)).substr(0, kLongestNotes));
    std::erase(text, '\r');
    return Keep(std::move(text));
}

} // namespace kn::formula
