// Brackets order the users of a shared file. A reader holds its own reader byte; the one writer holds the
// writer byte and, before it writes, all reader bytes. Each outermost bracket starts by catching up with
// what the others have changed, and no block is read from the file outside one.
#include "platform/sys/errors.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/rollback.h"

#include <memory>
#include <utility>

namespace kn::recmgr {
namespace {

int32_t NextChangeCount(int32_t count)
{
    const auto next = static_cast<int32_t>(static_cast<uint32_t>(count) + 1);
    return next == kUnknownChangeCount ? 1 : next;
}

// Forgets everything in memory in favour of the file.
int Reload(ixf_control_block& cb)
{
    Pool().Drop(cb);
    for (ixf_cursor& cursor : cb.cursors)
        cursor.stale = true;
    cb.change_count = kUnknownChangeCount;
    cb.header_dirty = false;
    FollowView(cb);
    return ReadHeader(cb);
}

// Where nobody else can write, the header is out of date only after a reload that failed. `marked` tells
// whether another opener's change was cut off.
int Synchronise(ixf_control_block& cb, bool& marked)
{
    marked = false;
    if ((!IsShared(cb) || cb.no_other_writers) && cb.change_count != kUnknownChangeCount)
        return kOk;
    const int32_t count = ReadChangeCount(cb, marked);
    if (count == kUnknownChangeCount)
        return kLockFailed;
    return count == cb.change_count || Reload(cb) == kOk ? kOk : kLockFailed;
}

// A change that was cut off has left the word set. Holding the writer byte, wait for the readers to leave
// and put the file back. Another opener that found the word set waits meanwhile, and then finds it clear.
int Restore(ixf_control_block& cb)
{
    if (const int result = SetBracketLock(cb, BracketLock::AllReaderBytes))
        return result;
    const int result = RestoreInterrupted(cb);
    if (result == kOk)
        cb.torn_by = kOk;
    return FirstFailure(result, Reload(cb));
}

// A reader cannot put the file back itself: an updating opener of its own does it, as at an open, while
// the reader holds no byte. Where even that cannot be done, the reader is told, rather than reading on in
// a file that may hold parts of two states.
int RestoreForReader(ixf_control_block& cb)
{
    if (SetBracketLock(cb, BracketLock::None) != kOk)
        return kLockFailed;
    const auto helper = std::make_unique<ixf_control_block>();
    if (ixf_open(helper.get(), cb.path_name, cb.share, kUpdateAccess, nullptr) == kOk)
        CloseForGood(*helper);
    bool marked = false;
    if (WaitWriterFree(cb) != kOk || SetBracketLock(cb, BracketLock::OwnReaderByte) != kOk ||
        Synchronise(cb, marked) != kOk || marked) {
        SetBracketLock(cb, BracketLock::None);
        return marked ? kUpdateInterrupted : kLockFailed;
    }
    return kOk;
}

int JoinReaders(ixf_control_block& cb)
{
    bool marked = false;
    if (WaitWriterFree(cb) != kOk || SetBracketLock(cb, BracketLock::OwnReaderByte) != kOk ||
        Synchronise(cb, marked) != kOk) {
        SetBracketLock(cb, BracketLock::None);
        return kLockFailed;
    }
    if (!marked)
        return kOk;
    if (!CanUpdate(cb))
        return RestoreForReader(cb);
    if (SetBracketLock(cb, BracketLock::None) != kOk || TakeWriterByte(cb) != kOk) {
        ReleaseWriterByte(cb);
        return kLockFailed;
    }
    // What cannot be put back is not read on in.
    if (const int result = Restore(cb)) {
        SetBracketLock(cb, BracketLock::None);
        ReleaseWriterByte(cb);
        return result;
    }
    const int result = SetBracketLock(cb, BracketLock::OwnReaderByte);
    return FirstFailure(ReleaseWriterByte(cb), result) == kOk ? kOk : kLockFailed;
}

int BecomeWriter(ixf_control_block& cb)
{
    bool marked = false;
    // Holding on to a reader byte would deadlock with a writer that is waiting for it.
    if (SetBracketLock(cb, BracketLock::None) != kOk || TakeWriterByte(cb) != kOk ||
        Synchronise(cb, marked) != kOk)
        return kLockFailed;
    if (marked || cb.torn_by == kUpdateInterrupted) {
        if (const int result = Restore(cb))
            return result;
    } else if (cb.commit_mode == kCommitGuarded && !cb.marker_written && !IsShared(cb)) {
        // A read that fails must not pass for a record that is not there.
        if (const int result = TestUpdateWord(cb))
            return result == kUpdateInterrupted ? result : AsTransferFailure(cb, result);
    }
    if (cb.commit_mode == kCommitGuarded)
        return kOk;
    return SetBracketLock(cb, BracketLock::AllReaderBytes);
}

int StopBeingWriter(ixf_control_block& cb)
{
    const int result = SetBracketLock(cb, cb.read_depth > 0 ? BracketLock::OwnReaderByte : BracketLock::None);
    return FirstFailure(result, ReleaseWriterByte(cb));
}

// The changes cannot be completed: a bracket that is written back whole failed, or a failure left a tree
// half changed in memory. Unless the word was set, none has reached the file; otherwise the rollback file
// puts the file back as it was when it was last consistent, and memory follows. What an exclusive file
// kept in memory since its last commit is lost with it, as it would be by a kill. When even the rollback
// fails, the word stays set, so that nobody takes the file for sound.
void AbandonChanges(ixf_control_block& cb)
{
    const KeepLastError keep;
    const int32_t cause = cb.detail;
    if (cb.marker_written)
        cb.torn_by = RollBack(cb) == kOk ? kOk : kUpdateInterrupted;
    else if (cb.torn_by != kUpdateInterrupted)
        cb.torn_by = kOk;
    if (CanUpdate(cb))
        Reload(cb);
    cb.detail = cause;
}

// Exclusive files in modes 1 to 3 keep their changed blocks until a commit; in mode 3 there are none, and
// once the header is written too the file is consistent.
int FlushExclusive(ixf_control_block& cb)
{
    if (cb.marker_written && !Pool().HasDirty(cb)) {
        if (const int result = WriteHeaderIfDirty(cb))
            return result;
    }
    return FlushWrites(cb);
}

bool IsWrittenThrough(ixf_control_block& cb)
{
    return !cb.header_dirty && !Pool().HasDirty(cb);
}

int CompleteChanges(ixf_control_block& cb)
{
    const bool writesBack = IsShared(cb) || cb.commit_mode == kCommitGuarded;
    int result = cb.torn_by;
    if (result == kOk && writesBack)
        result = WriteBackAll(cb);
    else if (result == kOk && cb.commit_mode != kCommitDeferred)
        result = FlushExclusive(cb);
    if (result == kOk && cb.commit_mode != kCommitDeferred)
        result = FlushGrowth(cb);
    if (result == kOk && cb.marker_written && IsWrittenThrough(cb))
        result = EndRollback(cb);
    if (result != kOk && (writesBack || cb.torn_by != kOk))
        AbandonChanges(cb);
    return result;
}

// Before a write-back, the images of all that it overwrites go to the rollback file, with one flush.
int KeepImagesOfDirty(ixf_control_block& cb)
{
    if (!CanUpdate(cb) || cb.being_made)
        return kOk;
    const std::vector<int32_t> blocks = Pool().DirtyBlocks(cb);
    if (blocks.empty() && !cb.header_dirty)
        return kOk;
    if (const int result = cb.marker_written ? kOk : BeginRollback(cb))
        return result;
    for (const int32_t block : blocks) {
        if (const int result = KeepImage(cb, OffsetOfBlock(block)))
            return result;
    }
    return SyncRollback(cb);
}

} // namespace

int BeginRead(ixf_control_block& cb)
{
    if (cb.read_depth == 0) {
        cb.pending_error = cb.stop_code = kOk;
        // An exclusive opener that knows the change counter has nothing to catch up with.
        if (cb.update_depth == 0 && (IsShared(cb) || cb.change_count == kUnknownChangeCount)) {
            bool marked = false;
            if (const int result = IsShared(cb) ? JoinReaders(cb) : Synchronise(cb, marked))
                return result;
        }
    }
    ++cb.read_depth;
    return kOk;
}

int EndRead(ixf_control_block& cb)
{
    if (cb.read_depth > 0 && --cb.read_depth == 0 && cb.update_depth == 0 && IsShared(cb)) {
        Pool().BracketEnded(cb);
        return FirstFailure(cb.pending_error, SetBracketLock(cb, BracketLock::None));
    }
    return cb.pending_error;
}

int BeginUpdate(ixf_control_block& cb)
{
    if (cb.update_depth == 0) {
        cb.pending_error = cb.stop_code = kOk;
        if (const int result = BecomeWriter(cb)) {
            StopBeingWriter(cb);
            return result;
        }
        cb.change_count = NextChangeCount(cb.change_count);
        cb.header_dirty = true;
    }
    ++cb.update_depth;
    return kOk;
}

int EndUpdate(ixf_control_block& cb)
{
    if (cb.update_depth == 0 || --cb.update_depth > 0)
        return kOk;
    const int completed = CompleteChanges(cb);
    if (cb.read_depth == 0 && IsShared(cb))
        Pool().BracketEnded(cb);
    const int released = StopBeingWriter(cb);
    return FirstFailure(cb.pending_error, FirstFailure(completed, released));
}

int WriteBackAll(ixf_control_block& cb)
{
    if (const int result = KeepImagesOfDirty(cb))
        return result;
    if (const int result = WriteHeaderIfDirty(cb))
        return result;
    if (const int result = Pool().WriteBack(cb))
        return result;
    return FlushWrites(cb);
}

int FlushGrowth(ixf_control_block& cb)
{
    return std::exchange(cb.flush_pending, false) ? FlushWritesOrFail(cb) : kOk;
}

} // namespace kn::recmgr

using namespace kn::recmgr;

// These four leave `result` alone, so that it still tells of the last call inside the bracket.

int ixf_begin_read(ixf_control_block* cb)
{
    return IsOpen(cb) ? BeginRead(*cb) : kNotOpen;
}

int ixf_end_read(ixf_control_block* cb)
{
    return IsOpen(cb) ? EndRead(*cb) : kNotOpen;
}

int ixf_begin_update(ixf_control_block* cb)
{
    return IsOpen(cb) ? BeginUpdate(*cb) : kNotOpen;
}

int ixf_end_update(ixf_control_block* cb)
{
    return IsOpen(cb) ? EndUpdate(*cb) : kNotOpen;
}

int ixf_clear_update_marker(ixf_control_block* cb)
{
    return OnOpenFile(cb, [&] { return ClearUpdateWord(*cb); });
}
