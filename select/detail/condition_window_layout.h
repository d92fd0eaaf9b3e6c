// What the parts of the Add/Change Condition window share: where its fields lie, its buttons, and how a
// value type is told apart.
#pragma once

#include "base/values.h"
#include "select/detail/texts.h"

#include <cstdint>

namespace kn::select::condition_window {

inline constexpr short kItemHelp = 9438;
inline constexpr short kConnectorField = 1;
inline constexpr short kOperatorField = 2;
inline constexpr short kValueField = 3;
// The window, and the row of its prompt.
inline constexpr short kWindowRows = 17;
inline constexpr short kWindowColumns = 75;
inline constexpr short kPromptRow = 2;
// The value column, and its field.
inline constexpr short kValueRow = 8;
inline constexpr short kValueFirstColumn = 53;
inline constexpr short kValueColumns = 22;
inline constexpr short kShownWidth = 21;
inline constexpr short kLongestValue = 48;
inline constexpr short kMostChoicesShown = 9;
// The most items that a choice field holds (a list's or a combo's; a radio field has fewer).
inline constexpr short kMostChoices = 200;
// The rows that the value part clears before it builds its field again.
inline constexpr short kValueFirstRow = 7;
inline constexpr short kValueLastRow = 16;
// The widths of a value's field: as a typed field shows a date, a month of a year, a day of a month, a time
// with seconds or without, or yes/no; a field of no known length; the least for a key's own list, for a
// formula, and for a choice, whose items get room for the mark.
inline constexpr short kDateWidth = 10;
inline constexpr short kMonthYearWidth = 7;
inline constexpr short kMonthDayWidth = 5;
inline constexpr short kTimeWidth = 8;
inline constexpr short kShortTimeWidth = 5;
inline constexpr short kYesNoWidth = 3;
inline constexpr short kPlainValueWidth = 20;
inline constexpr short kLeastKeyListWidth = 12;
inline constexpr short kLeastFormulaWidth = 8;
inline constexpr short kLeastChoiceWidth = 4;
inline constexpr short kChoiceMarkWidth = 3;
// Radio buttons and their texts stand this far right of where the value's field is centred.
inline constexpr short kRadioIndent = 2;
// The buttons under the value, in half cells: two side by side, or one in the middle.
inline constexpr short kValueButtonRow = 21;
inline constexpr short kValueButtonHeight = 3;
inline constexpr short kValueButtonWidth = 22;
inline constexpr short kFirstValueButtonColumn = 114;
inline constexpr short kSecondValueButtonColumn = 138;
inline constexpr short kOnlyValueButtonColumn = 126;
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

} // namespace kn::select::condition_window
