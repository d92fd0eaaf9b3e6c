// Which alternate keys a stored record of a type has.
#pragma once

#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"

#include <cstring>
#include <string>
#include <string_view>

namespace kn::check {

// Whether alternate key `number` belongs to records of `type`, is active and applies to the file's code.
inline bool KeyApplies(const knio_file_block& block, short number, short type)
{
    const knio_key_entry& entry = block.Key(number);
    return entry.record_type == type && !entry.inactive &&
           (entry.file_code_mask == 0 || (entry.file_code_mask & block.control.file_code) != 0);
}

// Whether the key applies and can be built from the record in the type's buffer; the key's text, when it
// can.
inline bool BuildsAltKey(const knio_file_block& block, short number, short type, std::string& text)
{
    return KeyApplies(block, number, type) && knio_build_alt_key(&block, number, text);
}

// Whether the record in the type's buffer is the one that the entry of key `number` with that text and
// number belongs to: of a key with duplicates it holds the entry's number, a unique key's entry has none, and
// of a key that applies its fields make the entry's text.
inline bool OwnsEntry(const knio_file_block& block, short number, short type, std::string_view text,
                      int32_t entryNumber)
{
    const knio_key_entry& entry = block.Key(number);
    const Bytes& record = block.recordBuffers[type];
    int32_t held = 0;
    if (entry.duplicates) {
        if (entry.serial_offset < 0 || entry.serial_offset + datafile::kSerialSize > std::ssize(record))
            return false;
        std::memcpy(&held, record.data() + entry.serial_offset, datafile::kSerialSize);
    }
    std::string made;
    return held == entryNumber &&
           (!KeyApplies(block, number, type) || (knio_build_alt_key(&block, number, made) && made == text));
}

} // namespace kn::check
