// The Add/Change Condition window: a connector, a field or formula from the picker list, an operator and a
// value, read part by part until OK or Cancel. The Item Value window picks the right side from the same
// groups instead of a value.

#include "base/values/key_format.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "formula/store.h"
#include "platform/sys/bytes.h"
#include "platform/sys/cstring.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/condition_windows.h"
#include "select/detail/picker.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn::select {
namespace {

constexpr short kAddHelp = 9435;
constexpr short kChangeHelp = 9437;
constexpr short kItemHelp = 9438;
constexpr short kButtonWidth = 30; // half cells, on the bar
constexpr short kConnectorField = 1;
constexpr short kOperatorField = 2;
constexpr short kValueField = 3;
constexpr short kValueRow = 8;
constexpr short kValueFirstColumn = 53;
constexpr short kValueColumns = 22;
constexpr short kShownWidth = 21;
constexpr short kLongestValue = 48;
constexpr short kMostChoicesShown = 9;
constexpr short kMostChoices = 50;
// A right side that is an item is shown in a field that takes no typing, so that the part reads as the
// others do.
constexpr int32_t kAdmitsNothing = 1 << 30;

struct EditButton {
    enum : short { Cancel = 1, Ok = 3, ListItems = 5, EnterValue = 51 };
};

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

short HandleOf(short window)
{
    return static_cast<short>(reinterpret_cast<intptr_t>(xw_get_data(window)));
}

short EditEvent(short window, short message, short a1, short a2, short a3, short a4, short)
{
    ConditionSet* set = FindConditionSet(HandleOf(window));
    if (!set || !set->Windows())
        return 1;
    return set->Windows()->OnEditMessage(message, a1, a2, a3, a4);
}

// Only formulas that give one value a record can be compared.
short WithoutAccumulation(short, const xf_formula_def* formula, intptr_t)
{
    return formula->accum_levels == 0;
}

bool IsChoice(short type)
{
    return type == FieldType::Radio || type == FieldType::List || type == FieldType::Combo;
}

bool IsText(short type)
{
    return type == FieldType::Alpha || type == FieldType::Phone;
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
    xw_wind_def definition{.rows = 17,
                           .columns = 75,
                           .button_rows = 1,
                           .relative_window = caller_,
                           .border = 1,
                           .caption = 1,
                           .system_menu = 1,
                           .popup = 1,
                           .hidden = 1,
                           .attribute = Attribute::OnButtonFace,
                           .help_id = kAddHelp,
                           .title = "Add Condition",
                           .owner = set_.Task(),
                           .message_fun = EditEvent,
                           .user_data = reinterpret_cast<void*>(static_cast<intptr_t>(handle_))};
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

short ConditionWindows::OpenPicker(short owner, short window)
{
    xle_init_def definition{.owner = set_.Task(),
                            .owner_window = owner,
                            .index_layout = {.rows = 10,
                                             .columns = 30,
                                             .relative_window = window,
                                             .horizontal_placement = Placement::End,
                                             .input = 1},
                            .group_layout = {.rows = 10,
                                             .columns = 25,
                                             .relative_window = window,
                                             .parent = window,
                                             .vertical_placement = Placement::Start,
                                             .horizontal_placement = Placement::Start,
                                             .half_row_offset = window == editWindow_ ? short{12} : short{2},
                                             .half_column_offset = 2,
                                             .related = 1},
                            .primary_record = 1,
                            .formula_filter = WithoutAccumulation,
                            .user = handle_};
    return xle_init_list(&definition);
}

void ConditionWindows::AddPickerGroups(short list)
{
    const auto add = [&](short file, short type, bool primary) {
        xle_group_def group{.kind = PickerGroupKind::Record,
                            .sub_number = type,
                            .file = file,
                            .primary = static_cast<short>(primary)};
        xle_ins_group(list, &group, 1);
    };
    if (!set_.mainListed_)
        add(set_.mainFile_, set_.mainType_, true);
    for (int f = 0; f < kMaxConditionFiles && set_.files_[f] != 0; ++f)
        for (int t = 0; t < kMaxConditionRecordTypes && set_.types_[f][t] != 0; ++t) {
            const short file = set_.files_[f], type = set_.types_[f][t];
            const bool main = file == set_.mainFile_ && type == set_.mainType_;
            if (main && !set_.mainListed_)
                continue;
            xio_rec_def definition{};
            xio_get_rec_def(file, type, &definition, kFull);
            if (!definition.hidden)
                add(file, type, main);
        }
    if (set_.groups_)
        set_.groups_(list, set_.user_);
    xle_group_def formulas{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Both};
    xle_ins_group(list, &formulas, 1);
}

std::string ConditionWindows::ItemText(short group, short item) const
{
    if (!picker_ || group < 1 || item < 1)
        return {};
    PickerList& list = CheckedList(picker_);
    if (group > list.GroupCount())
        return {};
    Group& found = list.At(group);
    if (item > ItemCount(found))
        LoadCompletely(list, found);
    return item <= ItemCount(found) ? select::ItemText(found, item) : std::string();
}

// Where the picker offers a stored operand; a warning when it does not.
void ConditionWindows::Locate(ConditionEntry& entry, bool warn)
{
    PickerList& list = CheckedList(picker_);
    const auto locate = [&](const xc_operand_def& operand, short& groupNumber, short& itemNumber) {
        if (itemNumber != 0 || operand.name[0] == '\0')
            return;
        groupNumber = 1;
        for (short g = 1; g <= list.GroupCount(); ++g) {
            const Group& group = list.At(g);
            if (operand.kind == OperandKind::Field) {
                if (group.IsFileGroup() && group.file == operand.file &&
                    group.subNumber == operand.record_type) {
                    groupNumber = g;
                    break;
                }
            } else if (group.kind == (operand.kind == OperandKind::Caller ? short{PickerGroupKind::Items}
                                                                          : operand.kind) &&
                       group.subNumber == operand.sub_kind) {
                groupNumber = g;
            }
        }
        Group& group = list.At(groupNumber);
        LoadCompletely(list, group);
        for (short i = 1; i <= ItemCount(group) && itemNumber == 0; ++i) {
            const Item& item = ItemAt(group, i);
            if (item.kind == PickerItemKind::RecordField || item.kind == PickerItemKind::HeaderField) {
                xio_fld_def field{};
                xio_get_fld_def(group.file, item.number, &field, kBrief);
                if (operand.kind == OperandKind::Field && item.section == operand.key_section &&
                    EqualNoCase(TextOf(field.name), operand.name))
                    itemNumber = i;
            } else if (operand.kind != OperandKind::Field &&
                       EqualNoCase(Trim(select::ItemText(group, i), " "), operand.name)) {
                itemNumber = i;
            }
        }
        if (itemNumber == 0 && warn) {
            const std::string what = operand.kind == OperandKind::Field ? "Field" : std::string(operand.name);
            xw_wr_message(
                0, MessageKind::Warning,
                Format("%s not found.\rChange or delete the condition containing '**Error**'.", what.c_str())
                    .c_str());
        }
    };
    locate(entry.left, entry.leftGroup, entry.leftItem);
    if (entry.right.name[0] != '\0') {
        locate(entry.right, entry.rightGroup, entry.rightItem);
    } else if (IsChoice(entry.right.value_type) && entry.rightItem == 0) {
        entry.rightItem = static_cast<short>(std::clamp(Load<double>(entry.value), 0.0, 99.0));
    }
}

bool ConditionWindows::HasConnector() const
{
    return !set_.entries_.empty() && !(mode_ == EditMode::Change && selected_ == 1);
}

// Reads the window until OK or Cancel. False when the whole selection is to end.
bool ConditionWindows::Edit(short mode)
{
    mode_ = mode;
    if (mode == EditMode::Add) {
        working_ = {};
        working_.leftGroup = working_.leftItem = 1;
    } else {
        selected_ = std::max<short>(xw_get_field(listWindow_, 1, nullptr), 1);
        if (selected_ > static_cast<short>(set_.entries_.size()))
            selected_ = static_cast<short>(set_.entries_.size());
        working_ = set_.entries_[static_cast<size_t>(selected_ - 1)];
    }
    const ConditionEntry original = working_;
    // The caller may end the set while the window is read: then nothing of it is touched again.
    const short handle = handle_;
    StartEdit();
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
            ShowPart(wantedPart_);
            continue;
        }
        switch (read.type) {
        case InputEvent::Button:
            switch (read.button) {
            case EditButton::Ok:
                if (Accept())
                    stored = true, editEnded_ = true;
                break;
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
    xw_clr_part(window, 2, 2, 1, 75, 0);
    const char* prompt = part < EditPart::Value           ? kPrompts[part]
                         : working_.right.name[0] != '\0' ? kNamedValuePrompt
                                                          : kValuePrompt;
    xw_wr_string(window, 2, 2, TextKind::Left, Attribute::ButtonText, 0, prompt);
    for (short n = 0; n < 3; ++n)
        xw_wr_string(window, 6, kHeadings[n].column, TextKind::Left,
                     n + 1 == part ? short{Attribute::ButtonText} : short{0},
                     n + 1 == part ? short{FontFlag::Bold} : short{0}, kHeadings[n].text);
    if (part == EditPart::Field) {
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

bool ConditionWindows::TakeOperand(short list, short group, short item, xc_operand_def& operand) const
{
    if (group < 1 || group > xle_num_groups(list) || item < 1 || item > xle_num_items(list, group))
        return false;
    xle_group_def groupDefinition{};
    xle_get_group_def(list, group, &groupDefinition);
    xle_item_def itemDefinition{};
    xle_get_item_def(list, group, item, &itemDefinition);
    PickerList& picker = CheckedList(list);
    const std::string text(Trim(select::ItemText(picker.At(group), item), " "));
    operand = {};
    if (itemDefinition.kind == PickerItemKind::RecordField ||
        itemDefinition.kind == PickerItemKind::HeaderField) {
        xio_fld_def field{};
        xio_get_fld_def(itemDefinition.file, itemDefinition.number, &field, kBrief);
        xio_file_def file{};
        xio_get_def(itemDefinition.file, &file);
        operand.kind = OperandKind::Field;
        operand.sub_kind = groupDefinition.sub_number;
        CopyText(operand.name, TextOf(field.name));
        operand.number = itemDefinition.number;
        CopyText(operand.application, TextOf(file.application));
        operand.file_type = file.file_type;
        operand.file_code = file.file_code;
        operand.file = itemDefinition.file;
        operand.record_type = field.owner;
        operand.value_type = field.type;
        operand.key_section = itemDefinition.key_section;
        return true;
    }
    CopyText(operand.name, text);
    std::copy_n(itemDefinition.code, 2, operand.application);
    if (itemDefinition.kind == PickerItemKind::Formula &&
        groupDefinition.sub_number == FormulaGroupScope::Empty) {
        // One of the caller's own, which it finds by name.
        operand.kind = OperandKind::Formula;
        operand.sub_kind = FormulaOrigin::Caller;
        short number = 0;
        if (set_.resolve_)
            set_.resolve_(OperandKind::Formula, FormulaOrigin::Caller, operand.name, &number, set_.user_);
        const short formula = number > 0 ? xf_copy_formula(number) : short{0};
        if (formula < 1) {
            xw_wr_message(0, MessageKind::Warning, "Invalid formula");
            return false;
        }
        xf_formula_def definition{};
        xf_get_formula_def(formula, &definition);
        operand.number = formula;
        operand.value_type = definition.type;
        return true;
    }
    if (itemDefinition.kind == PickerItemKind::Formula) {
        operand.kind = OperandKind::Formula;
        operand.sub_kind = groupDefinition.sub_number == FormulaGroupScope::Application
                               ? FormulaOrigin::Application
                               : FormulaOrigin::Public;
        short formula = xf_load_formula(operand.name, nullptr);
        const short status = formula ? xf_status(formula) : short{FormulaStatus::NotFound};
        xf_formula_def definition{};
        if (formula && status != FormulaStatus::Ok && status != FormulaStatus::FilesNotBound) {
            xf_free_formula(formula);
            formula = 0;
        }
        if (formula > 0) {
            xf_get_formula_def(formula, &definition);
            if (definition.accum_levels > 0) {
                xf_free_formula(formula);
                formula = 0;
            }
        }
        if (formula < 1) {
            xw_wr_message(0, MessageKind::Warning, "Invalid formula");
            return false;
        }
        operand.number = formula;
        operand.value_type = definition.type;
        return true;
    }
    operand.kind =
        groupDefinition.kind == PickerGroupKind::Items ? short{OperandKind::Caller} : groupDefinition.kind;
    operand.sub_kind = groupDefinition.sub_number;
    short number = itemDefinition.number;
    if (set_.resolve_) {
        number = 0;
        set_.resolve_(operand.kind, operand.sub_kind, operand.name, &number, set_.user_);
    }
    if (number != 0 && set_.define_) {
        xw_field_def field{};
        set_.define_(operand.kind, operand.sub_kind, number, set_.user_, &field);
        operand.value_type = field.type;
    }
    operand.number = number;
    return true;
}

// The working entry's formulas are its own until it is stored; those of the set's conditions, and of the
// copy that Cancel puts back, stay.
void ConditionWindows::ReleaseUnlessHeld(short formula) const
{
    if (formula <= 0)
        return;
    const auto holds = [formula](const ConditionEntry& entry) {
        return (entry.left.kind == OperandKind::Formula && entry.left.number == formula) ||
               (entry.right.kind == OperandKind::Formula && entry.right.number == formula);
    };
    if (std::ranges::none_of(set_.entries_, holds) && std::ranges::none_of(saved_, holds))
        xf_free_formula(formula);
}

bool ConditionWindows::TakeLeft(short group, short item)
{
    xc_operand_def operand{};
    if (!TakeOperand(picker_, group, item, operand)) {
        if (working_.leftItem)
            xle_show_list(picker_, working_.leftGroup, working_.leftItem);
        return false;
    }
    ConditionEntry before = working_;
    working_.left = operand;
    working_.leftGroup = group;
    working_.leftItem = item;
    // The formula that the entry held before goes, unless a condition of the set holds it still.
    if (before.left.kind == OperandKind::Formula && before.left.number != operand.number)
        ReleaseUnlessHeld(before.left.number);
    BuildValue(true, false);
    return true;
}

void ConditionWindows::BuildShownValue(const std::string& text)
{
    std::string shown = text.substr(0, kShownWidth);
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
    valueKind_ = ValueKind::Shown;
    valueType_ = FieldType::Alpha;
}

void ConditionWindows::BuildValue(bool clear, bool entered)
{
    const short window = editWindow_;
    if (xw_num_fields(window) >= kValueField)
        xw_del_field(window, kValueField);
    xw_clr_part(window, 7, 16, kValueFirstColumn - 1, 75, 0);
    xw_clr_button(window, EditButton::ListItems);
    xw_clr_button(window, EditButton::EnterValue);
    listItemsOffered_ = false;
    keyKind_ = keyPart_ = 0;
    if (clear) {
        std::memset(working_.value, 0, sizeof working_.value);
        working_.valueText[0] = '\0';
        if (working_.right.kind == OperandKind::Formula)
            ReleaseUnlessHeld(working_.right.number);
        working_.right = {};
        working_.rightGroup = working_.rightItem = 0;
    }
    const auto offer = [&](short id, const char* text, short column) {
        xw_draw_button(window, id, 21, column, 3, 22, text, 0);
    };
    if (working_.right.name[0] != '\0') {
        BuildShownValue(working_.rightItem
                            ? std::string(TrimLeft(ItemText(working_.rightGroup, working_.rightItem), " "))
                            : std::string("**Error**"));
        offer(EditButton::ListItems, "~List Items...", 114);
        offer(EditButton::EnterValue, "~Enter Value...", 138);
        listItemsOffered_ = true;
        return;
    }
    const xc_operand_def& left = working_.left;
    xw_field_def field{.type = FieldType::Alpha, .row = kValueRow, .width = 20};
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
            short width = 4;
            for (const std::string& item : items)
                width = std::max<short>(width, static_cast<short>(item.size() + 3));
            width = std::min(width, kShownWidth);
            field.type = definition.type == FieldType::Combo ? FieldType::Combo
                         : choices <= kMostChoicesShown      ? FieldType::Radio
                                                             : FieldType::List;
            field.width = width;
            field.lines = std::min(choices, kMostChoicesShown);
        } else if (definition.uses_key_format) {
            keyKind_ = definition.key_format;
            keyPart_ = left.key_section ? left.key_section : definition.key_part;
            field.width = xk_width(keyKind_, keyPart_);
            field.key_format = keyKind_;
            field.key_part = keyPart_;
            CString list;
            xk_get_custom_list(keyKind_, list);
            // A key with a list of its own offers that list, unless the user asked to type the value.
            if (!entered && IsText(definition.type) && !list.IsEmpty()) {
                field.type = FieldType::Combo;
                field.width = std::max<short>(field.width, 12);
                field.lines = kMostChoicesShown;
                customList = true;
            }
        } else {
            field.type = definition.type;
            field.width = definition.type == FieldType::Alpha || definition.type == FieldType::Phone
                              ? definition.length
                              : std::max<short>(definition.length, 1);
            field.decimals = definition.decimals;
            field.is_signed = definition.is_signed;
            field.month_year = definition.month_year;
            if (definition.type == FieldType::Numeric)
                field.width = static_cast<short>(definition.length + (definition.decimals ? 1 : 0) +
                                                 (definition.is_signed ? 1 : 0));
            else if (definition.type == FieldType::Date)
                field.width = 10;
            else if (definition.type == FieldType::Time)
                field.width = 11;
            else if (definition.type == FieldType::YesNo)
                field.width = 3;
            if (definition.type == FieldType::Date || definition.type == FieldType::Time)
                field.initial_value = clear ? '1' : '\0';
        }
    } else if (left.kind == OperandKind::Formula && left.number > 0) {
        xf_formula_def definition{};
        xf_get_formula_def(left.number, &definition);
        field.type = definition.type;
        field.width = std::max<short>(definition.length, 8);
        field.decimals = definition.decimals;
        field.is_signed = 1;
        if (field.type == FieldType::Date)
            field.width = 10;
        else if (field.type == FieldType::Time)
            field.width = 11;
        else if (field.type == FieldType::YesNo)
            field.width = 3;
    } else if (left.kind == OperandKind::Caller && set_.define_ && left.number != 0) {
        set_.define_(left.kind, left.sub_kind, left.number, set_.user_, &field);
        field.row = kValueRow;
        if (IsChoice(field.type))
            choices = std::max<short>(field.lines, 1);
    }
    if (field.width < 1)
        field.width = 1;
    if (field.width > kShownWidth && !IsChoice(field.type)) {
        field.text_length = std::min<short>(field.width, kLongestValue);
        field.width = kShownWidth;
    }
    field.column = static_cast<short>(kValueFirstColumn + std::max(0, (kValueColumns - field.width) / 2));
    if (field.type == FieldType::Radio)
        for (size_t n = 0; n < items.size(); ++n)
            xw_wr_string(window, static_cast<short>(kValueRow + n), static_cast<short>(field.column + 2),
                         TextKind::Left, 0, 0, items[n].c_str());
    if (field.type == FieldType::Radio)
        field.column = static_cast<short>(field.column + 2);
    field.row = kValueRow;
    xw_ins_field(window, kValueField, &field);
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
    valueKind_ = customList             ? ValueKind::KeyList
                 : IsChoice(field.type) ? ValueKind::Choice
                                        : ValueKind::Entry;
    valueType_ = field.type;
    if (customList) {
        xk_set_field(keyKind_, keyPart_, kValueField, window);
        x_value_def value{};
        CopyText(value.alpha, TrimLeft(TextOf(working_.value), " "));
        xk_custom_list_put_field(window, kValueField, keyKind_, &value);
        xw_wr_fields(window, kValueField, kValueField);
        offer(EditButton::EnterValue, "~Enter Value...", 126);
        return;
    }
    if (left.kind == OperandKind::Caller && set_.valueField_)
        set_.valueField_(left.kind, left.sub_kind, left.number, window, kValueField, set_.user_);

    // The literal as it was stored.
    x_value_def value{};
    const short type = left.value_type;
    if (IsChoice(field.type)) {
        short item =
            working_.rightItem ? working_.rightItem : static_cast<short>(Load<double>(working_.value));
        value.num = std::clamp<short>(item, 1, std::max<short>(choices, 1));
    } else if (IsText(type)) {
        CopyText(value.alpha, TrimLeft(TextOf(working_.value), " "));
        if (keyKind_)
            xk_format_field(keyKind_, keyPart_, value.alpha);
    } else if (type == FieldType::YesNo) {
        value.yes_no = Load<short>(working_.value);
    } else if (type == FieldType::Date) {
        value.date = Load<x_date_type>(working_.value);
    } else if (type == FieldType::Time) {
        value.time = Load<x_time_type>(working_.value);
    } else {
        value.num = Load<double>(working_.value);
    }
    const bool fresh = clear && (type == FieldType::Date || type == FieldType::Time);
    if (fresh)
        xw_init_fields(window, kValueField, kValueField);
    else
        xw_put_field(window, kValueField, &value);
    xw_wr_fields(window, kValueField, kValueField);
    if (!IsChoice(field.type)) {
        offer(EditButton::ListItems, "~List Items...", 126);
        listItemsOffered_ = true;
    }
}

bool ConditionWindows::ValidateValue()
{

    if (valueKind_ != ValueKind::Entry)
        return true;
    x_value_def value{};
    xw_get_field(editWindow_, kValueField, &value);
    if (keyKind_ == 0) {
        if (IsText(valueType_) && std::strchr(value.alpha, '"')) {
            xw_wr_message(0, MessageKind::Warning, "Quotation marks not allowed.");
            return false;
        }
        return true;
    }
    if (working_.left.key_section != 0)
        return true;
    short position = 0;
    if (!xk_valid(keyKind_, keyPart_, nullptr, &position, &value))
        return false;
    xw_put_field(editWindow_, kValueField, &value);
    xw_wr_fields(editWindow_, kValueField, kValueField);
    return true;
}

// The value part into the working entry, as the left operand's type holds it.
void ConditionWindows::ReadValue()
{
    if (working_.right.name[0] != '\0')
        return;
    x_value_def value{};
    const short chosen = xw_get_field(editWindow_, kValueField, &value);
    const short type = working_.left.value_type;
    std::memset(working_.value, 0, sizeof working_.value);
    working_.right.value_type = valueType_;
    std::string text;
    if (valueKind_ == ValueKind::KeyList) {
        // The item's text, compared as the key holds it.
        char item[kAlphaLength + 2]{};
        if (chosen > 0)
            xw_get_combo_alpha(editWindow_, kValueField, chosen, item);
        text = "\"" + std::string(TrimLeft(TextOf(item), " ")) + "\"";
        RightJustify(item, xk_width(keyKind_, keyPart_), xk_multi_section(keyKind_) != 0);
        CopyText(working_.value, TextOf(item));
        working_.right.value_type = FieldType::Alpha;
    } else if (valueKind_ == ValueKind::Choice) {
        working_.rightItem = chosen;
        if (IsText(type))
            CopyText(working_.value, std::to_string(chosen));
        else
            Store<double>(working_.value, chosen);
        working_.right.value_type = IsText(type) ? type : valueType_;
        if (working_.left.kind == OperandKind::Field) {
            char description[kItemTextSize]{};
            xio_get_item_alpha(working_.left.file, working_.left.number, chosen, nullptr, description);
            text = TextOf(description);
        } else if (valueType_ == FieldType::Radio) {
            char description[kAlphaLength + 2]{};
            xw_get_radio_alpha(editWindow_, kValueField, chosen, description);
            text = TextOf(description);
        }
    } else if (IsText(type)) {
        std::string entered(TrimLeft(TextOf(value.alpha), " "));
        text = "\"" + entered + "\"";
        if (keyKind_) {
            char bare[kAlphaLength + 2]{};
            CopyText(bare, TextOf(value.alpha));
            xk_unformat_field(keyKind_, keyPart_, bare);
            xio_fld_def definition{};
            xio_get_fld_def(working_.left.file, working_.left.number, &definition, kBrief);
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
        Store<x_date_type>(working_.value, value.date);
        text = TextOf(value.alpha);
    } else if (type == FieldType::Time) {
        Store<x_time_type>(working_.value, value.time);
        text = TextOf(value.alpha);
    } else {
        Store<double>(working_.value, value.num);
        text = TextOf(value.alpha);
    }
    if (text.empty() || text == "\"\"")
        text = text.empty() ? "0" : text;
    CopyText(working_.valueText, text);
}

void ConditionWindows::EnterValue()
{
    if (working_.right.kind == OperandKind::Formula)
        ReleaseUnlessHeld(working_.right.number);
    working_.right = {};
    working_.rightGroup = 1;
    working_.rightItem = 0;
    BuildValue(true, true);
    ShowPart(EditPart::Value);
}

// The right side from a picker of the same groups, until one of the left's type is taken or the user leaves.
void ConditionWindows::ListItems()
{
    if (working_.left.kind == OperandKind::Field && keyKind_ != 0 && valueKind_ == ValueKind::Entry) {
        CString list;
        xk_get_custom_list(keyKind_, list);
        if (!list.IsEmpty()) {
            BuildValue(true, false);
            ShowPart(EditPart::Value);
            return;
        }
    }
    xw_hide_fields(editWindow_, kValueField, kValueField);
    xw_wind_def definition{.rows = 11,
                           .columns = 24,
                           .button_rows = 1,
                           .relative_window = editWindow_,
                           .vertical_placement = Placement::Centre,
                           .horizontal_placement = Placement::End,
                           .border = 1,
                           .caption = 1,
                           .popup = 1,
                           .attribute = Attribute::OnButtonFace,
                           .help_id = kItemHelp,
                           .title = "Item Value",
                           .owner = set_.Task(),
                           .user_data = reinterpret_cast<void*>(static_cast<intptr_t>(handle_))};
    const short window = itemWindow_ = xw_open_window(&definition);
    xw_draw_button(window, EditButton::Ok, 0, 0, 0, 0, "~OK", 1);
    xw_draw_button(window, EditButton::Cancel, 0, 0, 0, 0, "Cancel", 0);
    xle_init_def layout{.owner = set_.Task(),
                        .index_layout = {.rows = 10,
                                         .columns = 30,
                                         .relative_window = window,
                                         .horizontal_placement = Placement::End,
                                         .input = 1},
                        .group_layout = {.rows = 10,
                                         .columns = 23,
                                         .relative_window = window,
                                         .parent = window,
                                         .vertical_placement = Placement::Start,
                                         .horizontal_placement = Placement::Start,
                                         .related = 1},
                        .primary_record = 1,
                        .formula_filter = WithoutAccumulation,
                        .user = handle_};
    const short list = itemList_ = xle_init_list(&layout);
    AddPickerGroups(list);
    bool taken = false;
    short group = working_.rightGroup ? working_.rightGroup : working_.leftGroup;
    short item = working_.rightItem ? working_.rightItem : short{1};
    const short handle = handle_;
    for (;;) {
        xw_read_def read{};
        xle_rd_list(list, group, item, 0, &read);
        if (!FindConditionSet(handle) || !FindConditionSet(handle)->Windows())
            return; // the window and its list went with the set
        const bool accept = (read.type == InputEvent::Key && read.key == KeyCode::Enter) ||
                            (read.type == InputEvent::Button && read.button == EditButton::Ok);
        if (!accept) {
            if (read.type == InputEvent::Key && read.key != KeyCode::Enter &&
                read.key != KeyCode::Character && read.key != KeyCode::Tab && read.key != KeyCode::ShiftTab)
                continue;
            if (read.type == InputEvent::Key && (read.key == KeyCode::Tab || read.key == KeyCode::ShiftTab))
                continue;
            break;
        }
        xle_get_active_list(list, &group, &item);
        xc_operand_def operand{};
        if (!TakeOperand(list, group, item, operand))
            continue;
        const auto numberish = [](short type) {
            return type == FieldType::Numeric ||
                   (type >= FieldType::SocialSecurity && type <= FieldType::Combo);
        };
        const bool same = operand.value_type == working_.left.value_type ||
                          (IsText(operand.value_type) && IsText(working_.left.value_type)) ||
                          (numberish(operand.value_type) && numberish(working_.left.value_type));
        if (!same) {
            if (operand.kind == OperandKind::Formula && operand.number > 0)
                xf_free_formula(operand.number);
            const std::string right(Trim(select::ItemText(CheckedList(list).At(group), item), " "));
            const std::string left(TrimLeft(ItemText(working_.leftGroup, working_.leftItem), " "));
            xw_wr_message(0, MessageKind::Warning,
                          Format("'%s' is not the same type as '%s'.\rThey cannot be compared.",
                                 right.c_str(), left.c_str())
                              .c_str());
            continue;
        }
        if (working_.right.kind == OperandKind::Formula)
            ReleaseUnlessHeld(working_.right.number);
        working_.right = operand;
        working_.rightGroup = group;
        working_.rightItem = item;
        taken = true;
        break;
    }
    xle_term_list(std::exchange(itemList_, 0));
    xw_cls_window(std::exchange(itemWindow_, 0));
    xw_set_active_window(editWindow_);
    if (taken) {
        std::memset(working_.value, 0, sizeof working_.value);
        working_.valueText[0] = '\0';
        BuildValue(false, false);
    } else {
        xw_show_fields(editWindow_, kValueField, kValueField);
    }
    ShowPart(EditPart::Value);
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
    // A formula of the condition that this one replaces goes, unless a condition still holds it.
    const ConditionEntry replaced = entries[at];
    entries[at] = working_;
    if (mode_ == EditMode::Change)
        for (const xc_operand_def* operand : {&replaced.left, &replaced.right})
            if (operand->kind == OperandKind::Formula)
                ReleaseUnlessHeld(operand->number);
    working_.leftFacts = set_.FactsOf(working_.left);
    working_.rightFacts = set_.FactsOf(working_.right);
    entries[at] = working_;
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
    if (!xw_panel_changed(editWindow_))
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
