// Handing out definitions. Only the full entries of fields and the item lists are not in memory.
#include "datafile/detail/entries.h"
#include "datafile/detail/file_table.h"
#include "datafile/detail/sections.h"

using namespace kn;
using namespace kn::datafile;

namespace {

xio_head_def Brief(const xio_head_def& header)
{
    return {.first_field = header.first_field,
            .field_count = header.field_count,
            .header_word = header.header_word};
}

xio_rec_def Brief(const xio_rec_def& type)
{
    return {.class_word = type.class_word,
            .word_76 = type.word_76,
            .first_field = type.first_field,
            .field_count = type.field_count,
            .key_field_count = type.key_field_count};
}

xio_key_def Brief(xio_key_def key)
{
    CopyText(key.name, "");
    key.word_83 = key.word_85 = key.word_91 = key.word_95 = 0;
    return key;
}

template <class Entry, class Definition>
short HandOut(short file, std::vector<Entry> Definitions::*table, short number, short badNumber,
              Definition* definition, bool full)
{
    *definition = {};
    return WithFile(file, [&](const knio_file_block& block) -> short {
        if (number < 1 || number > std::ssize(block.*table))
            return badNumber;
        const Definition& entry = (block.*table)[number - 1];
        *definition = entry;
        if constexpr (!std::is_same_v<Entry, Definition>)
            if (!full)
                *definition = Brief(entry);
        return Status::Ok;
    });
}

short Complete(knio_file_block& block, short number, xio_fld_def& field)
{
    if (block.dictionary) {
        field = block.dictionary->Field(number);
        return Status::Ok;
    }
    if (block.control.IsOld()) {
        field.display_length = NaturalDisplayLength(field);
        return Status::Ok;
    }
    if (block.fullFieldsSection != FullSectionOf(number)) {
        const ReadAhead ahead(block, 3);
        block.fullFieldsSection = 0;
        if (ReadFullFields(block.engine.get(), block.control, number, block.fullFields) != Status::Ok)
            return Status::IoFailure;
        block.fullFieldsSection = FullSectionOf(number);
    }
    const size_t place = (number - 1) % kFullFieldsPerSection;
    field = Completed(block.Field(number), ByteView(block.fullFields).subspan(place * kFullFieldSize));
    return Status::Ok;
}

short FindItem(knio_file_block& block, short number, short item, Item& found)
{
    const knio_fld_entry& field = block.Field(number);
    if (!IsChoice(field.type))
        return Status::NotAChoice;
    if (item < 0 || item > field.items)
        return Status::BadItemNumber;
    if (item == 0)
        return Status::Ok;
    if (field.list_size == 0)
        return Status::ItemListUnreadable;
    if (block.dictionary) {
        found = block.dictionary->itemLists.at(number)[item - 1];
        return Status::Ok;
    }
    const ReadAhead ahead(block);
    ItemList items;
    if (ReadItems(block.engine.get(), number, field, items) != Status::Ok)
        return Status::ItemListUnreadable;
    found = std::move(items[item - 1]);
    return Status::Ok;
}

} // namespace

short knio_get_def(short file, xio_file_def* definition)
{
    *definition = {};
    return WithFile(file, [&](const knio_file_block& block) {
        const ControlRecord& control = block.control;
        CopyText(definition->description, control.description);
        definition->headers = control.headers;
        definition->record_types = control.record_types;
        definition->keys = control.keys;
        definition->fields = control.fields;
        CopyText(definition->application, control.application);
        CopyText(definition->version, control.version);
        definition->file_type = control.file_type;
        definition->file_code = control.file_code;
        definition->code_word = control.code_word;
        if (block.engine && block.engine->app_len >= int{sizeof definition->locale})
            definition->locale = Load<short>(block.engine->app_data);
        CopyText(definition->security_id, control.security_id);
        CopyText(definition->password, control.IsOld() ? "" : control.password);
        CopyText(definition->path, ToUpper(block.path));
        return Status::Ok;
    });
}

short knio_get_open_def(short file, xio_open_def* open)
{
    open->path[0] = '\0';
    return WithFile(file, [&](const knio_file_block& block) {
        CopyText(open->path, block.path);
        CopyText(open->password, block.control.password);
        open->read_only = block.readOnly;
        const bool exclusive = block.engine ? IsExclusive(block.engine.get()) : !block.readOnly;
        open->share = exclusive ? Share::Exclusive : Share::Shared;
        return Status::Ok;
    });
}

short knio_get_head_def(short file, short header, xio_head_def* definition, short full)
{
    return HandOut(file, &Definitions::headers, header, Status::BadHeaderNumber, definition, full);
}

short knio_get_rec_def(short file, short record_type, xio_rec_def* definition, short full)
{
    return HandOut(file, &Definitions::records, record_type, Status::BadRecordType, definition, full);
}

short knio_get_key_def(short file, short key, xio_key_def* definition, short full)
{
    return HandOut(file, &Definitions::keys, key, Status::BadKeyNumber, definition, full);
}

short knio_get_mem_head_def(short file, short header, knio_head_entry* entry)
{
    return HandOut(file, &Definitions::headers, header, Status::BadHeaderNumber, entry, true);
}

short knio_get_mem_rec_def(short file, short record_type, knio_rec_entry* entry)
{
    return HandOut(file, &Definitions::records, record_type, Status::BadRecordType, entry, true);
}

short knio_get_fld_def(short file, short field, xio_fld_def* definition, short full)
{
    *definition = {};
    return WithField(file, field, [&](knio_file_block& block) {
        *definition = block.Field(field);
        const short status = full ? Complete(block, field, *definition) : short{Status::Ok};
        if (WithholdsInitial(*definition))
            definition->initial = 0;
        return status;
    });
}

short knio_get_item_alpha(short file, short field, short item, char* code, char* description)
{
    Item found;
    const short status =
        WithField(file, field, [&](knio_file_block& block) { return FindItem(block, field, item, found); });
    if (code)
        CopyText({code, kItemCodeSize}, found.code);
    if (description)
        CopyText({description, kItemTextSize}, found.description);
    return status;
}
