/*
 * Puts the record manager's calls into the terms of this layer: result codes become statuses, and
 * creating, closing, reading ahead and keeping a place become single operations that clean up
 * after themselves. The functions that search treat a missing record as a position between its
 * neighbours, so that a scan can go on from there.
 */
#include "datafile/detail/engine.h"

#include "base/errors.h"

using namespace kn;
using namespace kn::datafile;
using namespace kn::recmgr;

short knio_map_engine_status(int result)
{
    switch (result) {
    case kOk:
    case kLockedByUs:
    case kNotLocked: return Status::Ok;
    case kGreaterNumber:
    case kGreaterKey:
    case kNotFound:
    case kNoCurrentRecord: return Status::NotFound;
    case kLockFailed:
    case kLockedByOther:
    case kNoFreeSlot: return Status::InUse;
    case kBadHeader:
    case kShortRead:
    case kSegmentsOutOfSequence:
    case kEntriesMoved:
    case kDamagedTree:
    case kUpdateInterrupted: return Status::Corrupt;
    // A write fails for want of room, unless the system tells that the medium takes none.
    case kWriteFailed:
        return x_io_status() == IoStatus::WriteProtected ? +Status::WriteProtected : +Status::NoRoom;
    case kFileExists: return Status::FileExists;
    case kReadOnly: return Status::OpenedReadOnly;
    case kBadArgument:
    case kNotOpen: return Status::NotAvailable;
    case kTransferFailed: return LastErrorStatus();
    default: return Status::IoError;
    }
}

short knio_lock_with_retry(knio_file_block* block, int index)
{
    return RetryWhileInUse(*block, [&] { return StatusOf(ixf_lock_record(block->engine.get(), index)); });
}

namespace kn::datafile {

short LastErrorStatus()
{
    // The caller already knows that something failed, so an Ok from the system is turned into a
    // failure too.
    const short status = x_io_status();
    return status == Status::Ok || status == Status::IoError ? +Status::IoFailure : status;
}

short StatusOfFileCall(int result)
{
    return result == kFailed ? LastErrorStatus() : StatusOf(result);
}

short CreateEngine(ixf_control_block* cb, const char* path, int lastIndex, const char* like)
{
    if (const short status = StatusOfFileCall(ixf_create(cb, path, kExclusive, kMachineOrder, nullptr, like)))
        return status;
    int result = ixf_set_commit_mode(cb, kCommitDeferred);
    // Indexes above lastIndex are passed over until the attachment index, which gets its tree in
    // any case. The first failure ends the loop.
    for (int index = kDictionaryIndex; index <= kAttachmentIndex && result == kOk; ++index)
        if (index <= lastIndex || index == kAttachmentIndex)
            result = ixf_add_index(cb, index, index);
    // The status is taken before the cleanup, whose own system calls could replace the last error.
    // The handle is then closed before the file is deleted.
    const short status = StatusOfFileCall(result);
    if (status != Status::Ok) {
        AbandonEngine(cb);
        ixf_delete_file(path);
    }
    return status;
}

short CloseEngine(ixf_control_block* cb)
{
    short status = Status::Ok;
    // Each open update level is ended, even after one has failed, and the first failure is what
    // the caller gets. The depth is copied beforehand, so the count does not depend on what ending
    // an update does to it.
    for (int depth = cb->update_depth; depth > 0; --depth)
        status = FirstFailure(status, EndUpdate(cb));
    const short closed = StatusOfFileCall(ixf_close(cb));
    if (closed != Status::Ok)
        AbandonEngine(cb);
    return FirstFailure(status, closed);
}

void AbandonEngine(ixf_control_block* cb)
{
    // The buffers go first, so that closing the handle finds nothing left to write.
    ixf_drop_file_buffers(cb);
    if (IsExclusive(cb))
        ixf_close_exclusive_handle(cb);
    else
        ixf_close_shared_handle(cb);
}

ReadAhead::ReadAhead(knio_file_block& block, int buffers)
{
    // A request to skip read-ahead holds for one scope: the exchange clears it here. A scope with
    // kOff does not use it up. cb_ is set only when read-ahead was really switched on, so the
    // destructor ends only what this object began.
    if (buffers != kOff && !std::exchange(block.skipReadAhead, false) &&
        ixf_read_ahead_on(block.engine.get(), buffers) == kOk)
        cb_ = block.engine.get();
}

ReadAhead::~ReadAhead()
{
    if (cb_)
        ixf_read_ahead_off(cb_);
}

// The cursor is copied before Holds is called, which needs the copied key and number; this relies
// on place_ being declared ahead of locked_.
KeptPlace::KeptPlace(ixf_control_block* cb, int index)
    : cb_(cb), index_(index), place_(cb->cursors[index]),
      locked_(Holds(cb, index, place_.KeyText(), place_.number))
{}

KeptPlace::~KeptPlace()
{
    // A cursor whose found_index lies below the index stood before its first entry, and one above
    // stood past its last. For index 3 with found_index 2, going to the first entry and one step
    // back restores that.
    if (place_.found_index < index_) {
        ixf_first(cb_, index_, nullptr, 0);
        ixf_prev(cb_, index_, nullptr, 0);
    } else if (place_.found_index > index_) {
        ixf_last(cb_, index_, nullptr, 0);
        ixf_next(cb_, index_, nullptr, 0);
    } else if (place_.found_index == index_) {
        const int found = ixf_find(cb_, index_, place_.key, place_.number, nullptr, 0);
        if (found == kOk && locked_)
            ixf_lock_record(cb_, index_);
        else if (found > 0) // it is gone: the index stands where it was, and a step either way skips nothing
            ixf_stand_between(cb_, index_, place_.key, place_.number);
    }
}

short ExpandStored(const knio_file_block& block, std::span<uint8_t> record)
{
    // The stored length is capped at the size of the record, so an entry of 300 bytes gives only
    // its first 200 to a record of 200.
    const size_t length = std::min<size_t>(block.engine->length, record.size());
    return knio_expand_record(ByteView(block.stored).first(length), record);
}

bool StandsOn(const ixf_control_block* cb, int index, std::string_view key, int32_t number)
{
    const ixf_cursor& cursor = cb->cursors[index];
    return cursor.found_index == index && !cursor.deleted && cursor.number == number &&
           cursor.KeyText() == key;
}

bool Holds(ixf_control_block* cb, int index, std::string_view key, int32_t number)
{
    // The comparison in memory comes first, so the engine is asked about lock and record only when
    // the cursor matches.
    return StandsOn(cb, index, key, number) && ixf_test_lock(cb, index) == kLockedByUs &&
           ixf_read_current(cb, index, nullptr, 0) == kOk;
}

short FindOrStandAtPlace(ixf_control_block* cb, int index, const std::string& key, int32_t number)
{
    const int found = ixf_find(cb, index, key.c_str(), number, nullptr, 0);
    // All three results reach the caller as NotFound, with the index placed for stepping. After
    // other failures the index is not repositioned here.
    if (found == kGreaterKey || found == kGreaterNumber || found == kNotFound)
        ixf_stand_between(cb, index, key.c_str(), number);
    return StatusOf(found);
}

short DeleteEntry(ixf_control_block* cb, int index, const std::string& key, int32_t number)
{
    // The flag is set for this one delete and cleared whatever the result, so that later deletes
    // through the same control block do not inherit it.
    cb->reclaim_on_delete = 1;
    const int result = ixf_delete(cb, index, key.c_str(), number);
    cb->reclaim_on_delete = 0;
    return StatusOf(result);
}

} // namespace kn::datafile
