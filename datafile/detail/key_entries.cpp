// An alternate key has an index of its own, whose entries lead to records by their primary keys.
#include "datafile/detail/keys.h"

namespace kn::datafile {

bool IsMaintained(const knio_file_block& block, short key)
{
    const knio_key_entry& entry = block.Key(key);
    const short code = block.control.file_code;
    return !entry.inactive && (entry.file_code_mask == 0 || code == 0 || (entry.file_code_mask & code) != 0);
}

bool EntryOf(const knio_file_block& block, short key, uint8_t* record, KeyEntry& entry)
{
    const knio_key_entry& definition = block.Key(key);
    entry.key = key;
    entry.number = definition.duplicates ? Load<int32_t>(record + definition.serial_offset) : 0;
    return AlternateKeyOf(block, key, record, entry.text);
}

KeyEntries EntriesOf(const knio_file_block& block, short recordType, uint8_t* record)
{
    KeyEntries entries;
    for (short key = 1; block.HasKey(key); ++key)
        if (block.Key(key).record_type == recordType && IsMaintained(block, key) &&
            !EntryOf(block, key, record, entries.emplace_back()))
            entries.pop_back();
    return entries;
}

void SetSerial(const knio_file_block& block, KeyEntry& entry, int32_t serial, uint8_t* record)
{
    const knio_key_entry& key = block.Key(entry.key);
    if (key.duplicates) {
        entry.number = serial;
        Store<int32_t>(record + key.serial_offset, serial);
    }
}

short AssignSerials(const knio_file_block& block, KeyEntries& entries, uint8_t* record)
{
    for (KeyEntry& entry : entries) {
        if (!block.Key(entry.key).duplicates)
            continue;
        if (block.readOnly) // the record manager would try, and report a full disk
            return Status::OpenedReadOnly;
        if (const short status = StatusOf(ixf_next_serial(block.engine.get())))
            return status;
        SetSerial(block, entry, block.engine->number, record);
    }
    return Status::Ok;
}

short FindEntry(const knio_file_block& block, const KeyEntry& entry)
{
    return StatusOf(ixf_find(block.engine.get(), block.KeyIndex(entry.key), entry.text.c_str(), entry.number,
                             nullptr, 0));
}

short AddEntries(const knio_file_block& block, std::span<const KeyEntry> entries,
                 const std::string& primaryKey, short* failedKey)
{
    for (size_t added = 0; added < entries.size(); ++added) {
        const KeyEntry& entry = entries[added];
        const short status =
            StatusOf(ixf_add(block.engine.get(), block.KeyIndex(entry.key), entry.text.c_str(), entry.number,
                             primaryKey.c_str(), static_cast<int>(primaryKey.size() + 1)));
        if (status != Status::Ok) {
            if (failedKey)
                *failedKey = entry.key;
            // An undo that fails leaves entries that lead to no record: that failure is the answer.
            const short undone = DeleteEntries(block, entries.first(added));
            return undone != Status::Ok ? undone : status;
        }
    }
    return Status::Ok;
}

short DeleteEntries(const knio_file_block& block, std::span<const KeyEntry> entries, size_t* deleted)
{
    for (size_t gone = 0; gone < entries.size(); ++gone) {
        const KeyEntry& entry = entries[gone];
        const short status =
            DeleteEntry(block.engine.get(), block.KeyIndex(entry.key), entry.text, entry.number);
        if (status != Status::Ok) {
            if (deleted)
                *deleted = gone;
            // An entry missing or damaged is a fault of the file that ends the program; a disk that refuses
            // the change is told as it is for an add, so that the user can make room and try again.
            return status == Status::NotFound || status == Status::Corrupt ? +Status::KeyNotDeleted : status;
        }
    }
    if (deleted)
        *deleted = entries.size();
    return Status::Ok;
}

} // namespace kn::datafile
