// The step of a listing: most of a scan's steps go to the next entry of the leaf it stands in, which the pool
// still holds, and that entry is a whole record. Such a step is taken here at once, as the read-ahead path
// of `ixf_next` would take it; every other step is left to that call.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/records.h"

using namespace kn;
using namespace kn::recmgr;

namespace {

// The read-ahead path of a step runs outside brackets, and only where the index holds no record lock.
bool StepsOutsideBrackets(const ixf_control_block& cb, int index)
{
    return IsShared(cb) && cb.read_depth == 0 && cb.update_depth == 0 && !cb.index_lock[index];
}

// The leaf that the index stands in, where the pool still has it in the same place.
const Node* KeptLeaf(ixf_control_block& cb, const ixf_cursor& place)
{
    const Node* leaf = Pool().Recall(cb, place.leaf_block, {place.leaf_pool, place.leaf_buffer});
    return leaf && leaf->IsSound() && leaf->IsLeaf() && place.entry_slot >= 0 &&
                   place.entry_slot < leaf->count
               ? leaf
               : nullptr;
}

} // namespace

bool ixf_next_in_leaf(ixf_control_block* cb, int index, void* buffer, int length)
{
    if (!IsOpen(cb) || index < 1 || index > kLastIndex || !StepsOutsideBrackets(*cb, index))
        return false;
    ixf_cursor& place = cb->cursors[index];
    if (place.found_index != index || place.stale)
        return false;
    const Node* leaf = KeptLeaf(*cb, place);
    const int slot = place.entry_slot + 1;
    if (!leaf || !(*leaf)[place.entry_slot].EndsRecord() || slot >= leaf->count)
        return false;
    const Entry entry = (*leaf)[slot];
    if (entry.Index() != index || entry.SegmentByte() != kLastSegment)
        return false;
    const ByteView body = entry.Body();
    const size_t keyLength = KeyRules(*cb, index).Length(body);
    if (keyLength > std::min(body.size(), sizeof place.key))
        return false;

    std::memcpy(place.key, body.data(), keyLength);
    place.number = entry.Number();
    place.segment = static_cast<uint8_t>(entry.SegmentByte());
    place.entry_slot = slot;
    place.deleted = false;
    ReportRecord(*cb, index, body.first(keyLength), place.number);
    const ByteView data = body.subspan(keyLength);
    if (!buffer || length <= 0) {
        cb->length = static_cast<int32_t>(data.size());
        cb->record_size = 0;
    } else {
        const size_t fitting = std::min(data.size(), static_cast<size_t>(length));
        std::memcpy(buffer, data.data(), fitting);
        cb->length = static_cast<int32_t>(fitting);
        cb->record_size = static_cast<int32_t>(data.size());
    }
    cb->result = kOk;
    return true;
}
