#include "datafile/detail/sections.h"

#include "datafile/detail/entries.h"
#include "datafile/marks.h"

namespace kn::datafile {
namespace {

// Leaves as many of the bytes as the section has.
short ReadUpTo(ixf_control_block* cb, int section, size_t size, Bytes& bytes)
{
    bytes.resize(size);
    const short status =
        StatusOf(ixf_find(cb, kDictionaryIndex, kSectionKey, section, bytes.data(), static_cast<int>(size)));
    bytes.resize(status == Status::Ok ? cb->length : 0);
    return status == Status::NotFound ? +Status::Corrupt : status;
}

template <class Entry>
short ReadEntries(ixf_control_block* cb, int section, size_t count, size_t size, Entry (*decode)(ByteView),
                  std::vector<Entry>& entries)
{
    Bytes bytes;
    const short status = count == 0 ? +Status::Ok : ReadSection(cb, section, count * size, bytes);
    DecodeAll(bytes, size, decode, entries);
    return status;
}

short ReadOwnersAndKeys(ixf_control_block* cb, Definitions& definitions)
{
    const ControlRecord& control = definitions.control;
    const bool old = control.IsOld();
    if (const short status =
            ReadEntries(cb, kHeaderSection, control.headers, old ? kOldHeaderEntrySize : kHeaderEntrySize,
                        old ? DecodeOldHeaderEntry : DecodeHeaderEntry, definitions.headers))
        return status;
    if (const short status = ReadEntries(cb, kRecordSection, control.record_types,
                                         old ? kOldRecordEntrySize : kRecordEntrySize,
                                         old ? DecodeOldRecordEntry : DecodeRecordEntry, definitions.records))
        return status;
    return ReadEntries(cb, kKeySection, control.keys, old ? kOldKeyEntrySize : kKeyEntrySize,
                       old ? DecodeOldKeyEntry : DecodeKeyEntry, definitions.keys);
}

// The old format says only of an owner that it has added fields.
void MarkAddedFields(Definitions& definitions)
{
    for (knio_fld_entry& field : definitions.fields) {
        const short added = field.owner_kind == OwnerKind::Header
                                ? mark::CustomFields(definitions.Header(field.owner))
                                : mark::CustomFields(definitions.RecordType(field.owner));
        field.display_mode |= added ? 0b10 : 0;
        mark::UserDefined(field) = added & 1;
    }
}

} // namespace

short ReadSection(ixf_control_block* cb, int section, size_t size, Bytes& bytes)
{
    const short status = ReadUpTo(cb, section, size, bytes);
    return status == Status::Ok && bytes.size() != size ? +Status::Corrupt : status;
}

short ReadControlRecord(ixf_control_block* cb, ControlRecord& control)
{
    Bytes bytes;
    const short status = ReadUpTo(cb, kControlSection, kControlRecordSize, bytes);
    return status != Status::Ok ? status : DecodeControlRecord(bytes, control);
}

short ReadDefinitions(ixf_control_block* cb, Definitions& definitions)
{
    const ControlRecord& control = definitions.control;
    if (!control.HasSoundCounts())
        return Status::Corrupt;
    short status = ReadOwnersAndKeys(cb, definitions);
    for (int section = kFirstPackedSection, left = control.fields; left > 0 && status == Status::Ok;
         ++section, left -= kPackedFieldsPerSection)
        status = ReadEntries(cb, section, std::min(left, kPackedFieldsPerSection), kPackedFieldSize,
                             control.IsOld() ? DecodeOldPackedField : DecodePackedField, definitions.fields);
    if (status != Status::Ok)
        return status;
    if (!definitions.IsSound())
        return Status::Corrupt;
    if (control.IsOld())
        MarkAddedFields(definitions);
    return Status::Ok;
}

short ReadFullFields(ixf_control_block* cb, const ControlRecord& control, int field, Bytes& bytes)
{
    const int before = (field - 1) / kFullFieldsPerSection * kFullFieldsPerSection;
    const size_t count = std::min(control.fields - before, kFullFieldsPerSection);
    return ReadSection(cb, FullSectionOf(field), count * kFullFieldSize, bytes);
}

short ReadItems(ixf_control_block* cb, int field, const knio_fld_entry& entry, ItemList& items)
{
    Bytes bytes;
    if (const short status = ReadSection(cb, ItemSection(field), entry.list_size, bytes))
        return status;
    return DecodeItems(bytes, entry.items, items) ? Status::Ok : Status::Corrupt;
}

short ReadDictionary(ixf_control_block* cb, Dictionary& dictionary)
{
    if (const short status = ReadControlRecord(cb, dictionary.control))
        return status;
    if (const short status = ReadDefinitions(cb, dictionary))
        return status;
    Bytes section;
    for (int number = 1; knio_fld_entry & field : dictionary.fields) {
        const size_t place = (number - 1) % kFullFieldsPerSection;
        if (place == 0)
            if (const short status = ReadFullFields(cb, dictionary.control, number, section))
                return status;
        field = Completed(field, ByteView(section).subspan(place * kFullFieldSize));
        if (field.list_size > 0 && ReadItems(cb, number, field, dictionary.itemLists[number]) != Status::Ok)
            return Status::ItemListUnreadable;
        ++number;
    }
    return Status::Ok;
}

Sections SectionsOf(const Dictionary& dictionary)
{
    Sections sections;
    Encode(dictionary.control, sections[kControlSection]);
    EncodeAll(dictionary.headers, sections[kHeaderSection]);
    EncodeAll(dictionary.records, sections[kRecordSection]);
    EncodeAll(dictionary.keys, sections[kKeySection]);
    for (int number = 1; const knio_fld_entry& field : dictionary.fields) {
        EncodePacked(field, sections[kFirstPackedSection + (number - 1) / kPackedFieldsPerSection]);
        Encode(field, sections[FullSectionOf(number++)]);
    }
    for (const auto& [field, items] : dictionary.itemLists) {
        Bytes& list = sections[ItemSection(field)];
        Encode(items, list);
        list.resize(dictionary.Field(field).list_size);
    }
    std::erase_if(sections, [](const auto& section) { return section.second.empty(); });
    return sections;
}

short WriteSections(ixf_control_block* cb, const Sections& before, const Sections& after)
{
    for (const auto& [number, bytes] : after)
        if (!before.contains(number) || before.at(number) != bytes)
            if (const short status = StatusOf(ixf_write(cb, kDictionaryIndex, kSectionKey, number,
                                                        bytes.data(), static_cast<int>(bytes.size()))))
                return status;
    for (const auto& [number, bytes] : before)
        if (!after.contains(number))
            if (const short status = DeleteEntry(cb, kDictionaryIndex, kSectionKey, number))
                return status;
    return Status::Ok;
}

} // namespace kn::datafile
