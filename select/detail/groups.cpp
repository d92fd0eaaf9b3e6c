// Groups: making them from data files, the system fields or the caller, loading their fields in two
// steps, and taking them out again.
#include "base/errors.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/picker.h"

namespace kn::select {

namespace {

constexpr short kWholeRange = 32000;

struct SystemField {
    const char* name;
    short type, length, width;
};

constexpr SystemField kSystemFields[] = {
    {"Company Name", FieldType::Alpha, 33, 33},      {"Company Address 1", FieldType::Alpha, 33, 33},
    {"Company Address 2", FieldType::Alpha, 33, 33}, {"Company City", FieldType::Alpha, 15, 15},
    {"Company State", FieldType::Alpha, 4, 4},       {"Company Zip", FieldType::Alpha, 10, 10},
    {"Company Phone", FieldType::Phone, 0, 13},      {"System Date", FieldType::Date, 0, 8},
    {"System Time", FieldType::Time, 0, 8},          {"Operator", FieldType::Alpha, 8, 8},
};

std::string MadeName(const xio_file_def& file, const char* description)
{
    return std::string(TextOf(file.application)) + " - " + description;
}

// The position of the last field item shown, so that the next load goes on after it.
short AfterLastField(Group& group)
{
    for (short position = ItemCount(group); position >= 1; --position) {
        const short kind = ItemAt(group, position).kind;
        if (kind == PickerItemKind::HeaderField || kind == PickerItemKind::RecordField)
            return static_cast<short>(position + 1);
    }
    return 1;
}

void AddSectionItems(Group& group, short& at, const xio_fld_def& field, const Item& main)
{
    if (!field.uses_key_format || xk_width(field.key_format, 0) == 0)
        return;
    short valid[kKeyPartFlags] = {};
    xk_valid_sections(field.key_format, field.key_part, valid);
    for (short section = 1; section < kKeyPartFlags; ++section) {
        if (!valid[section] || section == field.key_part)
            continue;
        char description[kKeyDescriptionSize] = {};
        xk_description(field.key_format, section, description);
        if (description[0] == 0)
            continue;
        Item item = main;
        item.section = section;
        InsertItem(group, at++, "  " + InitialCapitals(description), item);
    }
}

} // namespace

void LoadGroup(PickerList& list, Group& group, short limit)
{
    if (group.allLoaded)
        return;
    const short remaining = static_cast<short>(group.fieldCount - group.nextField);
    short take = remaining;
    if (remaining <= limit)
        group.allLoaded = true;
    else
        take = std::max<short>(limit, 0);

    const short kind =
        group.kind == PickerGroupKind::Header ? PickerItemKind::HeaderField : PickerItemKind::RecordField;
    short at = AfterLastField(group);
    const short last = static_cast<short>(group.nextField + take);
    for (; group.nextField < last; ++group.nextField) {
        const short number = static_cast<short>(group.firstField + group.nextField);
        xio_fld_def field{};
        if (list.def.field_filter) {
            xio_get_fld_def(group.file, number, &field, kBrief);
            if (!list.def.field_filter(list.handle, &field, list.def.user))
                continue;
        }
        xio_get_fld_def(group.file, number, &field, kFull);
        if (field.hidden || field.description[0] == 0)
            continue;
        const Item main{.kind = kind, .context = ++group.contexts, .number = number};
        if (list.def.primary_record && group.kind == PickerGroupKind::Record && field.uses_key_format)
            group.keyFields.push_back({number, at, field.key_format, field.key_part});
        InsertItem(group, at++, field.description, main);
        AddSectionItems(group, at, field, main);
    }
}

void LoadCompletely(PickerList& list, Group& group, bool wait)
{
    if (group.allLoaded)
        return;
    if (wait)
        xw_start_wait("");
    LoadGroup(list, group, kWholeRange);
    if (wait)
        xw_stop_wait();
}

void Renumber(PickerList& list)
{
    list.primaryGroup = 0;
    for (short number = 1; number <= list.GroupCount(); ++number) {
        Group& group = list.At(number);
        group.number = number;
        if (group.primary)
            list.primaryGroup = number;
    }
}

std::unique_ptr<Group> MakeGroup(PickerList& list, const xle_group_def& definition, short kind)
{
    auto group = std::make_unique<Group>();
    group->file = definition.file;
    group->kind = kind;
    group->subNumber = definition.sub_number;
    group->primary = definition.primary != 0;
    group->value = definition.value;
    group->order = definition.sorted ? GroupOrder::Sorted : GroupOrder::Context;
    CopyText(group->application, TextOf(definition.application));
    group->name = InitialCapitals(std::string(TextOf(definition.name)));
    OpenGroupWindow(list, *group);
    return group;
}

short AddGroupAt(PickerList& list, std::unique_ptr<Group> made, short wanted)
{
    Group& group = *made;
    WriteGroupName(list, group);
    short index = list.GroupCount(); // 0-based
    if (list.def.sort_groups) {
        for (short other = 0; other < list.GroupCount(); ++other)
            if (CompareNoCase(list.groups[other]->name, group.name) >= 0) {
                index = other;
                break;
            }
    } else if (wanted >= 1 && wanted <= list.GroupCount()) {
        index = static_cast<short>(wanted - 1);
    }
    list.groups.insert(list.groups.begin() + index, std::move(made));
    if (list.active >= 0 && index <= list.active)
        ++list.active;
    Renumber(list);
    LayOutButtons(list, group);
    if (list.GroupCount() == 2)
        LayOutButtons(list, *list.groups[group.number == 1 ? 1 : 0]);
    return group.number;
}

void RemoveGroup(PickerList& list, short number)
{
    Group& group = list.At(number);
    if (group.window)
        xw_cls_window(group.window);
    const bool wasActive = list.active == number - 1;
    list.groups.erase(list.groups.begin() + (number - 1));
    if (list.groups.empty()) {
        list.active = -1;
        list.shownWindow = 0;
        list.primaryGroup = 0;
        return;
    }
    if (wasActive || list.active >= list.GroupCount())
        list.active = static_cast<short>(std::max(list.active - 1, 0));
    if (Group* active = list.Active())
        list.shownWindow = active->window;
    Renumber(list);
}

} // namespace kn::select

