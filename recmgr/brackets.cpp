// Brackets order the users of a shared file. A reader holds its own reader byte; the one writer holds the
// writer byte and, before it writes, all reader bytes. Each outermost bracket starts by catching up with
// what the others have changed, and no block is read from the file outside one.
#include "platform/sys/errors.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"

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
    return ReadHeader(cb);
}

// Where nobody else can write, the header is out of date only after a reload that failed.
int Synchronise(ixf_control_block& cb)
{
    if ((!IsShared(cb) || cb.no_other_writers) && cb.change_count != kUnknownChangeCount)
        return kOk;
    const int32_t count = ReadChangeCount(cb);
    if (count == kUnknownChangeCount)
        return kLockFailed;
    return count == cb.change_count || Reload(cb) == kOk ? kOk : kLockFailed;
}

int JoinReaders(ixf_control_block& cb)
{
    if (ixf_wait_writer_free(cb) == kOk && ixf_set_bracket_lock(cb, BracketLock::OwnReaderByte) == kOk &&
        Synchronise(cb) == kOk)
        return kOk;
    ixf_set_bracket_lock(cb, BracketLock::None);
    return kLockFailed;
}

int BecomeWriter(ixf_control_block& cb)
{
    // Holding on to a reader byte would deadlock with a writer that is waiting for it.
    if (ixf_set_bracket_lock(cb, BracketLock::None) != kOk || ixf_take_writer_byte(cb) != kOk ||
        Synchronise(cb) != kOk)
        return kLockFailed;
    cb.marker_written = false;
    if (cb.commit_mode == kCommitGuarded)
        return TestUpdateWord(cb);
    return ixf_set_bracket_lock(cb, BracketLock::AllReaderBytes);
}

int StopBeingWriter(ixf_control_block& cb)
{
    const int result =
        ixf_set_bracket_lock(cb, cb.read_depth > 0 ? BracketLock::OwnReaderByte : BracketLock::None);
    return FirstFailure(result, ixf_release_writer_byte(cb));
}

// The bracket's changes cannot be completed. When none has reached the file, the old state stands;
// otherwise the update word stays set, so that nobody takes the file for sound.
void AbandonChanges(ixf_control_block& cb)
{
    const KeepLastError keep;
    const int32_t cause = cb.detail;
    const bool untouched = !CanUpdate(cb) || (cb.commit_mode == kCommitGuarded && !cb.marker_written);
    if (untouched || cb.marker_written || SetUpdateWord(cb) == kOk)
        cb.torn_by = kOk;
    else
        cb.torn_by = kWriteFailed;
    cb.marker_written = false;
    if (untouched || IsShared(cb))
        Reload(cb);
    cb.detail = cause;
}

int CompleteChanges(ixf_control_block& cb)
{
    const bool writesBack = IsShared(cb) || cb.commit_mode == kCommitGuarded || cb.marker_written;
    int result = cb.torn_by;
    if (result == kOk && writesBack)
        result = WriteBackAll(cb);
    else if (result == kOk && cb.commit_mode != kCommitDeferred)
        result = ixf_sys_flush(cb);
    if (result == kOk && cb.commit_mode != kCommitDeferred)
        result = FlushGrowth(cb);

    if (result == kOk)
        return cb.marker_written ? ClearUpdateWord(cb) : kOk;
    if (writesBack || cb.torn_by != kOk)
        AbandonChanges(cb);
    return result;
}

} // namespace

int BeginRead(ixf_control_block& cb)
{
    if (cb.read_depth == 0) {
        cb.pending_error = cb.stop_code = kOk;
        if (cb.update_depth == 0) {
            if (const int result = IsShared(cb) ? JoinReaders(cb) : Synchronise(cb))
                return result;
        }
    }
    ++cb.read_depth;
    return kOk;
}

int EndRead(ixf_control_block& cb)
{
    if (cb.read_depth > 0 && --cb.read_depth == 0 && cb.update_depth == 0 && IsShared(cb))
        return FirstFailure(cb.pending_error, ixf_set_bracket_lock(cb, BracketLock::None));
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
    const int released = StopBeingWriter(cb);
    return FirstFailure(cb.pending_error, FirstFailure(completed, released));
}

int WriteBackAll(ixf_control_block& cb)
{
    if (const int result = WriteHeaderIfDirty(cb))
        return result;
    if (const int result = Pool().WriteBack(cb))
        return result;
    return ixf_sys_flush(cb);
}

int FlushGrowth(ixf_control_block& cb)
{
    return std::exchange(cb.flush_pending, false) ? ixf_sys_flush_or_fail(cb) : kOk;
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
