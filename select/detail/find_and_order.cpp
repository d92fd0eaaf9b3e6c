// Find mode, searching a group's items, and the Field Order window.
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/picker.h"

#include <algorithm>

namespace kn::select {

namespace {

constexpr short kFindHelp = 9824;
constexpr short kOrderHelp = 9850;
constexpr short kRadioField = 1;

// Finds the text anywhere in the item, whatever the case: "name" matches "Last Name". An empty
// text would match every item, so Search turns it away first.
bool Matches(std::string_view item, std::string_view text)
{
    return ToUpper(item).find(ToUpper(text)) != std::string::npos;
}

// The item found, or 0. The item it starts from is never itself a match.
short Next(const Group& group, short start, short step, std::string_view text)
{
    const short count = ItemCount(group);
    if (count == 0)
        return 0;
    short at = start;
    // With nothing selected the walk starts just outside the list, so the first step lands on item
    // 1 going forward and on the last item going back.
    if (start == 0)
        at = step > 0 ? short{0} : static_cast<short>(count + 1);
    // From item 4 of 5 going forward this tries 5, 1, 2 and 3 and stops on reaching 4. Without a
    // start item the count ends the loop.
    for (short seen = 0; seen < count; ++seen) {
        at = static_cast<short>(at + step);
        if (at > count)
            at = 1;
        if (at < 1)
            at = count;
        if (at == start)
            return 0;
        if (Matches(ItemText(group, at), text))
            return at;
    }
    return 0;
}

// One list row taken out for reordering. The text is a copy because the row's own goes when the
// list is emptied; the item pointer leads into group.items, which the reordering leaves alone.
struct Entry {
    xw_list_def def;
    std::string text;
    const Item* item;
};

} // namespace

void StartFind(PickerList& list, Group& group)
{
    if (!list.Tell(PickerMessage::MayChange, PickerChange::Find) || list.closed)
        return;
    if (xw_active_window() != group.window)
        xw_set_active_window(group.window);
    if (list.closed)
        return;
    DrawFindButtons(list, group);
    const xle_window_def& layout = list.def.group_layout;
    // The field gets columns - 14, so 40 columns give a width of 26. At 14 or fewer nothing would
    // be left for it, and no field is made.
    if (layout.columns <= 14)
        return;
    const xw_field_def field{.type = FieldType::Alpha,
                             .row = static_cast<short>(layout.rows - 1),
                             .column = 8,
                             .width = static_cast<short>(layout.columns - 14),
                             .text_length = kFindTextSize,
                             .help_id = kFindHelp};
    xw_ins_field(group.window, kFindField, &field);
    x_value_def text{};
    CopyText(text.alpha, list.lastFind);
    xw_put_field(group.window, kFindField, &text);
    xw_wr_fields(group.window, kFindField, kFindField);
    // Cleared once it has been offered in the field. Search with direction 0 takes a text equal to
    // lastFind as the end of the search, so the old text could otherwise not be searched for
    // again.
    list.lastFind.clear();
    SetActiveField(list, group.window, kFindField);
}

// Direction 0 searches forward like 1, but an empty text then returns to the list, and the same
// text a second time ends the search instead of finding the next match.
void Search(PickerList& list, Group& group, short direction)
{
    if (xw_num_fields(group.window) < kFindField)
        return;
    x_value_def value{};
    xw_get_field(group.window, kFindField, &value);
    const std::string text(Trim(TextOf(value.alpha), " "));
    if (direction == 0 && text.empty()) {
        SetActiveField(list, group.window, kListField);
        return;
    }
    if (direction == 0 && text == list.lastFind) {
        LayOutButtons(list, group);
        SetActiveField(list, group.window, kListField);
        return;
    }
    list.lastFind = text.substr(0, kFindTextSize);
    if (text.empty()) {
        xw_beep();
        return;
    }
    const short found = Next(group, SelectedItem(group), direction < 0 ? short{-1} : short{1}, list.lastFind);
    if (found) {
        SelectItem(group, found);
        list.Tell(PickerMessage::Selected);
        return;
    }
    // Copied because the call below may change the list's text before the message is built. An
    // answer of 0 to that call suppresses the message.
    const std::string sought = list.lastFind;
    if (list.Tell(PickerMessage::NotFound) == 0 || list.closed) {
        if (!list.closed)
            LayOutButtons(list, group);
        return;
    }
    xw_wr_message(0, MessageKind::Information, ("Could not find \"" + sought + "\".").c_str());
    if (list.closed)
        return;
    LayOutButtons(list, group);
    SetActiveField(list, group.window, kListField);
}

void RunFieldOrder(PickerList& list, Group& group)
{
    if (!list.Tell(PickerMessage::MayChange, PickerChange::Order) || list.closed)
        return;
    xw_wind_def definition{.rows = 4,
                           .columns = 28,
                           .button_rows = 1,
                           .border = 1,
                           .caption = 1,
                           .popup = 1,
                           .help_id = kOrderHelp,
                           .title = "Field Order",
                           .owner = list.def.owner};
    const short window = xw_open_window(&definition);
    // The order window belongs to this function, so each early exit has to close it.
    if (list.closed) {
        xw_cls_window(window);
        return;
    }
    xw_wr_string(window, 2, 5, TextKind::Left, 0, 0, "Alphabetical order");
    xw_wr_string(window, 3, 5, TextKind::Left, 0, 0, "Grouped by context");
    const xw_field_def radio{.type = FieldType::Radio, .row = 2, .column = 5, .width = 24, .lines = 2};
    xw_ins_field(window, kRadioField, &radio);
    x_value_def value{};
    value.num = group.order == GroupOrder::Alphabetical ? 1 : 2;
    xw_put_field(window, kRadioField, &value);
    xw_wr_fields(window, kRadioField, kRadioField);
    xw_draw_button(window, ButtonId::Cancel, 0, 0, 0, 15, "Cancel", 0);
    xw_draw_button(window, ButtonId::Ok, 0, 0, 0, 15, "~OK", 1);
    xw_set_active_window(window);
    if (list.closed) {
        xw_cls_window(window);
        return;
    }

    xw_read_def read{};
    const short valid = xw_rd_panel(&read);
    if (list.closed) {
        xw_cls_window(window);
        return;
    }
    // The choice must be read before the window closes. A valid read and a Close event both take
    // the radio's setting; any other ending keeps the present order.
    short order = group.order;
    if (valid || read.type == InputEvent::Close)
        order =
            xw_get_field(window, kRadioField, nullptr) == 1 ? GroupOrder::Alphabetical : GroupOrder::Context;
    xw_cls_window(window);
    if (list.closed)
        return;
    xw_set_active_window(group.window);
    if (list.closed)
        return;
    SetActiveField(list, group.window, kListField);

    // A group in Sorted order is not rearranged, whatever was picked.
    if (order != group.order && group.order != GroupOrder::Sorted) {
        xw_start_wait("");
        // A section item follows its field wherever the field goes.
        std::vector<std::vector<Entry>> mains;
        const short count = ItemCount(group);
        for (short position = 1; position <= count; ++position) {
            Entry entry{};
            xw_get_list_def(group.window, kListField, position, &entry.def);
            entry.text = TextOrEmpty(entry.def.text);
            entry.def.selected = 0;
            entry.item = &group.items.at(static_cast<int32_t>(entry.def.value));
            const bool field = entry.item->kind == PickerItemKind::HeaderField ||
                               entry.item->kind == PickerItemKind::RecordField;
            if (field && !mains.empty()) {
                // Rows with the same field number directly after a main row join its bundle:
                // fields 3, 3, 3, 7 become one bundle of three rows and one of a single row.
                const Item& before = *mains.back().front().item;
                if ((before.kind == PickerItemKind::HeaderField ||
                     before.kind == PickerItemKind::RecordField) &&
                    before.number == entry.item->number) {
                    mains.back().push_back(std::move(entry));
                    continue;
                }
            }
            mains.push_back({std::move(entry)});
        }
        group.order = order;
        // The sort is stable and compares the first row of each bundle, so fields that were
        // alphabetical stay so within each context.
        if (order == GroupOrder::Context)
            std::ranges::stable_sort(mains, {}, [](const auto& main) { return main.front().item->context; });
        else
            std::ranges::stable_sort(mains, {},
                                     [](const auto& main) { return std::string_view(main.front().text); });
        xw_hide_fields(group.window, kListField, kListField);
        xw_del_list(group.window, kListField, 0);
        short at = 1;
        for (auto& main : mains)
            for (Entry& entry : main) {
                // Set after the sort, because moving an entry can move its text and leave an
                // earlier pointer dangling.
                entry.def.text = entry.text.c_str();
                // Key fields record the row of their main item, counted over all rows: after a
                // first bundle of three, the next main row is 4.
                if (list.def.primary_record && &entry == &main.front())
                    for (PickerKeyField& key : group.keyFields)
                        if (key.field == entry.item->number && entry.item->section == 0 &&
                            (entry.item->kind == PickerItemKind::RecordField))
                            key.position = at;
                xw_ins_list(group.window, kListField, at++, &entry.def, 1);
            }
        xw_show_fields(group.window, kListField, kListField);
        if (count > 0)
            SelectItem(group, 1);
        xw_stop_wait();
    }
    // Asked even when the order did not change.
    if (list.Tell(PickerMessage::MayChange, PickerChange::Activate) && !list.closed)
        ActivateGroup(list);
}

} // namespace kn::select
