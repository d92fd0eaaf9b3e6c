// The step of a listing: most of a scan's steps go to the next entry of the leaf it stands in, which the pool
// still holds, or to the first of the next leaf, which read-ahead brought into the pool; and that entry is a
// whole record. Such a step is taken here at once, as the read-ahead path of `ixf_next` would take it; every
// other step is left to that call.
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/records.h"

using namespace kn;
using namespace kn::recmgr;

namespace {

// The read-ahead path of a step runs outside brackets, only where the index holds no record lock, and only
// while nobody has changed the file since the pool took its blocks.
bool StepsOutsideBrackets(const ixf_control_block& cb, int index)
{
    return IsShared(cb) && cb.read_depth == 0 && cb.update_depth == 0 && !cb.index_lock[index] &&
           PoolIsCurrent(cb);
}

} // namespace

namespace {

// The record that the step reaches, where it takes it.
[[gnu::always_inline]] inline std::optional<NextInLeaf> StepInLeaf(ixf_control_block* cb, int index)
{
    if (!IsOpen(cb) || index < 1 || index > kLastIndex || !StepsOutsideBrackets(*cb, index))
        return std::nullopt;
    std::optional<NextInLeaf> next = FindNextInLeaf(*cb, index);
    if (!next) {
        // The leaf beyond is one that read-ahead brought into the pool, or the step is left to the call.
        if (!(next = FindNextAcross(*cb, index, Source::PoolOnly)))
            return std::nullopt;
        CrossInto(cb->cursors[index], *next);
    }
    cb->result = kOk;
    return next;
}

} // namespace

bool ixf_next_in_leaf(ixf_control_block* cb, int index, void* buffer, int length)
{
    const std::optional<NextInLeaf> next = StepInLeaf(cb, index);
    if (!next)
        return false;
    const size_t room = buffer ? static_cast<size_t>(std::max(length, 0)) : 0;
    TakeNextInLeaf(*cb, index, *next, {static_cast<uint8_t*>(buffer), room});
    return true;
}

bool ixf_next_in_leaf_in_place(ixf_control_block* cb, int index, int length, const uint8_t** data)
{
    const std::optional<NextInLeaf> next = StepInLeaf(cb, index);
    if (!next)
        return false;
    *data = TakeNextInLeafInPlace(*cb, index, *next, static_cast<size_t>(std::max(length, 0))).data();
    return true;
}
