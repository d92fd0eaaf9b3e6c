// The value part of the Add/Change Condition window: a field of the left side's type, or the right side's
// item, and the literal that it gives.

#include "base/values.h"
#include "base/values/internal/stored_key.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "select/detail/condition_window_layout.h"
#include "select/detail/condition_windows.h"
#include "select/detail/picker.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn::select {

using namespace condition_window;

namespace {

// The cells a number takes to be typed: its digits, its point and, where it may be negative, its sign.
short NumberWidth(short digits, short decimals, bool is_signed)
{
    // digits already counts the decimal places, so decimals only decides whether a point is
    // needed: 5 digits with 2 decimals and a sign take 5 + 1 + 1 = 7 cells, as in -123.45.
    return static_cast<short>(digits + (decimals ? 1 : 0) + (is_signed ? 1 : 0));
}

// The text of an item of the value's choice field, as the field shows it: a caller's choice has no items
// of a data field to name it.
std::string ChoiceText(short window, short type, short item)
{
    // Items are numbered from 1. With nothing chosen the text is empty, and ReadValue then records
    // it as "0".
    if (item < 1)
        return {};
    if (type == FieldType::List) {
        xw_list_def line{};
        xw_get_list_def(window, kValueField, item, &line);
        return std::string(TextOrEmpty(line.text));
    }
    char text[kAlphaLength + 2]{};
    if (type == FieldType::Combo)
        xw_get_combo_alpha(window, kValueField, item, text);
    else
        xw_get_radio_alpha(window, kValueField, item, text);
    return std::string(TextOf(text));
}

} // namespace

// Used when the right side is an item and not a literal. The text is cut to 21 characters and
// centred in the 22 columns: 10 characters start at column 53 + (22 - 10) / 2 = 59.
// ValueKind::Shown lets ValidateValue pass the field without a check.
void ConditionWindows::BuildShownValue(const std::string& text)
{
    std::string shown = text.substr(0, kShownWidth);
    // An empty text still gets a field one cell wide.
    const auto width = static_cast<short>(std::max<size_t>(shown.size(), 1));
    const xw_field_def field{.type = FieldType::Alpha,
                             .row = kValueRow,
                             .column = static_cast<short>(kValueFirstColumn + (kValueColumns - width) / 2),
                             .width = width,
                             .allowed = kAdmitsNothing};
    xw_ins_field(editWindow_, kValueField, &field);
    x_value_def value{};
    CopyText(value.alpha, shown);
    xw_put_field(editWindow_, kValueField, &value);
    xw_wr_fields(editWindow_, kValueField, kValueField);
    valueKind_ = ValueKind::Shown;
    valueType_ = FieldType::Alpha;
}

