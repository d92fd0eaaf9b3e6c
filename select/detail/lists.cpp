// The table of picker lists, and the life of one.
#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "datafile/xio.h"
#include "resources/messages/select.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/picker.h"

namespace kn::select {

namespace {

HandleTable<PickerList>& Lists()
{
    static HandleTable<PickerList> lists(kMaxPickerLists);
    return lists;
}

// Lists closed inside one of their own handlers, until it ends.
std::vector<std::unique_ptr<PickerList>>& Closing()
{
    static std::vector<std::unique_ptr<PickerList>> closing;
    return closing;
}

} // namespace

// Three of the group's rows are not counted as items: a layout of 15 rows starts with 12.
PickerList::PickerList(short handle, const xle_init_def& definition)
    : handle(handle), def(definition), initialItems(static_cast<short>(definition.group_layout.rows - 3))
{}

PickerList::~PickerList() = default;

short PickerList::Tell(short message, short a1, short a2, short a3, short a4)
{
    // Once the list is closed nothing more is sent, so a handler that closes its own list hears no
    // further messages about it; the caller gets 1 as if there were no owner.
    if (def.owner_window == 0 || closed)
        return 1;
    return xw_send_message(def.owner_window, message, handle, a1, a2, a3, a4);
}

void PickerList::Fatal(short message) const
{
    kn::Fatal(message);
}

Busy::Busy(PickerList& list) : list_(list)
{
    ++list_.busy;
}

Busy::~Busy()
{
    // With handlers nested two deep the count goes 2, 1, 0, and only the outermost guard frees a
    // closed list. The erase destroys the list, so nothing may use it after that guard has ended.
    if (--list_.busy == 0 && list_.closed)
        std::erase_if(Closing(), [&](const auto& closing) { return closing.get() == &list_; });
}

PickerList* FindList(short handle)
{
    return Lists().Find(handle);
}

PickerList& CheckedList(short handle)
{
    PickerList* list = Lists().Find(handle);
    if (!list)
        kn::Fatal(Fault::BadList);
    // The dereference relies on Fatal not returning for an unknown handle.
    return *list;
}

// Lists already taken out of the table are not among these, even while Closing() still holds them.
std::vector<PickerList*> OpenLists()
{
    std::vector<PickerList*> lists;
    for (short number : Lists().Numbers())
        lists.push_back(Lists().Find(number));
    return lists;
}

Group& CheckedGroup(PickerList& list, short group)
{
    // Groups are numbered from 1, so 0 is refused like a number beyond the last.
    if (group < 1 || group > list.GroupCount())
        kn::Fatal(Fault::BadGroup);
    return list.At(group);
}

} // namespace kn::select

using namespace kn;
using namespace kn::select;

short xle_init_list(const xle_init_def* definition)
{
    // The list is built with the number it is about to get, so nothing may be added to the table
    // between this call and Add.
    const short handle = Lists().NextFree();
    if (handle == 0) {
        kn::Fatal(Fault::TooManyLists);
    }
    PickerList& list = *Lists().Find(Lists().Add(std::make_unique<PickerList>(handle, *definition)));
    // The loader starts only once the list is in the table, because waiting for loaders and
    // stopping them find their threads through OpenLists.
    if (list.def.offer_add && !list.def.add_replacement)
        StartLoader(list);
    return handle;
}

void xle_term_list(short handle)
{
    PickerList& list = CheckedList(handle);
    // Must come before anything is torn down: the loader writes to the list's applications and
    // uses its file, and after this its thread has been joined. It must also come before the list
    // leaves the table, where the loader is looked up.
    StopLoaders();
    // A loader that ran to its end left 0 here; one cut short may have left its dictionary open.
    // The exchange takes the number over, so the file is closed once.
    if (const short file = list.loaderFile.exchange(0))
        xio_cls_file(file);
    list.applications.clear();
    for (auto& group : list.groups)
        if (group->window)
            xw_cls_window(std::exchange(group->window, 0));
    list.groups.clear();
    if (list.addWindow)
        xw_cls_window(std::exchange(list.addWindow, 0));
    if (list.indexWindow)
        xw_cls_window(std::exchange(list.indexWindow, 0));
    list.closed = true;
    std::unique_ptr<PickerList> gone = Lists().Remove(handle);
    // When a handler of this list is still running, the list is parked until the last Busy ends;
    // otherwise it is destroyed as this function returns.
    if (list.busy > 0)
        Closing().push_back(std::move(gone));
}

