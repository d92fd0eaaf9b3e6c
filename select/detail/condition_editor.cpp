// The Add/Change Condition window: a connector, a field or formula from the picker list, an operator and a
// value, read part by part until OK or Cancel.

#include "formula/formula.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/condition_window_layout.h"
#include "select/detail/condition_windows.h"
#include "select/detail/picker.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn::select {

using namespace condition_window;

namespace {

constexpr short kAddHelp = 9435;
constexpr short kChangeHelp = 9437;
constexpr short kButtonWidth = 30; // half cells, on the bar

constexpr const char* kOperatorNames[] = {"Equal to",     "Greater or equal to", "Less or equal to",
                                          "Greater than", "Less than",           "Not equal to"};

constexpr const char* kPrompts[] = {
    "Select a connector to tie the previous condition to this condition.",
    "Select a field or formula to compare with a value.",
    "Select the desired operator for comparison.",
};
constexpr const char* kNamedValuePrompt =
    "Use the \"List Items\" button to select an item or \"Enter Value\" to enter a value.";
constexpr const char* kValuePrompt =
    "Enter a value to compare with or select an item using the \"List Items\" button.";

struct Heading {
    short column;
    const char* text;
};
constexpr Heading kHeadings[] = {{10, " Field "}, {34, " Operator "}, {60, " Value "}};

short EditEvent(short window, short message, short a1, short a2, short a3, short a4, short)
{
    ConditionSet* set = FindConditionSet(HandleOf(window));
    if (!set || !set->Windows())
        return 1;
    return set->Windows()->OnEditMessage(message, a1, a2, a3, a4);
}

// The formulas that one entry holds and the other does not.
void ReleaseUnshared(ConditionEntry& drop, const ConditionEntry& keep)
{
    for (xc_operand_def* operand : {&drop.left, &drop.right})
        if (operand->kind == OperandKind::Formula && operand->number > 0 &&
            operand->number != keep.left.number && operand->number != keep.right.number) {
            xf_free_formula(operand->number);
            operand->number = 0;
        }
}

} // namespace

void ConditionWindows::OpenEditWindow()
{
    xw_wind_def definition = DialogWindow(kWindowRows, kWindowColumns, caller_, "Add Condition", kAddHelp);
    definition.system_menu = 1;
    definition.hidden = 1;
    definition.message_fun = EditEvent;
    editWindow_ = xw_open_window(&definition);
    const short window = editWindow_;
    xw_wr_string(window, 4, 6, TextKind::Left, 0, 0, "AND");
    xw_wr_string(window, 4, 13, TextKind::Left, 0, 0, "OR");
    const xw_field_def connector{.type = FieldType::Radio, .row = 4, .column = 6, .width = 12, .lines = 1};
    xw_ins_field(window, kConnectorField, &connector);
    for (short n = 0; n < 6; ++n)
        xw_wr_string(window, static_cast<short>(8 + n), 33, TextKind::Left, 0, 0, kOperatorNames[n]);
    const xw_field_def op{.type = FieldType::Radio, .row = 8, .column = 33, .width = 19, .lines = 6};
    xw_ins_field(window, kOperatorField, &op);
    for (short row : {11, 34})
        xw_draw_line(window, row, 1, row, 150, LineStyle::Solid, Attribute::FrameColour, LineLayer::UnderText,
                     0);
    for (short column : {54, 101})
        xw_draw_line(window, 11, column, 34, column, LineStyle::Solid, Attribute::FrameColour,
                     LineLayer::UnderText, 0);
    // The value is checked here, as the part that has the focus asks.
    xw_draw_button(window, EditButton::Ok, 0, 0, 0, kButtonWidth, "~OK", 0);
    xw_draw_button(window, EditButton::Cancel, 0, 0, 0, kButtonWidth, "Cancel", 0);
    picker_ = OpenPicker(window, window);
    AddPickerGroups(picker_);
}

bool ConditionWindows::HasConnector() const
{
    return !set_.entries_.empty() && !(mode_ == EditMode::Change && selected_ == 1);
}

