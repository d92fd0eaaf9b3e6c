#include "recmgr/detail/space.h"

#include "platform/sys/errors.h"
#include "platform/sys/files.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/disk.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/lock_bytes.h"

#include <utility>

namespace kn::recmgr {
namespace {

constexpr int kGrowthStep = 10;

// Blocks handed out that lie past the end were cut off with it. Writing past that end leaves a hole where
// they were, which reads as empty nodes: the records they held would be answered as not there.
// The size is asked only where the blocks in use reach past what was seen before, so a file that grows in
// steps asks once a step.
bool LostBlocksInUse(ixf_control_block& cb)
{
    if (OffsetOfBlock(cb.blocks_used) <= cb.size_seen)
        return false;
    const int64_t size = GetFileSize(cb.handle);
    if (size < 0)
        return false;
    cb.size_seen = size;
    return size < OffsetOfBlock(cb.blocks_used);
}

int StoreFreeBlock(ixf_control_block& cb, int32_t block, int32_t next)
{
    Node node = Node::Empty(kFreeLevel, IsSwapped(cb));
    node.leftmost = kNoBlock;
    node.next = next;
    return Pool().Store(cb, block, node);
}

// Refuses a block that is in use: handing it out would overwrite records.
int NextFreeBlock(ixf_control_block& cb, int32_t block, int32_t& next)
{
    if (block < 0 || block >= cb.blocks_used)
        return kDamagedFreeChain;
    const Node* node = nullptr;
    if (const int result = Pool().Fetch(cb, block, node)) {
        // A block past the end of a file cut short is a broken chain; the system's last error would be about
        // something else.
        if (result == kShortRead || result == kNegativeBlock)
            return kDamagedFreeChain;
        return AsTransferFailure(cb, result);
    }
    next = node->next;
    return node->level == kFreeLevel && next != block ? kOk : kDamagedFreeChain;
}

// Leaves kNoBlock when the chain has none to give. Only tree 0 gets block 0: any node may become a root,
// and for the other trees a root of 0 means that there is none.
int TakeFreeBlock(ixf_control_block& cb, int tree, int32_t& block)
{
    block = cb.free_head;
    const bool skipsHead = block == 0 && tree != 0;
    if (skipsHead) {
        if (const int result = NextFreeBlock(cb, 0, block))
            return result;
    }
    if (block == kNoBlock)
        return kOk;
    int32_t next = kNoBlock;
    if (const int result = NextFreeBlock(cb, block, next))
        return result;
    if (skipsHead)
        return StoreFreeBlock(cb, 0, next);
    cb.free_head = next;
    return kOk;
}

} // namespace

int AppendZeroBlocks(ixf_control_block& cb, int count)
{
    static constexpr uint8_t kZeros[kBlockSize]{};
    cb.flush_pending = cb.header_dirty = true;
    if (count > kMaxBlocks - cb.blocks_written) {
        SetLastError(ERROR_DISK_FULL);
        return kWriteFailed;
    }
    // Past the end nothing is overwritten, so that the rollback file need not know.
    for (; count > 0; --count, ++cb.blocks_written) {
        if (const int result = WriteBytes(cb, OffsetOfBlock(cb.blocks_written), kZeros, sizeof kZeros))
            return result;
    }
    cb.size_seen = std::max(cb.size_seen, OffsetOfBlock(cb.blocks_written));
    return kOk;
}

int GrowFile(ixf_control_block& cb, int spare)
{
    if (cb.blocks_used < 1 || cb.blocks_written < cb.blocks_used)
        return kDamagedTree;
    const int shortfall = spare - (cb.blocks_written - cb.blocks_used);
    if (shortfall <= 0)
        return kOk;
    if (LostBlocksInUse(cb))
        return kDamagedTree;
    if (const int result = AppendZeroBlocks(cb, std::max(shortfall, kGrowthStep)))
        return result;
    if (IsShared(cb) || !WritesHeaderAtOnce(cb))
        return kOk;
    if (const int result = FlushWrites(cb))
        return result;
    cb.flush_pending = false;
    return WriteHeader(cb);
}

int AllocBlock(ixf_control_block& cb, int tree, int32_t& block)
{
    if (const int result = TakeFreeBlock(cb, tree, block))
        return result;
    if (block == kNoBlock) {
        if (LostBlocksInUse(cb))
            return kDamagedTree;
        block = cb.blocks_used++;
    }
    return AsTransferFailure(cb, NoteHeaderChange(cb));
}

int FreeBlock(ixf_control_block& cb, int32_t block)
{
    const int32_t next = std::exchange(cb.free_head, block);
    if (const int result = NoteHeaderChange(cb))
        return result;
    return StoreFreeBlock(cb, block, next);
}

} // namespace kn::recmgr