// Takes the value part down and builds it again from the working entry's left operand. With clear,
// the old literal and right operand are dropped first; without it, the stored literal is put back
// into the new field. entered says that the user asked to type, which keeps a key's own list from
// taking the place of the typed field.
void ConditionWindows::BuildValue(bool clear, bool entered)
{
    const short window = editWindow_;
    // On the first build the window has no value field yet, so there is nothing to delete.
    if (xw_num_fields(window) >= kValueField)
        xw_del_field(window, kValueField);
    // The texts beside radio buttons are written straight to the window and do not go away with
    // the field. The nine choices at most shown from row 8 end at row 16, the last row cleared
    // here, so kMostChoicesShown and kValueLastRow must change together.
    xw_clr_part(window, kValueFirstRow, kValueLastRow, kValueFirstColumn - 1,
                kValueFirstColumn + kValueColumns, 0);
    xw_clr_button(window, EditButton::ListItems);
    xw_clr_button(window, EditButton::EnterValue);
    listItemsOffered_ = false;
    // A keyKind_ of 0 means that the value is not a sectioned key. ValidateValue and ReadValue
    // test it too, so a kind left from the previous left operand would make them treat a plain
    // value as a key.
    keyKind_ = keyPart_ = 0;
    if (clear) {
        // The buffer holds a number, date, time, yes/no or text as the left operand's type has it;
        // zeroed bytes read as 0 or as an empty text.
        std::memset(working_.value, 0, sizeof working_.value);
        working_.valueText[0] = '\0';
        // This must come before the operand is reset, which loses the formula's number.
        if (working_.right.kind == OperandKind::Formula)
            ReleaseUnlessHeld(working_.right.number);
        working_.right = {};
        working_.rightGroup = working_.rightItem = 0;
    }
    const auto offer = [&](short id, const char* text, short column) {
        xw_draw_button(window, id, kValueButtonRow, column, kValueButtonHeight, kValueButtonWidth, text, 0);
    };
    // A name in the right operand marks it as an item; for a literal the name is empty. ReadValue
    // makes the same test, and after a clear this branch is not taken.
    if (working_.right.name[0] != '\0') {
        BuildShownValue(working_.rightItem
                            ? std::string(TrimLeft(ItemText(working_.rightGroup, working_.rightItem), " "))
                            : std::string("**Error**"));
        offer(EditButton::ListItems, "~List Items...", kFirstValueButtonColumn);
        offer(EditButton::EnterValue, "~Enter Value...", kSecondValueButtonColumn);
        listItemsOffered_ = true;
        return;
    }
    const xc_operand_def& left = working_.left;
    // These defaults, a plain text field 20 wide, stand when none of the branches below applies,
    // for instance when no left operand has been picked.
    xw_field_def field{.type = FieldType::Alpha, .row = kValueRow, .width = kPlainValueWidth};
    short choices = 0;
    bool customList = false;
    std::vector<std::string> items;
    if (left.kind == OperandKind::Field && left.number > 0) {
        xio_fld_def definition{};
        xio_get_fld_def(left.file, left.number, &definition, kFull);
        if (IsChoice(definition.type)) {
            for (short n = 1; n <= std::min<short>(definition.items, kMostChoices); ++n) {
                char description[kItemTextSize]{};
                xio_get_item_alpha(left.file, left.number, n, nullptr, description);
                items.emplace_back(TextOf(description));
            }
            choices = static_cast<short>(items.size());
        }
        if (choices > 0) {
            // The widest item sets the width, with 3 cells for the mark: a longest item of 12
            // characters gives 15. The result stays between 4 and 21.
            short width = kLeastChoiceWidth;
            for (const std::string& item : items)
                width = std::max<short>(width, static_cast<short>(item.size() + kChoiceMarkWidth));
            width = std::min(width, kShownWidth);
            // A combo stays a combo. Other choices go by their number, whatever the data field's
            // own type: 4 items become radio buttons, 12 become a list that shows 9 lines.
            field.type = definition.type == FieldType::Combo ? FieldType::Combo
                         : choices <= kMostChoicesShown      ? FieldType::Radio
                                                             : FieldType::List;
            field.width = width;
            field.lines = std::min(choices, kMostChoicesShown);
        } else if (definition.uses_key_format) {
            keyKind_ = definition.key_format;
            // A section picked on the left side narrows the key to that section; otherwise the
            // part that the data field holds is used.
            keyPart_ = left.key_section ? left.key_section : definition.key_part;
            field.width = xk_width(keyKind_, keyPart_);
            field.key_format = keyKind_;
            field.key_part = keyPart_;
            CString list;
            xk_get_custom_list(keyKind_, list);
            // A key with a list of its own offers that list, unless the user asked to type the value.
            if (!entered && IsText(definition.type) && !list.IsEmpty()) {
                field.type = FieldType::Combo;
                field.width = std::max(field.width, kLeastKeyListWidth);
                field.lines = kMostChoicesShown;
                customList = true;
            }
        } else {
            field.type = definition.type;
            // The length serves as it is for plain text; the types below whose width differs from
            // it replace it.
            field.width = std::max<short>(definition.length, 1);
            field.decimals = definition.decimals;
            field.is_signed = definition.is_signed;
            field.month_year = definition.month_year;
            if (definition.type == FieldType::Numeric)
                field.width = NumberWidth(definition.length, definition.decimals, definition.is_signed);
            else if (definition.type == FieldType::Date)
                // A month with its year, or a month and day without one, as the field holds it.
                field.width = definition.month_year                               ? kMonthYearWidth
                              : mark::DateStyle(definition) == mark::kMonthAndDay ? kMonthDayWidth
                                                                                  : kDateWidth;
            else if (definition.type == FieldType::Time) {
                // As the field is shown: with seconds or without, and an elapsed time past 23 hours.
                field.width = definition.display_length == kShortTimeWidth ? kShortTimeWidth : kTimeWidth;
                field.elapsed_time = definition.elapsed;
            } else if (definition.type == FieldType::YesNo)
                field.width = kYesNoWidth;
            // A phone or social security number has no length of its own, only the width it is shown in.
            else if (definition.type == FieldType::Phone || definition.type == FieldType::SocialSecurity)
                field.width = std::max<short>(definition.display_length, 1);
            if (definition.type == FieldType::Date || definition.type == FieldType::Time)
                field.initial_value = clear ? '1' : '\0';
        }
    } else if (left.kind == OperandKind::Formula && left.number > 0) {
        xf_formula_def definition{};
        xf_get_formula_def(left.number, &definition);
        field.type = definition.type;
        // Formulas get at least 8 cells. A number is measured again below with room for its point
        // and sign: 6 digits with 2 decimals take 6 + 1 + 1 = 8, while 3 digits without decimals
        // take 4 and are raised to 8.
        field.width = std::max(definition.length, kLeastFormulaWidth);
        field.decimals = definition.decimals;
        field.is_signed = 1;
        // A number is typed as a data field's is; a tax id has no length of its own, only the width it is
        // shown in.
        if (field.type == FieldType::Numeric)
            field.width = std::max(
                NumberWidth(definition.length ? definition.length : definition.width, field.decimals, true),
                kLeastFormulaWidth);
        if (field.type == FieldType::Date)
            field.width = kDateWidth;
        else if (field.type == FieldType::Time)
            field.width = kTimeWidth;
        else if (field.type == FieldType::YesNo)
            field.width = kYesNoWidth;
    } else if (left.kind == OperandKind::Caller && set_.define_ && left.number != 0) {
        // The caller describes the field for its own operand. It is handed the whole definition,
        // so the row is set again afterwards and the column is worked out below.
        set_.define_(left.kind, left.sub_kind, left.number, set_.user_, &field);
        field.row = kValueRow;
        if (IsChoice(field.type))
            choices = std::max<short>(field.lines, 1);
    }
    if (field.width < 1)
        field.width = 1;
    // A long value keeps its length but is shown in 21 cells: 30 characters give a text_length of
    // 30, and 60 are limited to 48.
    if (field.width > kShownWidth && !IsChoice(field.type)) {
        field.text_length = std::min<short>(field.width, kLongestValue);
        field.width = kShownWidth;
    }
    // A width of 10 starts at column 59. A caller's choice may be wider than the 22 columns; the
    // lower bound of 0 then keeps it from starting left of column 53.
    field.column = static_cast<short>(kValueFirstColumn + std::max(0, (kValueColumns - field.width) / 2));
    if (field.type == FieldType::Radio)
        for (size_t n = 0; n < items.size(); ++n)
            xw_wr_string(window, static_cast<short>(kValueRow + n),
                         static_cast<short>(field.column + kRadioIndent), TextKind::Left, 0, 0,
                         items[n].c_str());
    // The texts above add the indent themselves, so the field's column may move only after they
    // are written, or they would be indented twice.
    if (field.type == FieldType::Radio)
        field.column = static_cast<short>(field.column + kRadioIndent);
    field.row = kValueRow;
    // The items below are added to the field by its number, so it has to be in the window first.
    xw_ins_field(window, kValueField, &field);
    // Each item is appended, which keeps its position equal to its number in the data field.
    // ReadValue stores that position and looks up the description by it.
    if (field.type == FieldType::List)
        for (const std::string& item : items) {
            const xw_list_def definition{.text = item.c_str()};
            xw_ins_list(window, kValueField, static_cast<short>(xw_num_list_items(window, kValueField) + 1),
                        &definition, 1);
        }
    else if (field.type == FieldType::Combo)
        for (const std::string& item : items)
            xw_ins_combo(window, kValueField, static_cast<short>(xw_num_combo_items(window, kValueField) + 1),
                         item.c_str());
    // A key's list is a combo too, so it must be told apart first; as a Choice, ReadValue would
    // store the item's number in place of its text.
    valueKind_ = customList             ? ValueKind::KeyList
                 : IsChoice(field.type) ? ValueKind::Choice
                                        : ValueKind::Entry;
    valueType_ = field.type;
    if (customList) {
        xk_set_field(keyKind_, keyPart_, kValueField, window);
        x_value_def value{};
        // ReadValue stores the key right-justified, so the leading blanks come off before the
        // value is put into the list.
        CopyText(value.alpha, TrimLeft(TextOf(working_.value), " "));
        xk_custom_list_put_field(window, kValueField, keyKind_, &value);
        xw_wr_fields(window, kValueField, kValueField);
        offer(EditButton::EnterValue, "~Enter Value...", kOnlyValueButtonColumn);
        return;
    }
    if (left.kind == OperandKind::Caller && set_.valueField_)
        set_.valueField_(left.kind, left.sub_kind, left.number, window, kValueField, set_.user_);

    // The literal as it was stored.
    x_value_def value{};
    // The literal is laid out by the left operand's type, which can differ from the field's: a
    // text field may be shown as a choice. ReadValue stores by the same type, and the two must
    // agree.
    const short type = left.value_type;
    if (IsChoice(field.type)) {
        short item =
            working_.rightItem ? working_.rightItem : static_cast<short>(Load<double>(working_.value));
        // After a clear the item is 0 and becomes 1, so the first choice is selected; item 12 of 9
        // becomes 9. The inner maximum covers a choice without items, since std::clamp needs an
        // upper bound no lower than the lower one.
        value.num = std::clamp<short>(item, 1, std::max<short>(choices, 1));
    } else if (IsText(type)) {
        // A key's text is right-justified as stored; other blanks were typed and count.
        CopyText(value.alpha, keyKind_ ? TrimLeft(TextOf(working_.value), " ") : TextOf(working_.value));
        if (keyKind_) {
            // The stored key has no formatting. It is added here for display, and ReadValue takes
            // it off again.
            FormatStoredKey(keyKind_, keyPart_, value.alpha);
            screen::HoldWholeKey(window, kValueField, value.alpha);
        }
    } else if (type == FieldType::YesNo) {
        value.yes_no = Load<short>(working_.value);
    } else if (type == FieldType::Date) {
        value.date = Load<x_date_type>(working_.value);
    } else if (type == FieldType::Time) {
        value.time = Load<x_time_type>(working_.value);
    } else {
        value.num = Load<double>(working_.value);
    }
    // A cleared date or time is only zero bytes, so the field is initialised instead of being
    // given that literal.
    const bool fresh = clear && (type == FieldType::Date || type == FieldType::Time);
    if (fresh)
        xw_init_fields(window, kValueField, kValueField);
    else
        xw_put_field(window, kValueField, &value);
    xw_wr_fields(window, kValueField, kValueField);
    // A choice is answered from its own items, so it gets no button here and listItemsOffered_
    // stays false.
    if (!IsChoice(field.type)) {
        offer(EditButton::ListItems, "~List Items...", kOnlyValueButtonColumn);
        listItemsOffered_ = true;
    }
}

