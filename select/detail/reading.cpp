// Reading a picker list as one reads a window, showing and hiding it, and its primary record.
#include "base/values.h"
#include "datafile/xio.h"
#include "resources/messages/select.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/window.h"
#include "select/detail/picker.h"

namespace kn::select {

// Counts the primary group's key fields that could find a record of the other group. That record
// must have a one-field key, and the other group's first key field must be that field; otherwise
// the answer is 0. Callers act on more than 1: a single match leaves nothing to choose, while two
// or more need SourcePrompt.
short FindingFields(PickerList& list, Group& primary, Group& other)
{
    LoadCompletely(list, primary);
    LoadCompletely(list, other);
    if (primary.keyFields.empty() || other.keyFields.empty() || other.file == 0)
        return 0;
    xio_rec_def record{};
    xio_get_rec_def(other.file, other.subNumber, &record, kBrief);
    const PickerKeyField& first = other.keyFields.front();
    if (record.key_field_count != 1 || first.field != record.first_field)
        return 0;
    short count = 0;
    for (const PickerKeyField& entry : primary.keyFields) {
        if (entry.keyFormat != first.keyFormat)
            continue;
        short valid[kKeyPartFlags] = {};
        xk_valid_sections(entry.keyFormat, entry.section, valid);
        // A field counts if its section is the wanted one, or if xk_valid_sections flags the
        // wanted section for it. The range test must come first, since a section outside the flags
        // would index past the array.
        if (entry.section == first.section ||
            (first.section >= 0 && first.section < kKeyPartFlags && valid[first.section]))
            ++count;
    }
    return count;
}

// True lets the caller go on, because no choice is needed or the user made one. False means that
// the change was refused, the list was closed or the prompt gave no choice.
bool SourceCheck(PickerList& list)
{
    if (!list.def.primary_record || list.primaryGroup == 0)
        return true;
    Group* shown = ShownGroup(list);
    if (!shown || shown->number == list.primaryGroup)
        return true;
    if (FindingFields(list, list.At(list.primaryGroup), *shown) <= 1)
        return true;
    // Copied before Tell, because the list may be closed during that call; shown is not used after
    // it.
    const short number = shown->number, item = SelectedItem(*shown);
    if (!list.Tell(PickerMessage::MayChange, PickerChange::SourcePrompt) || list.closed)
        return false;
    return SourcePrompt(list, number, item);
}

} // namespace kn::select

using namespace kn;
using namespace kn::select;

namespace {

PickerList& PrimaryList(short handle)
{
    PickerList& list = CheckedList(handle);
    if (!list.def.primary_record)
        list.Fatal(Fault::NotPrimaryMode);
    return list;
}

void SetListEnabled(PickerList& list, bool enable)
{
    // Works on the active group's window, or on the first group's when none is active. With no
    // groups only the flag changes.
    Group* group =
        list.Active() ? list.Active() : (list.groups.empty() ? nullptr : list.groups.front().get());
    if (group) {
        EnableButtons(list, *group, enable);
        if (enable)
            xw_enable_fields(group->window, kListField, kListField);
        else
            xw_disable_fields(group->window, kListField, kListField);
    }
    list.disabled = !enable;
}

void CheckGroupOrZero(PickerList& list, short group)
{
    if (group != 0)
        CheckedGroup(list, group);
}

} // namespace

// Copies placement and offsets only. Rows and columns stay with the callers, which work them out
// differently.
void kn::select::PlaceAsLaidOut(xw_wind_def& window, const xle_window_def& layout)
{
    window.vertical_placement = layout.vertical_placement;
    window.horizontal_placement = layout.horizontal_placement;
    window.half_row_offset = layout.half_row_offset;
    window.half_column_offset = layout.half_column_offset;
    window.vertical_pixel_offset = layout.vertical_pixel_offset;
    window.horizontal_pixel_offset = layout.horizontal_pixel_offset;
}

