/*
 * Coordinates the users of a shared file through locks on single bytes. A user's slot number
 * selects both the byte that shows it is alive and its reader byte. The control block records what
 * is held, so asking again for a lock already held does nothing, and an opener that does not share
 * the file takes no bracket or writer lock.
 */
#include "recmgr/detail/lock_bytes.h"

#include "platform/sys/files.h"
#include "recmgr/detail/results.h"

#include <utility>

namespace kn::recmgr {
namespace {

bool OnReaderBytes(const ixf_control_block& cb, BracketLock which,
                   bool (*operation)(HANDLE, int64_t, int64_t))
{
    switch (which) {
    case BracketLock::OwnReaderByte: return operation(cb.handle, kFirstReaderByte + cb.user_slot, 1);
    case BracketLock::AllReaderBytes: return operation(cb.handle, kFirstReaderByte, kUserSlots);
    default: return true;
    }
}

} // namespace

bool TryUserSlot(ixf_control_block& cb, int slot)
{
    const KeepLastError keep;
    if (!LockFile(cb.handle, kFirstSlotByte + slot, 1))
        return false;
    cb.user_slot = slot;
    return true;
}

int ReleaseUserSlot(ixf_control_block& cb)
{
    // The slot is forgotten even if the unlock then fails.
    const int slot = std::exchange(cb.user_slot, kNoSlot);
    return slot == kNoSlot || UnlockFile(cb.handle, kFirstSlotByte + slot, 1) ? kOk : kLockFailed;
}

bool IsUserAlive(const ixf_control_block& cb, int slot)
{
    return slot >= 0 && slot < kUserSlots && IsFileLocked(cb.handle, kFirstSlotByte + slot, 1);
}

int SetBracketLock(ixf_control_block& cb, BracketLock wanted)
{
    if (!IsShared(cb) || cb.bracket_lock == wanted)
        return kOk;
    // The old bytes are released before the wait for the new ones, so for a moment neither is
    // held. If the wait fails, the opener is left with no bracket lock.
    if (!OnReaderBytes(cb, cb.bracket_lock, UnlockFile))
        return kLockFailed;
    const bool locked = OnReaderBytes(cb, wanted, LockFileWait);
    cb.bracket_lock = locked ? wanted : BracketLock::None;
    return locked ? kOk : kLockFailed;
}

int TakeWriterByte(ixf_control_block& cb)
{
    if (!IsShared(cb) || cb.writer_lock)
        return kOk;
    cb.writer_lock = LockFileWait(cb.handle, kWriterByte, 1);
    return cb.writer_lock ? kOk : kLockFailed;
}

int ReleaseWriterByte(ixf_control_block& cb)
{
    if (cb.writer_lock && !UnlockFile(cb.handle, kWriterByte, 1))
        return kLockFailed;
    cb.writer_lock = false;
    return kOk;
}

int WaitWriterFree(ixf_control_block& cb)
{
    if (!IsFileLocked(cb.handle, kWriterByte, 1))
        return kOk;
    // Waits by taking the byte and giving it straight back.
    if (const int result = TakeWriterByte(cb))
        return result;
    return ReleaseWriterByte(cb);
}

} // namespace kn::recmgr
