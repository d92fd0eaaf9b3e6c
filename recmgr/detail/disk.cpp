/*
 * Moves bytes, blocks and the update word between the file and memory. Reads use the mapped view
 * while it covers the range and fall back to a plain read. Writes go straight to the file, and the
 * pool is emptied first because its nodes may have been taken from the bytes being replaced. A
 * changed block passes through WriteGuarded, so its old image is kept before WriteBytes overwrites
 * it.
 */
#include "recmgr/detail/disk.h"

#include "platform/sys/files.h"
#include "platform/sys/internal/file_view.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/lock_bytes.h"
#include "recmgr/detail/rollback.h"

#include <utility>

namespace kn::recmgr {
namespace {

// Shared by all openers and looked at only in OpenView, so a view that is already open stays in
// use after a change.
bool plainReads = false;

int WriteUpdateWord(ixf_control_block& cb, uint16_t value)
{
    const uint16_t word = Ordered(value, IsSwapped(cb));
    if (const int result = WriteBytes(cb, kUpdateWordOffset, &word, sizeof word))
        return AsTransferFailure(cb, result);
    return FlushWrites(cb);
}

// The view may move in memory, and a node lent in place with it.
bool FollowFile(const ixf_control_block& cb)
{
    Pool().Forget();
    return cb.view->Follow();
}

} // namespace

int AsTransferFailure(ixf_control_block& cb, int result)
{
    // A result that is already kTransferFailed passes through, so that `detail` keeps the first
    // cause.
    if (result == kOk || result == kTransferFailed)
        return result;
    cb.detail = result;
    return kTransferFailed;
}

void OpenView(ixf_control_block& cb)
{
    CloseView(cb);
    if (!plainReads)
        cb.view = FileView::Open(cb.handle).release();
}

void CloseView(ixf_control_block& cb)
{
    // Nodes lent in place point into the view, so the pool must let go of them before the view is
    // deleted.
    Pool().Forget();
    delete std::exchange(cb.view, nullptr);
}

void FollowView(ixf_control_block& cb)
{
    if (cb.view && !FollowFile(cb))
        CloseView(cb);
}

int ReadBytes(const ixf_control_block& cb, int64_t offset, void* buffer, size_t size)
{
    if (cb.view) {
        // The file may have grown since it was mapped. If the view still falls short after
        // following, the plain read below settles the matter, with kShortRead at the file's end.
        if (!cb.view->Covers(offset, size))
            FollowFile(cb);
        if (cb.view->Covers(offset, size))
            return cb.view->Read(offset, buffer, size) ? kOk : kFailed;
    }
    size_t count = 0;
    if (!ReadFileAt(cb.handle, offset, buffer, size, &count))
        return kFailed;
    return count == size ? kOk : kShortRead;
}

int WriteBytes(const ixf_control_block& cb, int64_t offset, const void* data, size_t size)
{
    Pool().Forget();
    return WriteFileAt(cb.handle, offset, data, size) ? kOk : kWriteFailed;
}

int FlushWritesOrFail(const ixf_control_block& cb)
{
    return !CanUpdate(cb) || FlushFileBuffers(cb.handle) ? kOk : kFailed;
}

int FlushWrites(ixf_control_block& cb)
{
    return AsTransferFailure(cb, FlushWritesOrFail(cb));
}

int WriteGuarded(ixf_control_block& cb, int64_t offset, const void* data, size_t size)
{
    if (CanUpdate(cb) && !cb.being_made) {
        if (const int result = cb.marker_written ? kOk : BeginRollback(cb))
            return result;
        if (const int result = KeepImage(cb, offset))
            return result;
        // The old image must be out before the block is overwritten, or an update cut off in
        // between could not be put back.
        if (const int result = SyncRollback(cb))
            return result;
    }
    return WriteBytes(cb, offset, data, size);
}

int ReadBlock(const ixf_control_block& cb, int32_t block, Node& node)
{
    // Block -1 would give offset 0, and the header would be decoded as a node.
    if (block < 0)
        return kNegativeBlock;
    if (const int result = ReadBytes(cb, OffsetOfBlock(block), &node, kBlockSize))
        return result;
    node.Decode(IsSwapped(cb));
    return kOk;
}

int ReadInPlace(const ixf_control_block& cb, int32_t block, Node& node)
{
    const int64_t offset = OffsetOfBlock(block);
    if (block < 0 || !cb.view || !cb.view->Covers(offset, kBlockSize))
        return ReadBlock(cb, block, node);
    const uint8_t* bytes = cb.view->Bytes(offset, kBlockSize);
    if (!bytes)
        return kFailed;
    node.DecodeInPlace(bytes, IsSwapped(cb));
    return kOk;
}

void HintBlock(const ixf_control_block& cb, int32_t block, size_t bytes)
{
    if (cb.view && block >= 0)
        cb.view->Prefetch(OffsetOfBlock(block), bytes);
}

int BlockRun::Read(const ixf_control_block& cb, int32_t first, int32_t count)
{
    first_ = std::max(first, 0);
    used_ = 0;
    // With first -2, count 5 and ten blocks written, the run is blocks 0 to 2. A run wholly
    // outside the file clamps to nothing instead of a negative size.
    images_.resize(std::clamp(std::min(first + count, cb.blocks_written) - first_, 0, kMaxBlocks));
    if (images_.empty())
        return kShortRead;
    const int result = ReadBytes(cb, OffsetOfBlock(first_), images_.data(), images_.size() * kBlockSize);
    if (result != kOk)
        images_.clear();
    return result;
}

int WriteBlock(ixf_control_block& cb, int32_t block, const Node& node)
{
    uint8_t image[kBlockSize];
    node.Encode(image);
    return WriteGuarded(cb, OffsetOfBlock(block), image, sizeof image);
}

int TestUpdateWord(const ixf_control_block& cb)
{
    uint16_t word = 0;
    if (const int result = ReadBytes(cb, kUpdateWordOffset, &word, sizeof word))
        return result;
    return Ordered(word, IsSwapped(cb)) == kUpdateInProgress ? kUpdateInterrupted : kOk;
}

int ClearUpdateWord(ixf_control_block& cb)
{
    // The cleared word is flushed before the rollback file goes. In the other order, a stop in
    // between would leave the word set and no images to restore.
    const int result = WriteUpdateWord(cb, 0);
    if (result == kOk)
        RemoveRollback(cb);
    return result;
}

} // namespace kn::recmgr

int ixf_set_plain_reads(bool plain)
{
    kn::recmgr::plainReads = plain;
    return kn::recmgr::kOk;
}
