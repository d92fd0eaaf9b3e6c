// The Item Value window: the right side of a condition picked from the same groups as the left, of the same
// type.

#include "base/values.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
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
    xw_wind_def definition = DialogWindow(11, 24, editWindow_, "Item Value", kItemHelp);
    definition.vertical_placement = Placement::Centre;
    definition.horizontal_placement = Placement::End;
    const short window = itemWindow_ = xw_open_window(&definition);
    xw_draw_button(window, EditButton::Ok, 0, 0, 0, 0, "~OK", 1);
    xw_draw_button(window, EditButton::Cancel, 0, 0, 0, 0, "Cancel", 0);
    const short list = itemList_ = OpenPicker(0, window);
    AddPickerGroups(list);
    // The user may have ordered the condition window's picker another way since the left side was picked.
    Relocate(working_);
    bool taken = false;
    short group = working_.rightGroup ? working_.rightGroup : working_.leftGroup;
    short item = working_.rightItem ? working_.rightItem : short{1};
    // The list opens on the item compared with, where this list offers it.
    if (working_.right.name[0] != '\0') {
        ConditionEntry here = working_;
        here.rightItem = 0;
        Locate(list, here, false);
        if (here.rightItem != 0) {
            group = here.rightGroup;
            item = here.rightItem;
        }
    }
    const short handle = handle_;
    for (;;) {
        xw_read_def read{};
        xle_rd_list(list, group, item, 0, &read);
        if (!FindConditionSet(handle) || !FindConditionSet(handle)->Windows())
            return; // the window and its list went with the set
        const bool accept = (read.type == InputEvent::Key && read.key == KeyCode::Enter) ||
                            (read.type == InputEvent::Button && read.button == EditButton::Ok);
        if (!accept) {
            // A key that the list hands back moves nothing here; any other end cancels.
            if (read.type == InputEvent::Key && read.key != KeyCode::Character)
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
        operandsChanged_ = true;
        // Where the picker of the condition window offers it: this list may stand in another order.
        Relocate(working_);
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

} // namespace kn::select
