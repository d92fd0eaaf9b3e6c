// Which alternate keys a stored record of a type has.
#pragma once

#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"

#include <string>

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

} // namespace kn::check