short xle_num_groups(short handle)
{
    return CheckedList(handle).GroupCount();
}

short xle_num_items(short handle, short number)
{
    PickerList& list = CheckedList(handle);
    Group& group = CheckedGroup(list, number);
    // The group may hold only a part of its items so far, so the rest is loaded before counting.
    LoadCompletely(list, group);
    return ItemCount(group);
}

void xle_get_group_def(short handle, short number, xle_group_def* definition)
{
    PickerList& list = CheckedList(handle);
    const Group& group = CheckedGroup(list, number);
    *definition = {.number = group.number,
                   .kind = group.kind,
                   .sub_number = group.subNumber,
                   .file = group.file,
                   .primary = group.primary,
                   .window = group.window,
                   .record_id = group.recordId,
                   .value = group.value};
    CopyText(definition->name, group.name);
    CopyText(definition->application, TextOf(group.application));
}

void xle_get_item_def(short handle, short number, short position, xle_item_def* definition)
{
    PickerList& list = CheckedList(handle);
    Group& group = CheckedGroup(list, number);
    // Loads the rest only for a position beyond what is there, so asking for an early item does
    // not load the whole group.
    if (position > ItemCount(group))
        LoadCompletely(list, group);
    const Item& item = ItemAt(group, position);
    if (item.kind < PickerItemKind::HeaderField || item.kind > PickerItemKind::Item)
        list.Fatal(Fault::BadItemKind);
    *definition = {.kind = item.kind, .number = item.number};
    if (item.kind == PickerItemKind::HeaderField || item.kind == PickerItemKind::RecordField) {
        definition->file = group.file;
        definition->key_section = item.section;
    }
    std::copy_n(item.code, sizeof item.code, definition->code);
    if (list.linkedGroup == number && list.linkedItem == position) {
        definition->primary_group = list.primaryGroup;
        definition->key_field_position = list.linkedKeyField;
    }
    definition->text = ItemTextPlace(group, position);
}

short xle_ins_custom_item(short handle, short number, short position, const xle_item_def* definition)
{
    PickerList& list = CheckedList(handle);
    Group& group = CheckedGroup(list, number);
    const short kind = definition->kind == 0 ? short{PickerItemKind::Item} : definition->kind;
    if (definition->number > kMaxItemNumber)
        list.Fatal(Fault::ItemNumberTooLarge);

    const short count = ItemCount(group);
    const std::string text(TextOrEmpty(definition->text));
    // Position 0 means after the last item. In an alphabetical group the position is a line as
    // shown, so it is exchanged for the context number of the item on that line.
    int32_t context = position == 0 ? count + 1 : position;
    if (group.order == GroupOrder::Alphabetical && position != 0 && position <= count)
        context = ItemAt(group, position).context;
    const short shown = group.order == GroupOrder::Context
                            ? static_cast<short>(std::min<int32_t>(context, count + 1))
                            : NameOrderPosition(group, text);
    // Makes room for the new number: inserting at 2 turns contexts 1, 2, 3 into 1, 3, 4. It must
    // come before InsertItem, or the new item would be moved too.
    if (group.order != GroupOrder::Sorted)
        for (auto& [id, item] : group.items)
            if (item.context >= context)
                ++item.context;

    Item item{
        .kind = kind, .context = context, .section = definition->key_section, .number = definition->number};
    std::copy_n(definition->code, sizeof item.code, item.code);
    if (item.code[0] == 0)
        CopyText(item.code, TextOf(group.application));
    const short at = InsertItem(group, shown, text, item);
    ++group.contexts;
    if (count == 0)
        SelectItem(group, 1);
    return at;
}

void xle_del_item(short handle, short number, short position)
{
    PickerList& list = CheckedList(handle);
    Group& group = CheckedGroup(list, number);
    const xw_list_def entry = [&] {
        xw_list_def e{};
        xw_get_list_def(group.window, kListField, position, &e);
        return e;
    }();
    // The value of the window's list entry is the item's key in the group, so it must be read
    // while the line still exists.
    const int32_t id = static_cast<int32_t>(entry.value);
    const int32_t context = group.items.at(id).context;
    group.items.erase(id);
    // Closes the gap: deleting context 2 of 1, 2, 3, 4 leaves 1, 2, 3.
    for (auto& [other, item] : group.items)
        if (item.context > context)
            --item.context;
    --group.contexts;
    xw_del_list(group.window, kListField, position);
}
