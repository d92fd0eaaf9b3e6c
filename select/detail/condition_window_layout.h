// What the parts of the Add/Change Condition window share: where its fields lie, its buttons, and how a
// value type is told apart.
#pragma once

#include "base/values/value_def.h"

#include <cstdint>

namespace kn::select::condition_window {

inline constexpr short kItemHelp = 9438;
inline constexpr short kConnectorField = 1;
inline constexpr short kOperatorField = 2;
inline constexpr short kValueField = 3;
// The value column, and its field.
inline constexpr short kValueRow = 8;
inline constexpr short kValueFirstColumn = 53;
inline constexpr short kValueColumns = 22;
inline constexpr short kShownWidth = 21;
inline constexpr short kLongestValue = 48;
inline constexpr short kMostChoicesShown = 9;
inline constexpr short kMostChoices = 50;
// A right side that is an item is shown in a field that takes no typing, so that the part reads as the
// others do.
inline constexpr int32_t kAdmitsNothing = 1 << 30;

struct EditButton {
    enum : short { Cancel = 1, Ok = 3, ListItems = 5, EnterValue = 51 };
};

inline bool IsChoice(short type)
{
    return type == FieldType::Radio || type == FieldType::List || type == FieldType::Combo;
}

inline bool IsText(short type)
{
    return type == FieldType::Alpha || type == FieldType::Phone;
}

} // namespace kn::select::condition_window