// Selects and activates the group, then reads its window's fields until a pass ends with
// continueReading false or the list is closed. Returns the result of the last pass, or 0 if the
// list closed before the first.
short xle_rd_list(short handle, short group, short item, short keyFieldPosition, xw_read_def* read)
{
    PickerList& list = CheckedList(handle);
    if (list.groups.empty())
        list.Fatal(Fault::NoGroups);
    CheckGroupOrZero(list, group);
    Busy busy(list);
    list.insideRead = true;
    list.continueReading = true;
    list.hidden = false;
    Select(list, group, item);
    if (keyFieldPosition != 0)
        list.linkedKeyField = keyFieldPosition;
    *read = {};
    list.read = read;
    ActivateGroup(list);
    if (list.disabled)
        SetListEnabled(list, true);
    // Needed even if the list was not disabled, because an earlier read leaves the buttons
    // disabled at its end.
    if (Group* active = list.Active())
        EnableButtons(list, *active, true);

    short result = 0;
    while (!list.closed) {
        const short window = xw_active_window();
        // A start field asked for during the last pass, as by a cancelled SourcePrompt, is used
        // once. Without one, or with a number beyond the window's fields, the read starts at the
        // active field, or at 1 if there is none: in a window of 4 fields a pending 5 is dropped.
        short field = std::exchange(list.pendingStartField, 0);
        if (field == 0 || field > xw_num_fields(window))
            field = std::max<short>(xw_active_field(window), 1);
        read->start_field = field;
        // The whole window, since Find adds and removes a field under the read.
        result = xw_rd_fields(read, 1, xw_num_fields(window));
        if (!list.continueReading || list.closed)
            break;
    }
    if (list.closed)
        return result;
    if (Group* active = list.Active()) {
        LayOutButtons(list, *active);
        EnableButtons(list, *active, false);
    }
    list.insideRead = false;
    list.read = nullptr;
    return result;
}

void xle_set_active_list(short handle, short group, short item, short keyFieldPosition)
{
    PickerList& list = CheckedList(handle);
    if (list.groups.empty())
        list.Fatal(Fault::NoGroups);
    CheckGroupOrZero(list, group);
    Busy busy(list);
    // Asked before anything changes, so that a refusal leaves the list as it was.
    if (!list.Tell(PickerMessage::MayUseInput) || list.closed)
        return;
    list.hidden = false;
    if (list.disabled)
        SetListEnabled(list, true);
    Select(list, group, item);
    if (keyFieldPosition != 0)
        list.linkedKeyField = keyFieldPosition;
    if (list.Tell(PickerMessage::MayChange, PickerChange::Activate) && !list.closed)
        ActivateGroup(list);
}

// Both pointers are written without a test, so neither may be null. Both values are 0 when no
// group is shown.
void xle_get_active_list(short handle, short* group, short* item)
{
    PickerList& list = CheckedList(handle);
    Group* shown = ShownGroup(list);
    *group = shown ? shown->number : short{0};
    *item = shown ? SelectedItem(*shown) : short{0};
}

void xle_show_list(short handle, short group, short item)
{
    PickerList& list = CheckedList(handle);
    CheckGroupOrZero(list, group);
    short noted = 0;
    // A hidden list has no window to take away. Otherwise the active group's window is noted
    // before Select, which may change the group.
    if (list.hidden)
        list.hidden = false;
    else if (list.Active())
        noted = list.Active()->window;
    Select(list, group, item);
    Group* shown = ShownGroup(list);
    if (!shown)
        return;
    list.shownWindow = shown->window;
    LayOutButtons(list, *shown);
    xw_show_window(shown->window);
    // The old window goes only after the new one is up, and not when they are the same, which
    // would hide the window just shown.
    if (noted && noted != shown->window)
        xw_hide_window(noted);
}

void xle_hide_list(short handle)
{
    PickerList& list = CheckedList(handle);
    for (auto& group : list.groups)
        xw_hide_window(group->window);
    list.hidden = true;
}

void xle_disable_list(short handle)
{
    SetListEnabled(CheckedList(handle), false);
}

void xle_enable_list(short handle)
{
    SetListEnabled(CheckedList(handle), true);
}

void xle_get_window_defs(short handle, xle_window_def* index, xle_window_def* group)
{
    const PickerList& list = CheckedList(handle);
    if (index)
        *index = list.def.index_layout;
    if (group)
        *group = list.def.group_layout;
}