// Run this before ReadValue, which stores what the field holds without checking it. Only a typed
// value can fail; a shown item, a key's list and a choice pass at once.
bool ConditionWindows::ValidateValue()
{
    if (valueKind_ != ValueKind::Entry)
        return true;
    // OK asks for no checks of the other parts, but the value must pass those of its field.
    if (!xw_edit_fields(editWindow_, kValueField, kValueField, nullptr, nullptr))
        return false;
    x_value_def value{};
    xw_get_field(editWindow_, kValueField, &value);
    if (keyKind_ == 0) {
        // ReadValue sets the text between quotation marks in valueText, where another one inside
        // would blur its end.
        if (IsText(valueType_) && std::strchr(value.alpha, '"')) {
            xw_wr_message(0, MessageKind::Warning, "Quotation marks not allowed.");
            return false;
        }
        return true;
    }
    // xk_valid is asked only about the key part that the field holds; a single section picked on
    // the left side has passed once the field's own checks have.
    if (working_.left.key_section != 0)
        return true;
    short position = 0;
    if (!xk_valid(keyKind_, keyPart_, nullptr, &position, &value))
        return false;
    // The value goes back into the field as the check left it, because ReadValue reads the field
    // afresh.
    xw_put_field(editWindow_, kValueField, &value);
    xw_wr_fields(editWindow_, kValueField, kValueField);
    return true;
}

