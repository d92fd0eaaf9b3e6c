// A field keeps its value as text. These convert between the two, knowing only the field's definition.
// The texts here have no trailing blanks.
#pragma once

#include "screen/fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace kn::screen {

std::string TextOfValue(const xw_field_def& field, const x_value_def& value);
// Fills `alpha` and the part of the field's type. Not for a long text.
void ReadValue(const xw_field_def& field, std::string_view text, x_value_def& value);
// For an initial value, or a value on entry.
std::string DefaultText(const xw_field_def& field, char initial);

// The digits as one number, whatever stands between them.
double NumberIn(const xw_field_def& field, std::string_view text);
std::string WithCommas(std::string digits);
std::string SocialSecurityText(std::string digits);
// With only the parts that the field shows.
std::string DateTextFor(const xw_field_def& field, x_date_type date);

enum class DatePart { Month, Day, Year };
// The parts that a date field shows, in the order of the current date style.
std::vector<DatePart> DatePartsOf(const xw_field_def& field);
bool HasFourDigitYear(const xw_field_def& field);
short& PartOf(x_date_type& date, DatePart part);
// Two digits mean 1950 to 2049.
short FullYear(int year);

} // namespace kn::screen
