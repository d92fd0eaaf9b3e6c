// Field values on their way into and out of the bytes of a header or a record.
#pragma once

#include "datafile/internal/file_block.h"

#include <cstring>
#include <ranges>

namespace kn::datafile {

// The record is the whole buffer of the field's owner. Only the value's part for the field's type is touched.
short GetStoredValue(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record,
                     x_value_def& value);
// Texts and numbers, which most fields are, without a call.
inline short GetValue(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record,
                      x_value_def& value)
{
    const uint8_t* place = record + field.offset;
    const bool text = field.type == FieldType::Alpha || field.type == FieldType::Phone;
    if (text && !field.long_text) {
        std::memcpy(value.alpha, place, field.storage);
        value.alpha[field.storage] = '\0';
        return Status::Ok;
    }
    if (field.type == FieldType::Numeric && field.storage == sizeof(double)) {
        value.num = Load<double>(place);
        return Status::Ok;
    }
    return GetStoredValue(control, field, record, value);
}
short PutValue(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record,
               const x_value_def& value);

// The numbers of a header's or record type's fields.
inline auto FieldsOf(const auto& owner)
{
    return std::views::iota(int{owner.first_field}, owner.first_field + owner.field_count);
}

// Stores `initial` as a number, a yes/no or a first character. Other types have none.
short PutInitial(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record);

// Writes the operator, the date, the time and the callback's numbers into the fields that ask for them.
void StampFields(const knio_file_block& block, std::ranges::iota_view<int, int> fields, uint8_t* record);

} // namespace kn::datafile
