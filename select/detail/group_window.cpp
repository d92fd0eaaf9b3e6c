// The window of a group: its name, its list, its buttons, and what it does with the user's input.
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/window.h"
#include "select/detail/picker.h"

namespace kn::select {

namespace {

constexpr short kGroupHelp = 9820;
constexpr short kGroupListHelp = 9822;

struct ButtonFace {
    short id;
    const char* text;
    short hotKey;
};

constexpr ButtonFace kFaces[] = {
    {PickerButton::Index, "Index...", 1}, {PickerButton::Find, "Find", 3},
    {PickerButton::Order, "Order...", 3}, {PickerButton::Prev, "Prev", 1},
    {PickerButton::Next, "Next", 1},
};

std::string WithHotKey(const PickerList& list, int button)
{
    std::string text = kFaces[button].text;
    const short at = list.Hotkey(button, kFaces[button].hotKey);
    if (at >= 1 && at <= static_cast<short>(text.size()))
        text.insert(static_cast<size_t>(at - 1), "~");
    return text;
}

void DrawButton(PickerList& list, Group& group, int button)
{
    const xle_window_def& layout = list.def.group_layout;
    const short rows = layout.rows, columns = layout.columns;
    const short wide = static_cast<short>((2 * columns - 5) / 3);
    const short width = button < 3 ? wide : short{10};
    const short half = static_cast<short>((width + 1) / 2);
    short column = 0;
    switch (kFaces[button].id) {
    case PickerButton::Index: column = static_cast<short>(half + 1); break;
    case PickerButton::Find: column = static_cast<short>(width + half + 2); break;
    case PickerButton::Order: column = static_cast<short>(half + 2 * width + 3); break;
    case PickerButton::Prev: column = static_cast<short>(half + 1); break;
    case PickerButton::Next: column = static_cast<short>(2 * columns - (width + 2) / 2); break;
    }
    const std::string text = WithHotKey(list, button);
    group.buttons[button] = xw_draw_button(group.window, kFaces[button].id, static_cast<short>(2 * rows - 3),
                                           column, 3, width, text.c_str(), 0);
}

void ClearButton(Group& group, int button)
{
    if (group.buttons[button])
        xw_clr_button(group.window, std::exchange(group.buttons[button], 0));
}

bool IndexUsable(const PickerList& list)
{
    return list.GroupCount() >= 2 || list.def.offer_add;
}

void SetButton(Group& group, int button, bool enabled)
{
    if (!group.buttons[button])
        return;
    if (enabled)
        xw_enable_button(group.window, group.buttons[button]);
    else
        xw_disable_button(group.window, group.buttons[button]);
}

bool IsListWindow(PickerList& list, short window)
{
    if (window != 0 && window == list.indexWindow)
        return true;
    return std::ranges::any_of(list.groups, [&](const auto& group) { return group->window == window; });
}

Group* GroupOfWindow(PickerList& list, short window)
{
    for (auto& group : list.groups)
        if (group->window == window)
            return group.get();
    return nullptr;
}

short PassToOwner(PickerList& list, short message, short a1, short a2, short a3, short a4, short a5)
{
    if (list.def.owner_window == 0)
        return 1;
    return xw_send_message(list.def.owner_window, message, a1, a2, a3, a4, a5);
}

bool InFindMode(const Group& group)
{
    return group.buttons[3] != 0;
}

short OnKey(PickerList& list, Group& group, short window, short key, short a4, short a5)
{
    const short field = xw_active_field(window);
    // Enter searches and stays in the text.
    if (field == kFindField && key == KeyCode::Enter) {
        Search(list, group, 0);
        return 0;
    }
    if (field == kFindField && (key == KeyCode::Up || key == KeyCode::Down)) {
        xw_set_active_field(window, kListField);
        return 1;
    }
    if (field == kListField && (key == KeyCode::Tab || key == KeyCode::ShiftTab ||
                                key == KeyCode::Backspace || key == KeyCode::CtrlTab))
        return list.Tell(PickerMessage::Key, InputEvent::Key, key, a4, a5);
    return 1;
}

short OnMouseDown(PickerList& list, Group& group, short row)
{
    const bool activeWindow = xw_active_window() == group.window;
    if (list.disabled || !(activeWindow || list.def.group_layout.input == 0))
        return 1;
    if (row == 1) {
        if (IndexUsable(list))
            OpenIndex(list);
    } else if (!activeWindow && list.Tell(PickerMessage::MayChange, PickerChange::Activate) && !list.closed) {
        xw_set_active_window(group.window);
        SetActiveField(list, group.window, kListField);
    }
    return 1;
}

short OnButton(PickerList& list, Group& group, short id, short a1, short a2, short a4, short a5)
{
    switch (id) {
    case PickerButton::Index: OpenIndex(list); return 1;
    case PickerButton::Find: StartFind(list, group); return list.insideRead ? 0 : 1;
    case PickerButton::Order: RunFieldOrder(list, group); return 1;
    case PickerButton::Prev: Search(list, group, -1); return 0;
    case PickerButton::Next: Search(list, group, +1); return 0;
    default: list.continueReading = false; return PassToOwner(list, InputEvent::Button, a1, a2, id, a4, a5);
    }
}

bool OwnButton(short id)
{
    return id >= PickerButton::Index && id <= PickerButton::Next;
}

// Focus leaves a field for many reasons in this layer; only those that end the owner's read are told.
short OnFieldLeft(PickerList& list, Group& group, short field, short event, short key, short further,
                  short to)
{
    const bool otherWindow = to != 0 && to != group.window && !IsListWindow(list, to);
    const auto end = [&] {
        list.continueReading = false;
        list.Tell(PickerMessage::ReadEnded, event, key, further, to);
    };
    if (field == kListField) {
        if (event == InputEvent::Key && key == KeyCode::Enter && !SourceCheck(list))
            return 1;
        if (list.closed)
            return 1;
        if (event == InputEvent::Key || (event == InputEvent::Button && !OwnButton(key)) || otherWindow)
            end();
    } else if (field == kFindField) {
        if (event == InputEvent::Key) {
            if (key == KeyCode::Enter)
                Search(list, group, 0);
            else if (further == kListField)
                SetActiveField(list, group.window, kListField);
            else
                end();
        } else if (event == InputEvent::FieldChosen && list.insideRead) {
            if (otherWindow)
                list.continueReading = false;
            else
                SetActiveField(list, group.window, kListField);
        } else if (event == InputEvent::Button && !OwnButton(key)) {
            end();
        }
    }
    return 1;
}

short Dispatch(PickerList& list, Group& group, short window, short message, short a1, short a2, short a3,
               short a4, short a5)
{
    if (message == InputEvent::MouseMove || !list.Active())
        return 1;
    const bool input = message == InputEvent::MouseDown || message == InputEvent::FieldChosen ||
                       message == InputEvent::Button;
    if (input && !list.disabled && xw_active_window() != list.Active()->window &&
        !list.Tell(PickerMessage::MayUseInput))
        return 0;
    if (list.closed)
        return 0;
    if (message == WindowMessage::Activated && !IsListWindow(list, a1) &&
        !list.Tell(PickerMessage::Reentered))
        return 0;
    if (message > 1000)
        return PassToOwner(list, message, a1, a2, a3, a4, a5);

    switch (message) {
    case InputEvent::Key: return OnKey(list, group, window, a3, a4, a5);
    case InputEvent::MouseDown: return OnMouseDown(list, group, a3);
    case InputEvent::FieldChosen:
        if (a1 == kListField && xw_active_window() != window) {
            xw_set_active_window(window);
            if (list.Tell(PickerMessage::MayChange, PickerChange::Activate) && !list.closed)
                SetActiveField(list, window, kListField);
        }
        return 1;
    case InputEvent::Button: return OnButton(list, group, a3, a1, a2, a4, a5);
    case InputEvent::Close:
        list.continueReading = false;
        return PassToOwner(list, message, a1, a2, a3, a4, a5);
    case WindowMessage::Deactivated:
        if (!list.def.group_layout.input)
            LayOutButtons(list, group);
        list.Tell(PickerMessage::Left);
        return 1;
    case WindowMessage::FieldEntered:
        if (a1 == kListField && InFindMode(group))
            LayOutButtons(list, group);
        return 1;
    case WindowMessage::FieldLeft: return OnFieldLeft(list, group, a1, a2, a3, a4, a5);
    case WindowMessage::FieldChanged:
        if (a1 == kListField)
            list.Tell(PickerMessage::Selected);
        return 1;
    default: return 1;
    }
}

} // namespace

short ListFieldHeight(short rows)
{
    return rows > 10 ? static_cast<short>(rows + rows / 10) : rows;
}

void SetActiveField(PickerList& list, short window, short field)
{
    if (list.insideRead)
        list.pendingStartField = field;
    xw_set_active_field(window, field);
}

void OpenGroupWindow(PickerList& list, Group& group)
{
    const xle_window_def& layout = list.def.group_layout;
    xw_wind_def window{.rows = layout.rows,
                       .columns = layout.columns,
                       .relative_window = layout.relative_window,
                       .related = layout.related,
                       .parent = layout.parent,
                       .border = 1,
                       .popup = layout.input,
                       .hidden = 1,
                       .help_id = kGroupHelp,
                       .owner = list.def.owner,
                       .message_fun = GroupWindowMessage,
                       .user_data = reinterpret_cast<void*>(static_cast<intptr_t>(list.handle))};
    PlaceAsLaidOut(window, layout);
    group.window = xw_open_window(&window);
    const xw_field_def field{.type = FieldType::List,
                             .row = 2,
                             .column = 1,
                             .width = static_cast<short>(layout.columns - 3),
                             .lines = ListFieldHeight(static_cast<short>(layout.rows - 3)),
                             .help_id = kGroupListHelp};
    xw_ins_field(group.window, 1, &field);
    // Tab and the other moving keys end the owner's read rather than go round the window.
    xw_allow_exit(group.window, 1);
}

void WriteGroupName(const PickerList&, const Group& group)
{
    xw_wind_def window{};
    xw_get_window_def(group.window, &window);
    xw_clr_part(group.window, 1, 1, 1, window.columns, 0);
    const short width = xw_string_length(0, group.name.c_str());
    const short column = static_cast<short>(std::max(1, 1 + (2 * window.columns - width) / 4));
    xw_wr_string(group.window, 1, column, TextKind::Left, 0, 0, group.name.c_str());
}

void EndFind(PickerList& list, Group& group)
{
    if (!InFindMode(group))
        return;
    ClearButton(group, 3);
    ClearButton(group, 4);
    if (xw_num_fields(group.window) >= kFindField) {
        x_value_def text{};
        xw_get_field(group.window, kFindField, &text);
        list.lastFind = std::string(TextOf(text.alpha)).substr(0, kFindTextSize);
        if (xw_active_field(group.window) == kFindField)
            SetActiveField(list, group.window, kListField);
        xw_del_field(group.window, kFindField);
    }
}

void LayOutButtons(PickerList& list, Group& group)
{
    EndFind(list, group);
    for (int button = 0; button < 3; ++button)
        if (!group.buttons[button])
            DrawButton(list, group, button);
    SetButton(group, 0, IndexUsable(list));
    SetButton(group, 1, ItemCount(group) > 1);
    SetButton(group, 2, group.order != GroupOrder::Sorted);
}

void EnableButtons(PickerList& list, Group& group, bool enable)
{
    SetButton(group, 0, enable && IndexUsable(list));
    SetButton(group, 1, enable);
    SetButton(group, 2, enable && group.order != GroupOrder::Sorted);
}

void DrawFindButtons(PickerList& list, Group& group)
{
    for (int button = 0; button < 3; ++button)
        ClearButton(group, button);
    DrawButton(list, group, 3);
    DrawButton(list, group, 4);
}

Group* ShownGroup(PickerList& list)
{
    if (list.indexWindow) {
        const short chosen = xw_get_field(list.indexWindow, kListField, nullptr);
        if (chosen > 0) {
            xw_list_def entry{};
            xw_get_list_def(list.indexWindow, kListField, chosen, &entry);
            if (entry.value >= 1 && entry.value <= list.GroupCount())
                return &list.At(static_cast<short>(entry.value));
        }
    }
    if (list.active < 0 && !list.groups.empty())
        list.active = 0;
    return list.Active();
}

void Select(PickerList& list, short group, short item)
{
    if (group == 0) {
        if (list.Active())
            return;
        group = 1, item = 0;
    }
    list.active = static_cast<short>(group - 1);
    if (list.indexWindow) {
        const short count = xw_num_list_items(list.indexWindow, kListField);
        for (short position = 1; position <= count; ++position) {
            xw_list_def entry{};
            xw_get_list_def(list.indexWindow, kListField, position, &entry);
            if (entry.value == group) {
                x_value_def value{};
                value.num = position;
                xw_put_field(list.indexWindow, kListField, &value);
                xw_wr_fields(list.indexWindow, kListField, kListField);
            }
        }
    }
    if (item != 0) {
        Group& shown = *ShownGroup(list);
        if (item > ItemCount(shown))
            LoadCompletely(list, shown);
        SelectItem(shown, item);
    }
}

void ActivateGroup(PickerList& list)
{
    Group* group = list.Active();
    // Each step may send messages, in which the owner may close the list.
    const auto gone = [&] { return list.closed || list.Active() != group; };
    if (!group)
        return;
    if (!group->buttons[0])
        DrawButton(list, *group, 0);
    if (group->IsFileGroup())
        LoadCompletely(list, *group, true);
    if (gone())
        return;
    if (list.shownWindow && list.shownWindow != group->window && !list.indexWindow)
        xw_hide_window(list.shownWindow);
    if (gone())
        return;
    list.shownWindow = group->window;
    xw_show_window(group->window);
    if (gone())
        return;
    xw_set_active_window(group->window);
    if (gone())
        return;
    SetActiveField(list, group->window, kListField);
}

short GroupWindowMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    PickerList* list = FindList(static_cast<short>(reinterpret_cast<intptr_t>(xw_get_data(window))));
    if (!list)
        return 1;
    Busy busy(*list);
    Group* group = GroupOfWindow(*list, window);
    if (!group)
        return 1;
    return Dispatch(*list, *group, window, message, a1, a2, a3, a4, a5);
}

} // namespace kn::select
