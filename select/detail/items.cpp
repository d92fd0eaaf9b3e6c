// The items of a group: list-box entries whose values name their records in the group.
#include "platform/sys/text.h"
#include "screen/choices.h"
#include "screen/fields.h"
#include "select/detail/picker.h"

namespace kn::select {

namespace {

// Keeps a group's items in two places: the lines in the list field of its window, and the records
// in group.items. InsertItem draws a new id from nextItemId, stores the record under it and gives
// the line that id as its value; ItemAt goes the other way, from position to line to record.
// Positions shift as lines are inserted, so the ids tie the two together.
xw_list_def Entry(const Group& group, short position)
{
    xw_list_def entry{};
    xw_get_list_def(group.window, kListField, position, &entry);
    return entry;
}

} // namespace

short ItemCount(const Group& group)
{
    return xw_num_list_items(group.window, kListField);
}

Item& ItemAt(Group& group, short position)
{
    return group.items.at(static_cast<int32_t>(Entry(group, position).value));
}

const char* ItemTextPlace(const Group& group, short position)
{
    return Entry(group, position).text;
}

std::string ItemText(const Group& group, short position)
{
    return std::string(TextOrEmpty(Entry(group, position).text));
}

short NameOrderPosition(const Group& group, std::string_view text)
{
    const short count = ItemCount(group);
    for (short position = 1; position <= count; ++position) {
        const std::string other = ItemText(group, position);
        const int order = CompareNoCase(other, text);
        // Names that differ in case alone are ordered by their characters: with Ann and bob
        // listed, Bob gets position 2, as b sorts after B. An equal name goes after the one
        // present.
        if (order > 0 || (order == 0 && other > text))
            return position;
    }
    return static_cast<short>(count + 1);
}

short InsertItem(Group& group, short position, const std::string& text, const Item& item)
{
    const int32_t id = group.nextItemId++;
    group.items.emplace(id, item);
    const xw_list_def entry{.text = text.c_str(), .value = id};
    return xw_ins_list(group.window, kListField, position, &entry, 1);
}

void SelectItem(Group& group, short position)
{
    x_value_def value{};
    value.num = position;
    xw_put_field(group.window, kListField, &value);
    // The line shown chosen is the one that the list gives, also while Find's text has the keys.
    xw_wr_fields(group.window, kListField, kListField);
}

short SelectedItem(const Group& group)
{
    return xw_get_field(group.window, kListField, nullptr);
}

} // namespace kn::select
