// Reading and writing the file. Every write of a changed block goes through WriteGuarded, which keeps the
// block's old image in the rollback file first.
#pragma once

#include "recmgr/detail/node.h"
#include "recmgr/detail/results.h"

#include <vector>

namespace kn::recmgr {

// Offsets in the file fit 32 bits.
inline constexpr int32_t kMaxBlocks = INT32_MAX / kBlockSize - 1;

inline bool CanUpdate(const ixf_control_block& cb)
{
    return cb.access == kUpdateAccess;
}

// The first of two results that is a failure. The order in which arguments run is open: pass results.
inline int FirstFailure(int first, int second)
{
    return first != kOk ? first : second;
}

// Turns a failure into kTransferFailed with its cause in `detail`.
int AsTransferFailure(ixf_control_block& cb, int result);

// Reads come from a view of the file where the system's cache is the same for every user of the file: on
// this host, unless the plain reads were asked for.
void OpenView(ixf_control_block& cb);
void CloseView(ixf_control_block& cb);
// After the file may have changed its length. The view never covers more than the file: readers keep it
// from shrinking while they read, and whoever shrinks it follows at once.
void FollowView(ixf_control_block& cb);

int ReadBytes(const ixf_control_block& cb, int64_t offset, void* buffer, size_t size);
int WriteBytes(const ixf_control_block& cb, int64_t offset, const void* data, size_t size);
int FlushWritesOrFail(const ixf_control_block& cb);
int FlushWrites(ixf_control_block& cb);

// Sets the update word and keeps the old image, if that is due, and writes.
int WriteGuarded(ixf_control_block& cb, int64_t offset, const void* data, size_t size);

inline int64_t OffsetOfBlock(int32_t block)
{
    return (int64_t{block} + 1) * kBlockSize;
}
int ReadBlock(const ixf_control_block& cb, int32_t block, Node& node);
// The same for a node that is only to be searched and read, never stored, and only inside the bracket that
// reads it or by an opener that has the file alone: nobody writes the block meanwhile, so that a mapped
// file's node is left where the map shows it, and only its head is copied. It stands until the view follows
// the file again.
int ReadInPlace(const ixf_control_block& cb, int32_t block, Node& node);
// Brings a block of a mapped file into the processor's cache for a read to come; without a map, nothing.
void HintBlock(const ixf_control_block& cb, int32_t block, size_t bytes = kBlockSize);
int WriteBlock(ixf_control_block& cb, int32_t block, const Node& node);

// Neighbouring blocks, read in one call.
class BlockRun {
public:
    // As many of them as the file holds, from the first; none before block 0.
    int Read(const ixf_control_block& cb, int32_t first, int32_t count);
    bool Holds(int32_t block) const { return block >= first_ && block - first_ < Count(); }
    // Of those held.
    const BlockImage& Take(int32_t block)
    {
        ++used_;
        return images_[block - first_];
    }
    // The blocks taken since the last read.
    int Used() const { return used_; }

private:
    int32_t Count() const { return static_cast<int32_t>(images_.size()); }

    int32_t first_ = 0;
    int used_ = 0;
    std::vector<BlockImage> images_;
};

// kUpdateInterrupted when it is set.
int TestUpdateWord(const ixf_control_block& cb);
// Also removes the rollback file, which is stale from then on.
int ClearUpdateWord(ixf_control_block& cb);

} // namespace kn::recmgr
