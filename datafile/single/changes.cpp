// The changes that can be made to the dictionary of an open file.
#include "datafile/detail/dictionary_change.h"
#include "datafile/detail/entries.h"
#include "datafile/detail/file_table.h"
#include "datafile/detail/sections.h"
#include "datafile/marks.h"

using namespace kn;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

// Others may have the file open: they go by what they read when they opened it.
short ChangeControlRecord(short file, auto edit)
{
    return WithDataFile(file, [&](knio_file_block& block) -> short {
        if (block.control.IsOld())
            return Status::Incompatible;
        ixf_control_block* cb = block.engine.get();
        const auto rewrite = [&] {
            ControlRecord control;
            if (const short status = ReadControlRecord(cb, control))
                return status;
            edit(control);
            Sections sections;
            Encode(control, sections[kControlSection]);
            return WriteSections(cb, {}, sections);
        };
        const short status = RetryWhileInUse(block, [&] { return InUpdate(cb, rewrite); });
        if (status == Status::Ok)
            edit(block.control);
        return StatusOfChange(status);
    });
}

bool SameFixedProperties(const xio_fld_def& a, const xio_fld_def& b)
{
    const auto fixed = [](const xio_fld_def& field) {
        const bool signTakesRoom = field.type == FieldType::Numeric && field.length < 3;
        return std::tuple(TextOf(field.name), field.type, field.length, field.owner_kind, field.owner,
                          field.no_initial, field.display_a, field.long_text,
                          signTakesRoom && field.is_signed, field.items, mark::UserDefined(field));
    };
    return fixed(a) == fixed(b);
}

short ChangeField(Dictionary& dictionary, short number, const xio_fld_def& definition)
{
    if (const short status = knio_check_field_def(dictionary, definition, false))
        return status;
    knio_fld_entry& stored = dictionary.fields[number - 1];
    if (!SameFixedProperties(stored, definition))
        return Status::FixedProperty;

    knio_fld_entry field = knio_build_full_field(definition, stored.offset);
    field.storage = stored.storage;
    field.list_size = stored.list_size;
    // The caller has not seen these as they are stored.
    if (definition.expanded)
        CopyText(field.description, stored.description);
    if (WithholdsInitial(stored))
        field.initial = stored.initial;
    if (!mark::UserDefined(stored))
        field.hidden = stored.hidden;
    stored = field;
    return Status::Ok;
}

short ChangeItem(Dictionary& dictionary, short number, short item, const char* code, const char* description)
{
    const knio_fld_entry& field = dictionary.Field(number);
    if (!IsChoice(field.type))
        return Status::NotAChoice;
    if (item < 1 || item > field.items + 1 || item > MaxItems(field.type))
        return Status::BadItemNumber;
    ItemList items = dictionary.itemLists[number];
    items.resize(std::max(field.items, item));
    if (code)
        items[item - 1].code = std::string_view(code).substr(0, kItemCodeSize - 1);
    if (description)
        items[item - 1].description = std::string_view(description).substr(0, kItemTextSize - 1);
    dictionary.SetItems(number, std::move(items));
    return Status::Ok;
}

// Everything that names that field, or a later one, now names the next.
void MakeRoomForField(Dictionary& dictionary, int number, const xio_fld_def& field)
{
    const bool inHeader = field.owner_kind == OwnerKind::Header;
    if (inHeader)
        for (knio_head_entry& header : std::span(dictionary.headers).subspan(field.owner))
            ++header.first_field;
    for (knio_rec_entry& type : std::span(dictionary.records).subspan(inHeader ? 0 : field.owner))
        ++type.first_field;
    for (knio_key_entry& key : dictionary.keys)
        for (short& keyField : std::span(key.key_fields, key.key_field_count))
            keyField += keyField >= number;

    std::map<int, ItemList> lists;
    for (auto& [owner, items] : dictionary.itemLists)
        lists[owner + (owner >= number)] = std::move(items);
    dictionary.itemLists = std::move(lists);
}