// The value part into the working entry, as the left operand's type holds it.
void ConditionWindows::ReadValue()
{
    // For an item on the right side the operand itself is the value, so the entry stays as it is.
    if (working_.right.name[0] != '\0')
        return;
    x_value_def value{};
    // For the choice kinds the result is the number of the chosen item; typed values are taken
    // from value.
    const short chosen = xw_get_field(editWindow_, kValueField, &value);
    const short type = working_.left.value_type;
    // A yes/no fills only a short, so without this the rest of a longer earlier literal would stay
    // in the buffer.
    std::memset(working_.value, 0, sizeof working_.value);
    working_.right.value_type = valueType_;
    std::string text;
    if (valueKind_ == ValueKind::KeyList) {
        // The item's text, compared as the key holds it.
        char item[kAlphaLength + 2]{};
        if (chosen > 0)
            xw_get_combo_alpha(editWindow_, kValueField, chosen, item);
        // The quoted text is made before RightJustify pads the item in place, so the user sees it
        // without the leading blanks.
        text = "\"" + std::string(TrimLeft(TextOf(item), " ")) + "\"";
        RightJustify(item, xk_width(keyKind_, keyPart_), xk_multi_section(keyKind_) != 0);
        CopyText(working_.value, TextOf(item));
        working_.right.value_type = FieldType::Alpha;
    } else if (valueKind_ == ValueKind::Choice) {
        // The number is kept so that BuildValue can select the same choice again. The right
        // operand has no name here, so rightItem is not taken for an item of the picker.
        working_.rightItem = chosen;
        // Choice 3 is stored as the text "3" for a text operand and as the number 3.0 otherwise,
        // to match the type that it is compared with.
        if (IsText(type))
            CopyText(working_.value, std::to_string(chosen));
        else
            Store<double>(working_.value, chosen);
        working_.right.value_type = IsText(type) ? type : valueType_;
        if (working_.left.kind == OperandKind::Field) {
            char description[kItemTextSize]{};
            xio_get_item_alpha(working_.left.file, working_.left.number, chosen, nullptr, description);
            text = TextOf(description);
        } else {
            text = ChoiceText(editWindow_, valueType_, chosen);
        }
    } else if (IsText(type)) {
        // Leading blanks are dropped only from the text shown. For plain text the stored value
        // below keeps them, since they count in the comparison.
        std::string entered(TrimLeft(TextOf(value.alpha), " "));
        text = "\"" + entered + "\"";
        if (keyKind_) {
            char bare[kAlphaLength + 2]{};
            CopyText(bare, TextOf(value.alpha));
            // The formatting must come off before the key is padded, or its characters would count
            // towards the key's width.
            xk_unformat_field(keyKind_, keyPart_, bare);
            RightJustify(bare, xk_width(keyKind_, keyPart_), xk_multi_section(keyKind_) != 0);
            CopyText(working_.value, TextOf(bare));
        } else {
            CopyText(working_.value, TextOf(value.alpha));
        }
        working_.right.value_type = type;
    } else if (type == FieldType::YesNo) {
        Store<short>(working_.value, value.yes_no);
        text = value.yes_no ? "X" : "[ ]";
    } else if (type == FieldType::Date) {
        // The typed date is what gets compared; the text is kept as the field showed it, in the
        // date style of the moment.
        Store<x_date_type>(working_.value, value.date);
        text = TextOf(value.alpha);
    } else if (type == FieldType::Time) {
        Store<x_time_type>(working_.value, value.time);
        text = TextOf(value.alpha);
    } else {
        Store<double>(working_.value, value.num);
        text = TextOf(value.alpha);
    }
    // This covers a blank number, date or time and a choice without a text. An empty text value
    // does not come here, as its two quotation marks are already in place.
    if (text.empty())
        text = "0";
    CopyText(working_.valueText, text);
}

// Switches the right side from an item, or from a key's own list, to a literal that the user
// types.
void ConditionWindows::EnterValue()
{
    operandsChanged_ = true;
    // The formula is released while its number is still at hand. The operand is then reset, so
    // BuildValue, which clears it again, finds no formula number left to release a second time.
    if (working_.right.kind == OperandKind::Formula)
        ReleaseUnlessHeld(working_.right.number);
    working_.right = {};
    working_.rightGroup = 1;
    working_.rightItem = 0;
    // The first argument drops the old literal; the second gives a typed field even to a key that
    // has a list of its own.
    BuildValue(true, true);
    ShowPart(EditPart::Value);
}

} // namespace kn::select