using namespace kn;
using namespace kn::select;

namespace {

short InsertSystemFields(PickerList& list, xle_group_def& definition, short fill)
{
    xle_group_def named = definition;
    if (named.name[0] == 0)
        CopyText(named.name, "System Fields");
    auto group = MakeGroup(list, named, PickerGroupKind::SystemFields);
    if (fill) {
        for (short number = 1; number <= 10; ++number) {
            const SystemField& system = kSystemFields[number - 1];
            if (list.def.field_filter) {
                xio_fld_def field{};
                field.type = system.type;
                field.length = system.length;
                field.display_length = system.width;
                field.owner_kind = PickerGroupKind::SystemFields;
                if (!list.def.field_filter(list.handle, &field, list.def.user))
                    continue;
            }
            const short at = definition.sorted ? NameOrderPosition(*group, system.name)
                                               : static_cast<short>(ItemCount(*group) + 1);
            InsertItem(*group, at, system.name,
                       {.kind = PickerItemKind::SystemField, .context = ++group->contexts, .number = number});
        }
        if (ItemCount(*group) > 0)
            SelectItem(*group, 1);
    }
    definition.number = AddGroupAt(list, std::move(group), definition.number);
    return 0;
}

bool RecordIdTaken(const PickerList& list, const char* application, short recordId)
{
    for (const auto& group : list.groups)
        if (group->recordId != 0 && group->recordId == recordId &&
            EqualNoCase(TextOf(group->application), application))
            return true;
    return false;
}

// One header or record type; false when it gives no group.
bool InsertFileGroup(PickerList& list, xle_group_def& definition, short kind, short number, bool ownName,
                     short fill, short at)
{
    xio_file_def file{};
    xio_get_def(definition.file, &file);
    xle_group_def made = definition;
    made.sub_number = number;
    CopyText(made.application, TextOf(file.application));
    if (!ownName)
        made.name[0] = 0;
    std::string description;
    short first = 0, count = 0, recordId = 0;
    if (kind == PickerGroupKind::Header) {
        xio_head_def header{};
        xio_get_head_def(definition.file, number, &header, kFull);
        if (header.hidden || header.name[0] == 0)
            return false;
        description = header.name;
        first = header.first_field;
        count = header.field_count;
    } else {
        xio_rec_def record{};
        xio_get_rec_def(definition.file, number, &record, kFull);
        if (record.hidden || record.name[0] == 0 || record.field_count == 0)
            return false;
        recordId = mark::Identifier(record);
        if (recordId != 0 && RecordIdTaken(list, file.application, recordId))
            return false;
        description = record.name;
        first = record.first_field;
        count = record.field_count;
    }
    if (made.name[0] == 0)
        CopyText(made.name, MadeName(file, description.c_str()));

    auto group = MakeGroup(list, made, kind);
    group->recordId = recordId;
    group->firstField = first;
    group->fieldCount = count;
    group->allLoaded = !fill;
    if (fill) {
        LoadGroup(list, *group, list.initialItems);
        if (ItemCount(*group) > 0)
            SelectItem(*group, 1);
    }
    definition.number = AddGroupAt(list, std::move(group), at);
    return true;
}

short InsertFileGroups(PickerList& list, xle_group_def& definition, short fill)
{
    xio_file_def file{};
    xio_get_def(definition.file, &file);
    short made = 0;
    short at = definition.number;
    const auto each = [&](short kind, short count) {
        for (short number = 1; number <= count; ++number)
            if (InsertFileGroup(list, definition, kind, number, false, fill, at)) {
                ++made;
                if (at != 0)
                    at = static_cast<short>(definition.number + 1);
            }
    };
    switch (definition.kind) {
    case PickerGroupKind::WholeFile:
        each(PickerGroupKind::Header, file.headers);
        each(PickerGroupKind::Record, file.record_types);
        break;
    case PickerGroupKind::Header:
    case PickerGroupKind::Record:
        if (definition.sub_number == 0)
            each(definition.kind,
                 definition.kind == PickerGroupKind::Header ? file.headers : file.record_types);
        else
            made += InsertFileGroup(list, definition, definition.kind, definition.sub_number, true, fill, at);
        break;
    default: break;
    }
    return made;
}

} // namespace

short xle_ins_group(short handle, xle_group_def* definition, short fill)
{
    PickerList& list = CheckedList(handle);
    if (definition->number < 0 || definition->number > list.GroupCount() + 1)
        kn::Fatal(Fault::BadGroup);
    switch (definition->kind) {
    case PickerGroupKind::Formulas:
    case PickerGroupKind::GenericFormulas: return InsertFormulaGroups(list, *definition, fill);
    case PickerGroupKind::SystemFields: return InsertSystemFields(list, *definition, fill);
    default: break;
    }
    if (definition->file != 0)
        return InsertFileGroups(list, *definition, fill);
    definition->number = AddGroupAt(list, MakeGroup(list, *definition, definition->kind), definition->number);
    return 1;
}

void xle_del_group(short handle, short number)
{
    PickerList& list = CheckedList(handle);
    CheckedGroup(list, number);
    RemoveGroup(list, number);
}