short AppendField(Dictionary& dictionary, auto& owner, const xio_fld_def& definition)
{
    const int number = owner.first_field + owner.field_count;
    if (number < 1 || number > std::ssize(dictionary.fields) + 1)
        return Status::Corrupt;
    knio_fld_entry field = knio_build_full_field(definition, owner.length);
    CopyText(field.name, ToUpper(field.name));
    field.items = 0; // they are added one by one

    MakeRoomForField(dictionary, number, field);
    dictionary.fields.insert(dictionary.fields.begin() + number - 1, field);
    ++dictionary.control.fields;
    ++owner.field_count;
    owner.length += field.storage;
    if constexpr (std::is_same_v<decltype(owner), knio_rec_entry&>) {
        ++mark::DataFieldCount(owner);
        owner.data_length += field.storage;
    }
    return dictionary.IsSound() ? Status::Ok : Status::Corrupt;
}

short AddField(Dictionary& dictionary, xio_fld_def& definition)
{
    if (const short status = knio_check_field_def(dictionary, definition, true))
        return status;
    mark::UserDefined(definition) = 1;
    if (IsChoice(definition.type))
        definition.initial = 1;
    return definition.owner_kind == OwnerKind::Header
               ? AppendField(dictionary, dictionary.headers[definition.owner - 1], definition)
               : AppendField(dictionary, dictionary.records[definition.owner - 1], definition);
}

// The lists are in the order of their fields, so they are matched from the last of each.
short RenumberItemLists(knio_file_block& block)
{
    ixf_control_block* cb = block.engine.get();
    Sections before;
    Sections after;
    for (int field = block.control.fields; field >= 1; --field) {
        const int size = block.Field(field).list_size;
        if (size == 0)
            continue;
        Bytes list(size);
        const int result = (before.empty() ? ixf_last : ixf_prev)(cb, kDictionaryIndex, list.data(), size);
        if (result != kOk || cb->number < ItemSection(1) || cb->record_size != size)
            return Status::IoFailure;
        after[ItemSection(field)] = before[cb->number] = list;
    }
    return WriteSections(cb, before, after);
}

} // namespace

short knio_chg_file_code(short file, short file_code)
{
    return ChangeControlRecord(file, [&](ControlRecord& control) { control.file_code = file_code; });
}

short knio_chg_security_id(short file, const char* security_id)
{
    return ChangeControlRecord(file,
                               [&](ControlRecord& control) { CopyText(control.security_id, security_id); });
}

short knio_chg_password(short file, const char* password)
{
    return ChangeControlRecord(file, [&](ControlRecord& control) { CopyText(control.password, password); });
}

short knio_chg_field_def(short file, short field, const xio_fld_def* definition)
{
    return WithField(file, field, [&](knio_file_block& block) {
        return ChangeDictionary(block,
                                [&](Dictionary& edited) { return ChangeField(edited, field, *definition); });
    });
}

short knio_add_field(short file, xio_fld_def* definition)
{
    return WithFile(file, [&](knio_file_block& block) {
        return ChangeDictionary(block, [&](Dictionary& edited) { return AddField(edited, *definition); });
    });
}

short knio_chg_item_alpha(short file, short field, short item, const char* code, const char* description)
{
    return WithField(file, field, [&](knio_file_block& block) {
        return ChangeDictionary(
            block, [&](Dictionary& edited) { return ChangeItem(edited, field, item, code, description); });
    });
}

short knio_add_item_alpha(short file, short field, const char* code, const char* description)
{
    return WithField(file, field, [&](const knio_file_block& block) {
        return knio_chg_item_alpha(file, field, static_cast<short>(block.Field(field).items + 1), code,
                                   description);
    });
}

short knio_fix_item_alpha(short file)
{
    return WithDataFile(file, [](knio_file_block& block) {
        return StatusOfChange(InUpdate(block.engine.get(), [&] { return RenumberItemLists(block); }));
    });
}

short knio_set_key_active(short file, short key, short active)
{
    return WithDataFile(file, [&](knio_file_block& block) {
        return ChangeDictionary(block, [&](Dictionary& edited) -> short {
            if (!edited.HasKey(key))
                return Status::BadKeyNumber;
            knio_key_entry& entry = edited.keys[key - 1];
            if (!entry.inactive == (active != 0))
                return Status::Ok;
            entry.inactive = !active;
            const int first =
                ixf_first(block.engine.get(), Definitions::RecordIndex(entry.record_type), nullptr, 0);
            if (first == kNotFound)
                return Status::Ok;
            return first == kOk ? +Status::KeyHasRecords : StatusOfChange(StatusOf(first));
        });
    });
}

short knio_activate_key(short file, short key)
{
    return knio_set_key_active(file, key, 1);
}

short knio_deactivate_key(short file, short key)
{
    return knio_set_key_active(file, key, 0);
}