// Reads the window until OK or Cancel. False when the whole selection is to end.
bool ConditionWindows::Edit(short mode)
{
    mode_ = mode;
    // Add puts the new condition after the one selected in the list, Change takes that one.
    if (!set_.entries_.empty())
        selected_ = std::clamp<short>(xw_get_field(listWindow_, 1, nullptr), 1,
                                      static_cast<short>(set_.entries_.size()));
    if (mode == EditMode::Add) {
        working_ = {};
        working_.leftGroup = working_.leftItem = 1;
    } else {
        working_ = set_.entries_[static_cast<size_t>(selected_ - 1)];
        Relocate(working_);
    }
    const ConditionEntry original = working_;
    // The caller may end the set while the window is read: then nothing of it is touched again.
    const short handle = handle_;
    StartEdit();
    operandsChanged_ = false;
    editing_ = true;
    editEnded_ = false;
    bool stored = false;
    while (!editEnded_) {
        xw_refresh();
        xw_read_def read{};
        wantedPart_ = -1;
        ReadPart(read);
        if (!FindConditionSet(handle) || !FindConditionSet(handle)->Windows())
            return false;
        const bool ownButton =
            read.type == InputEvent::Button &&
            (read.button == EditButton::Ok || read.button == EditButton::Cancel ||
             read.button == EditButton::ListItems || read.button == EditButton::EnterValue);
        if (wantedPart_ >= 0 && !ownButton) {
            // The click that brings the user back to the list from another part chose an item as well,
            // while that part was read: it is taken here, before the list is shown at the field it holds.
            if (wantedPart_ == EditPart::Field && part_ != EditPart::Field)
                TakeChosenLeft();
            ShowPart(wantedPart_);
            continue;
        }
        switch (read.type) {
        case InputEvent::Button:
            switch (read.button) {
            case EditButton::Ok: stored = editEnded_ = Accept(); break;
            case EditButton::Cancel: editEnded_ = true; break;
            case EditButton::ListItems:
                if (listItemsOffered_) {
                    ListItems();
                    if (!FindConditionSet(handle) || !FindConditionSet(handle)->Windows())
                        return false;
                }
                break;
            case EditButton::EnterValue: EnterValue(); break;
            default: break;
            }
            break;
        case InputEvent::Close:
            if (CloseEditRequest(stored))
                editEnded_ = true;
            break;
        case InputEvent::FieldChosen:
            if (read.chosen == kConnectorField && HasConnector())
                ShowPart(EditPart::Connector);
            else if (read.chosen == kOperatorField)
                ShowPart(EditPart::Operator);
            else if (read.chosen == kValueField)
                ShowPart(EditPart::Value);
            break;
        default: {
            const short key = read.key;
            if (key == KeyCode::ShiftTab) {
                if (part_ == EditPart::Field && HasConnector())
                    ShowPart(EditPart::Connector);
                else if (part_ > EditPart::Field)
                    ShowPart(static_cast<short>(part_ - 1));
            } else if (key == KeyCode::Enter || key == KeyCode::Tab) {
                if (part_ == EditPart::Connector) {
                    working_.connector = xw_get_field(editWindow_, kConnectorField, nullptr) == 2
                                             ? Connector::Or
                                             : Connector::And;
                    ShowPart(EditPart::Field);
                } else if (part_ == EditPart::Field) {
                    ShowPart(EditPart::Operator);
                } else if (part_ == EditPart::Operator) {
                    working_.op = std::clamp<short>(xw_get_field(editWindow_, kOperatorField, nullptr), 1, 6);
                    ShowPart(EditPart::Value);
                } else if (ValidateValue() && key == KeyCode::Tab) {
                    ShowPart(HasConnector() ? EditPart::Connector : EditPart::Field);
                }
            }
            break;
        }
        }
    }
    editing_ = false;
    if (!stored) {
        ReleaseUnshared(working_, original);
        if (hadNone_ && set_.entries_.empty()) {
            cancelled_ = true;
            return false;
        }
    }
    ReturnToList(stored);
    return true;
}

