// Notes and links are filed in the attachment index under their record's key, which their own bytes do not
// tell. What a recovery of a data file needs to know of them to give none to another record.
#pragma once

#include "recmgr/internal/control_block.h"

namespace kn::datafile {

// The rule for the attachment index: a note or a list of links has an owner when a record of its type with
// its key is in the new file. `setAside` hears of those left out that have one, which are then lost to their
// record; it may be null.
ixf_untold_keys AttachmentKeys(void (*setAside)(const ixf_untold_entry* entry, intptr_t data) = nullptr,
                               intptr_t data = 0);

} // namespace kn::datafile
