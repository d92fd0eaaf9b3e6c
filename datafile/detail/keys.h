// The key texts of a record, and the entries that it has under its alternate keys.
#pragma once

#include "datafile/detail/engine.h"

namespace kn::datafile {

// The record is any buffer of the key's record type.
std::string PrimaryKeyOf(const knio_file_block& block, short recordType, uint8_t* record);
// False when the key skips this record.
bool AlternateKeyOf(const knio_file_block& block, short key, uint8_t* record, std::string& text);

struct KeyEntry {
    short key;
    std::string text;
    int32_t number; // the record's serial under a key with duplicates, else 0
};
using KeyEntries = std::vector<KeyEntry>;

// Whether the file keeps entries for the key at all.
bool IsMaintained(const knio_file_block& block, short key);
// False when the key skips this record.
bool EntryOf(const knio_file_block& block, short key, uint8_t* record, KeyEntry& entry);
KeyEntries EntriesOf(const knio_file_block& block, short recordType, uint8_t* record);

// Gives an entry under a key with duplicates its number, in the record too.
void SetSerial(const knio_file_block& block, KeyEntry& entry, int32_t serial, uint8_t* record);
short AssignSerials(const knio_file_block& block, KeyEntries& entries, uint8_t* record);

// Moves the key's index there.
short FindEntry(const knio_file_block& block, const KeyEntry& entry);
// All or none. `failedKey` may be null.
short AddEntries(const knio_file_block& block, std::span<const KeyEntry> entries,
                 const std::string& primaryKey, short* failedKey);
// Stops at the first that fails; `deleted` (may be null) tells how many went before it.
short DeleteEntries(const knio_file_block& block, std::span<const KeyEntry> entries,
                    size_t* deleted = nullptr);

// Room for an entry's data, the primary key of its record. Reading kSize bytes leaves a text that ends.
struct EntryData {
    static constexpr int kSize = recmgr::kMaxKeyLength - 1;
    char text[kSize + 1] = {};
};

} // namespace kn::datafile