void ConditionWindows::TakeChosenLeft()
{
    short group = 0, item = 0;
    xle_get_active_list(picker_, &group, &item);
    if (item != 0 && (group != working_.leftGroup || item != working_.leftItem))
        TakeLeft(group, item);
}

void ConditionWindows::StartEdit()
{
    xw_show_window(editWindow_);
    xw_hide_window(listWindow_);
    xw_chg_title(editWindow_, mode_ == EditMode::Add ? "Add Condition" : "Change Condition", "");
    xw_wind_def definition{};
    xw_get_window_def(editWindow_, &definition);
    definition.help_id = mode_ == EditMode::Add ? kAddHelp : kChangeHelp;
    xw_chg_window(editWindow_, &definition);
    if (mode_ == EditMode::Add)
        TakeLeft(1, 1);
    x_value_def value{};
    if (!HasConnector()) {
        xw_hide_fields(editWindow_, kConnectorField, kConnectorField);
    } else {
        if (working_.connector == Connector::None)
            working_.connector = Connector::And;
        value.num = working_.connector;
        xw_put_field(editWindow_, kConnectorField, &value);
        xw_show_fields(editWindow_, kConnectorField, kConnectorField);
    }
    if (working_.op < ConditionOperator::Equal || working_.op > ConditionOperator::NotEqual)
        working_.op = ConditionOperator::Equal;
    value.num = working_.op;
    xw_put_field(editWindow_, kOperatorField, &value);
    xw_wr_fields(editWindow_, kConnectorField, kOperatorField);
    BuildValue(false, false);
    xle_show_list(picker_, working_.leftGroup ? working_.leftGroup : short{1}, working_.leftItem);
    xw_set_active_window(editWindow_);
    ShowPart(HasConnector() ? EditPart::Connector : EditPart::Field);
}

void ConditionWindows::ShowPart(short part)
{
    part_ = part;
    const short window = editWindow_;
    xw_clr_part(window, kPromptRow, kPromptRow, 1, kWindowColumns, 0);
    const char* prompt = part < EditPart::Value           ? kPrompts[part]
                         : working_.right.name[0] != '\0' ? kNamedValuePrompt
                                                          : kValuePrompt;
    xw_wr_string(window, 2, 2, TextKind::Left, Attribute::ButtonText, 0, prompt);
    for (short n = 0; n < 3; ++n)
        xw_wr_string(window, 6, kHeadings[n].column, TextKind::Left,
                     n + 1 == part ? short{Attribute::ButtonText} : short{0},
                     n + 1 == part ? short{FontFlag::Bold} : short{0}, kHeadings[n].text);
    if (part == EditPart::Field) {
        Relocate(working_);
        xle_show_list(picker_, working_.leftGroup ? working_.leftGroup : short{1}, working_.leftItem);
    } else {
        xw_set_active_window(window);
        xw_set_active_field(window, part == EditPart::Connector  ? kConnectorField
                                    : part == EditPart::Operator ? kOperatorField
                                                                 : kValueField);
    }
}

void ConditionWindows::ReadPart(xw_read_def& read)
{
    if (part_ == EditPart::Field) {
        // The user may have ordered the picker another way meanwhile: it reads on at the field compared.
        Relocate(working_);
        xle_rd_list(picker_, working_.leftGroup ? working_.leftGroup : short{1}, working_.leftItem, 0, &read);
        return;
    }
    const short field = part_ == EditPart::Connector  ? kConnectorField
                        : part_ == EditPart::Operator ? kOperatorField
                                                      : kValueField;
    xw_set_active_window(editWindow_);
    read.start_field = field;
    xw_rd_fields(&read, field, field);
}