// A null layout leaves its windows alone. Each window's definition is read before it is changed,
// so that whatever the layout does not cover keeps its value.
void xle_chg_windows(short handle, const xle_window_def* index, const xle_window_def* group)
{
    PickerList& list = CheckedList(handle);
    if (index) {
        list.def.index_layout = *index;
        if (list.indexWindow) {
            // The bar keeps the rows it has.
            xw_wind_def window{};
            xw_get_window_def(list.indexWindow, &window);
            // The layout's rows include the button rows, the window's do not: 15 rows with 2 of
            // buttons give 13.
            const short listRows = static_cast<short>(index->rows - window.button_rows);
            window.rows = listRows;
            window.columns = index->columns;
            PlaceAsLaidOut(window, *index);
            xw_chg_window(list.indexWindow, &window);
            xw_field_def field{};
            xw_get_field_def(list.indexWindow, kListField, &field);
            field.width = static_cast<short>(index->columns - 3);
            field.lines = ListFieldHeight(listRows);
            xw_chg_field(list.indexWindow, kListField, &field);
        }
    }
    if (!group)
        return;
    const short oldRows = list.def.group_layout.rows;
    list.def.group_layout = *group;
    list.initialItems = static_cast<short>(group->rows - 3);
    for (auto& each : list.groups) {
        xw_wind_def window{};
        xw_get_window_def(each->window, &window);
        window.rows = group->rows;
        window.relative_window = group->relative_window;
        window.columns = group->columns;
        PlaceAsLaidOut(window, *group);
        xw_chg_window(each->window, &window);
        xw_field_def field{};
        xw_get_field_def(each->window, kListField, &field);
        field.width = static_cast<short>(group->columns - 3);
        field.lines = ListFieldHeight(static_cast<short>(group->rows - 3));
        xw_chg_field(each->window, kListField, &field);
        WriteGroupName(list, *each);
        // A taller window needs more items to fill it: from 12 rows to 17, initialItems becomes
        // 14, and a group holding 9 items asks for 5 more.
        if (group->rows > oldRows && each->IsFileGroup() && !each->allLoaded)
            LoadGroup(list, *each, static_cast<short>(list.initialItems - ItemCount(*each)));
        // A new height ends the find and removes the buttons. Each stored number is zeroed as its
        // button is cleared, so that LayOutButtons finds none left over.
        if (group->rows != oldRows) {
            EndFind(list, *each);
            for (short& button : each->buttons)
                if (button)
                    xw_clr_button(each->window, std::exchange(button, 0));
            LayOutButtons(list, *each);
        }
    }
}

// Group 0 leaves no group primary. The links are cleared because they were chosen against the
// former primary record.
void xle_set_primary_record(short handle, short group)
{
    PickerList& list = PrimaryList(handle);
    CheckGroupOrZero(list, group);
    for (auto& each : list.groups)
        each->primary = each->number == group;
    list.primaryGroup = group;
    list.linkedKeyField = list.linkedGroup = list.linkedItem = 0;
}

short xle_mfr_exists(short handle, short group1, short group2)
{
    PickerList& list = PrimaryList(handle);
    Group& primary = CheckedGroup(list, group1);
    if (group2 != 0)
        return FindingFields(list, primary, CheckedGroup(list, group2)) > 1;
    for (auto& other : list.groups)
        if (other.get() != &primary && FindingFields(list, primary, *other) > 1)
            return 1;
    return 0;
}

// Answers 1 without a prompt when the group is the primary one or at most one field can find it;
// linkedGroup and linkedItem are then 0. Otherwise the answer is the prompt's.
short xle_prompt_mfr(short handle, short group, short item)
{
    PickerList& list = PrimaryList(handle);
    if (list.primaryGroup == 0)
        list.Fatal(Fault::NoPrimaryGroup);
    Group& other = CheckedGroup(list, group);
    list.linkedGroup = list.linkedItem = 0;
    if (group == list.primaryGroup || FindingFields(list, list.At(list.primaryGroup), other) <= 1)
        return 1;
    Busy busy(list);
    return SourcePrompt(list, group, item);
}
