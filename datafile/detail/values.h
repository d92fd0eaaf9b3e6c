// Field values on their way into and out of the bytes of a header or a record.
#pragma once

#include "datafile/file_block.h"

#include <ranges>

namespace kn::datafile {

// The record is the whole buffer of the field's owner. Only the value's part for the field's type is touched.
short GetValue(const ControlRecord& control, const knio_fld_entry& field, uint8_t* record,
               x_value_def& value);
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