short ConditionWindows::OnEditMessage(short message, short a1, short, short, short)
{
    if (!editing_)
        return 1;
    switch (message) {
    case PickerMessage::Selected: {
        // Only the user's choice, in the part of the field; showing the list selects too.
        if (part_ != EditPart::Field)
            return 1;
        short group = 0, item = 0;
        xle_get_active_list(picker_, &group, &item);
        if (group != working_.leftGroup || item != working_.leftItem)
            TakeLeft(group, item);
        return 1;
    }
    case PickerMessage::MayUseInput:
        if (part_ != EditPart::Field)
            wantedPart_ = EditPart::Field;
        return 1;
    case WindowMessage::FieldEntered:
        if (a1 == kConnectorField && part_ != EditPart::Connector && HasConnector())
            wantedPart_ = EditPart::Connector;
        else if (a1 == kOperatorField && part_ != EditPart::Operator)
            wantedPart_ = EditPart::Operator;
        else if (a1 == kValueField && part_ != EditPart::Value)
            wantedPart_ = EditPart::Value;
        return 1;
    default: return 1;
    }
}

bool ConditionWindows::Accept()
{
    if (part_ == EditPart::Value && !ValidateValue())
        return false;
    auto& entries = set_.entries_;
    size_t at = static_cast<size_t>(std::max<short>(selected_, 1) - 1);
    if (mode_ == EditMode::Add) {
        at = entries.empty() ? 0 : std::min(at + 1, entries.size());
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), ConditionEntry{});
        selected_ = static_cast<short>(at + 1);
    }
    const bool valid = working_.leftItem != 0 && !(working_.right.name[0] != '\0' && working_.rightItem == 0);
    if (!valid) {
        xw_wr_message(0, MessageKind::Warning, "Invalid condition must be changed or deleted.");
    } else {
        if (at != 0)
            working_.connector =
                xw_get_field(editWindow_, kConnectorField, nullptr) == 2 ? Connector::Or : Connector::And;
        else
            working_.connector = Connector::None;
        working_.op = std::clamp<short>(xw_get_field(editWindow_, kOperatorField, nullptr), 1, 6);
        ReadValue();
    }
    if (at == 0)
        working_.connector = Connector::None;
    working_.leftFacts = set_.FactsOf(working_.left);
    working_.rightFacts = set_.FactsOf(working_.right);
    Relocate(working_);
    // A formula of the condition that this one replaces goes, unless a condition still holds it.
    const ConditionEntry replaced = std::exchange(entries[at], working_);
    if (mode_ == EditMode::Change)
        for (const xc_operand_def* operand : {&replaced.left, &replaced.right})
            if (operand->kind == OperandKind::Formula)
                ReleaseUnlessHeld(operand->number);
    const std::string line = LineOf(working_);
    const xw_list_def definition{.text = line.c_str()};
    if (mode_ == EditMode::Add)
        xw_ins_list(listWindow_, 1, selected_, &definition, 1);
    else
        xw_chg_list(listWindow_, 1, selected_, &definition);
    EnableChangeAndDelete();
    storedHere_ = true;
    return true;
}

bool ConditionWindows::CloseEditRequest(bool& stored)
{
    // The picker is no field of the panel: a field or item picked anew changes the condition too.
    if (!xw_panel_changed(editWindow_) && !operandsChanged_)
        return true;
    const char* question = mode_ == EditMode::Change ? "Do you want to save changes to this condition?"
                                                     : "Do you want to save this condition?";
    switch (xw_wr_message(0, MessageKind::YesNoCancel, question)) {
    case Answer::Yes: stored = Accept(); return stored;
    case Answer::No: return true;
    default: return false;
    }
}

void ConditionWindows::ReturnToList(bool stored)
{
    xle_hide_list(picker_);
    xw_hide_window(editWindow_);
    xw_show_window(listWindow_);
    xw_set_active_window(listWindow_);
    if (stored || storedHere_)
        set_.changed_ = true;
    SelectLine(mode_ == EditMode::Add && stored ? selected_ : std::max<short>(selected_, 1));
    xw_set_active_field(listWindow_, 1);
}

} // namespace kn::select
