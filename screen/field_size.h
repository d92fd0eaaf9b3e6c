// How much text a field holds.
#pragma once

#include "screen/fields.h"

#include <algorithm>

namespace kn::screen {

// Of one line.
inline int LengthOf(const xw_field_def& field)
{
    return std::max<int>(field.text_length ? field.text_length : field.width, 0);
}

// As opposed to a check box, radio group, list or combo box.
inline bool IsEntryType(short type)
{
    return type != FieldType::YesNo && type >= FieldType::Alpha && type < FieldType::Radio;
}

// Its value travels in the record's `text` rather than in `alpha`.
inline bool HoldsLongText(const xw_field_def& field)
{
    return field.type == FieldType::Alpha && (field.lines > 1 || LengthOf(field) > kAlphaLength);
}

inline int CapacityOf(const xw_field_def& field)
{
    switch (field.type) {
    case FieldType::YesNo: return 1;
    case FieldType::Radio: return 2;
    case FieldType::Combo: return 3;
    case FieldType::List: return 4;
    case FieldType::Alpha:
        return LengthOf(field) * (field.lines > 1 ? std::max(field.lines, field.total_lines) : 1);
    default: return LengthOf(field);
    }
}

} // namespace kn::screen
