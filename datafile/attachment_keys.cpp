/*
 * Builds the ixf_untold_keys for the attachment index, with HasOwner as the test of whether an
 * entry's owner record exists in the target file. The test answers 1 for a found owner, 0 for
 * none, and the engine's own result code when the lookup fails.
 */
#include "datafile/internal/attachment_keys.h"

#include "datafile/dictionary.h"
#include "recmgr/internal/ixf.h"

#include <cstring>
#include <string>

namespace kn::datafile {

namespace {

int HasOwner(ixf_control_block* target, const ixf_untold_entry* entry, intptr_t)
{
    const int32_t type = OwnerRecordType(entry->number);
    if (entry->index != kAttachmentIndex || type < 1 || type > kMaxRecordTypesAndKeys)
        return 0;
    const auto* key = reinterpret_cast<const char*>(entry->key);
    const std::string text(key, strnlen(key, size_t(entry->key_length)));
    // The search gives no buffer and asks for number 0, so a present key may also answer
    // kBufferTooShort or kGreaterNumber; both count as found.
    const int found = ixf_find(target, Definitions::RecordIndex(type), text.c_str(), 0, nullptr, 0);
    if (found == recmgr::kOk || found == recmgr::kBufferTooShort || found == recmgr::kGreaterNumber)
        return 1;
    // A read that failed tells nothing of the owner: the note would go to whoever bears the key.
    return found == recmgr::kNotFound || found == recmgr::kGreaterKey ? 0 : found;
}

} // namespace

ixf_untold_keys AttachmentKeys(void (*setAside)(const ixf_untold_entry* entry, intptr_t data), intptr_t data)
{
    return {uint64_t{1} << kAttachmentIndex, HasOwner, setAside, data};
}

} // namespace kn::datafile
