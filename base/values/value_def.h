// The value record: one field value on its way between data files, screens, formulas and printouts.
// It has no tag. The caller knows the field's type, and uses the part that belongs to it.
#pragma once

#include "base/dates.h"

namespace kn {

// The `type` of every field definition, with the part of the value record that carries it.
struct FieldType {
    enum : short {
        Alpha = 0,          // alpha, or text for a long one
        Numeric = 1,        // num, in units of the last decimal place: 12.34 travels as 1234
        YesNo = 2,          // yes_no
        Date = 3,           // date
        Time = 4,           // time
        Phone = 5,          // alpha
        SocialSecurity = 6, // num
        Radio = 7,          // the three choices: num is the item's number from 1, or 0 for none
        List = 8,
        Combo = 9,
    };
};

// The most characters that the alpha part holds.
inline constexpr int kAlphaLength = 80;

} // namespace kn

struct x_value_def {
    char alpha[kn::kAlphaLength + 2];
    char* text; // a longer text, which the record never owns
    // A numeric value in whole units of its last decimal place: 12.34 with two decimals is 1234, and 4.95
    // given to a field of two decimals is 0.0495. Evaluated with `round`, a formula's result comes in units
    // of its own decimals (the `decimals` of xf_get_formula_def), though inside the formula a field counts
    // with its real value.
    double num;
    short yes_no;
    x_date_type date;
    x_time_type time;
};
