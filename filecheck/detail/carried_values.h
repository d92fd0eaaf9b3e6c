// Whether a value that a fix or an upgrade moved into a field of another definition came over whole: the
// rebuild tells each field whose values the new file could not hold.
#pragma once

#include "base/values.h"
#include "datafile/definitions.h"

#include <string_view>

namespace kn::check {

bool IsTextField(short type);
// The text of a text value, in the record or kept outside it.
std::string_view TextOfValue(const xio_fld_def& field, const x_value_def& value);
bool IsEmptyValue(const xio_fld_def& field, const x_value_def& value);
// Whether `carried`, the value as the new field holds it, is `old` whole: the same text, or the same number
// at other decimals without a digit lost, or the same whole number in a field of another kind of number.
bool CarriedWhole(const xio_fld_def& from, const x_value_def& old, const xio_fld_def& to,
                  const x_value_def& carried);

} // namespace kn::check
