// The calls that change records, and the part that record locks play in them.
#include "recmgr/detail/call.h"
#include "recmgr/detail/records.h"

using namespace kn;
using namespace kn::recmgr;

namespace {

// The reserved indexes whose records anybody may delete without holding a lock.
constexpr int kUnlockedIndexes[] = {53, 55, kLockIndex};

// Called only after CanHold has accepted the length and null data with a positive length has been
// refused; the cast to size_t makes no check of its own.
ByteView DataOf(const void* data, int length)
{
    return {static_cast<const uint8_t*>(data), static_cast<size_t>(length)};
}

// Runs `store` with the record's name and data, once they are found valid and the index is free to move.
int WriteCall(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data, int length,
              auto store)
{
    return OnWritableIndex(cb, index, [&] {
        const RecordName name = RecordName::FromCaller(*cb, index, key, number);
        return InUpdateBracket(*cb, [&]() -> int {
            // Null data with length 0 passes as an empty view; null data with length 1 is
            // kBadArgument. The check comes before the lock is released, so a refused call gets no
            // further than this.
            if (!name.CanHold(length) || (!data && length > 0))
                return kBadArgument;
            // Comes before store because Overwrite takes a lock of its own through the same index.
            if (const int result = ReleaseOwnLock(*cb, index))
                return result;
            const int result = store(name, DataOf(data, length));
            // Reached whatever store returned: the record is reported and the length set even
            // after a failure, and the caller still gets store's result.
            ReportRecord(*cb, index, name.Key(), number);
            cb->length = length;
            return result;
        });
    });
}

// The cursor is picked by the name's own index, so name and cursor cannot disagree.
int Apply(ixf_control_block& cb, const RecordName& name, ByteView data, Update update)
{
    return UpdateRecord(cb, cb.cursors[name.Index()], name, data, update);
}

// Moves the index to the record; kNotFound for a near result too.
int FindExactly(ixf_control_block& cb, const RecordName& name)
{
    // Results above kOk mean the search stopped near the record; kOk and the failures below it
    // pass unchanged.
    const int result = Cursor(cb, name.Index()).Find(name.Segment(0));
    return result > kOk ? kNotFound : result;
}

// Replaces the record the index stands on, taking its name from the cursor. ixf_rewrite_current
// relies on a lock its caller already holds, while Overwrite takes one just before coming here.
int RewriteCurrent(ixf_control_block& cb, int index, const void* data, int length)
{
    if (cb.cursors[index].found_index != index)
        return kNotFound;
    // Tested before the deleted flag, so on a shared file a caller without a lock gets
    // kLockRequired even if the record is gone.
    if (IsShared(cb) && !cb.index_lock[index])
        return kLockRequired;
    if (cb.cursors[index].deleted)
        return kNotFound;
    const RecordName name = RecordName::AtCursor(cb, index);
    if (!name.CanHold(length) || (!data && length > 0))
        return kBadArgument;
    ReportRecord(cb, index, name.Key(), name.Number());
    cb.length = length;
    return Apply(cb, name, DataOf(data, length), Update::Replace);
}

// On a shared file, a record is replaced under its lock.
int Overwrite(ixf_control_block& cb, const RecordName& name, ByteView data, Update update)
{
    if (!IsShared(cb))
        return Apply(cb, name, data, update);
    // The search moves the index onto the record; ixf_lock_record and RewriteCurrent are then told
    // only the index.
    const int found = FindExactly(cb, name);
    // With no record there is nothing to lock: ixf_write adds it here, while ixf_replace falls
    // through and returns kNotFound.
    if (found == kNotFound && update == Update::AddOrReplace)
        return Apply(cb, name, data, Update::Add);
    if (found != kOk)
        return found;
    if (const int result = ixf_lock_record(&cb, name.Index()))
        return result;
    const int result = RewriteCurrent(cb, name.Index(), data.data(), static_cast<int>(data.size()));
    // The unlock runs even when the rewrite failed, so the lock taken above does not outlive the
    // call.
    return FirstFailure(result, ixf_unlock_record(&cb, name.Index()));
}

int AddUnique(ixf_control_block& cb, const RecordName& name, ByteView data)
{
    // The number is left out of the search, and landing on a greater number counts as much as an
    // exact hit, so a key already stored under another number is a duplicate.
    const int found = Cursor(cb, name.Index()).Find({name.Index(), name.Key()});
    if (found == kOk || found == kGreaterNumber)
        return kDuplicate;
    // Results below kNotFound are failures and go back to the caller; the rest mean that the key
    // is free.
    return found < kNotFound ? found : Apply(cb, name, data, Update::Add);
}

int Delete(ixf_control_block& cb, const RecordName& name)
{
    ReportRecord(cb, name.Index(), name.Key(), name.Number());
    return DeleteByKey(cb, cb.cursors[name.Index()], name);
}

int DeleteUnlessLocked(ixf_control_block& cb, const RecordName& name)
{
    if (const int result = ReleaseOwnLock(cb, name.Index()))
        return result;
    if (IsShared(cb)) {
        // ixf_test_lock is given only the index, so the index must first be moved to the record.
        // An unshared file skips both the search and the test.
        if (const int result = FindExactly(cb, name))
            return result;
        if (ixf_test_lock(&cb, name.Index()) == kLockedByOther)
            return kLockedByOther;
    }
    return Delete(cb, name);
}

} // namespace

int ixf_add(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data, int length)
{
    return WriteCall(cb, index, key, number, data, length, [&](const RecordName& name, ByteView bytes) {
        return Apply(*cb, name, bytes, Update::Add);
    });
}

int ixf_add_unique(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data,
                   int length)
{
    return WriteCall(cb, index, key, number, data, length,
                     [&](const RecordName& name, ByteView bytes) { return AddUnique(*cb, name, bytes); });
}

int ixf_replace(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data,
                int length)
{
    return WriteCall(cb, index, key, number, data, length, [&](const RecordName& name, ByteView bytes) {
        return Overwrite(*cb, name, bytes, Update::Replace);
    });
}

int ixf_write(ixf_control_block* cb, int index, const void* key, int32_t number, const void* data, int length)
{
    return WriteCall(cb, index, key, number, data, length, [&](const RecordName& name, ByteView bytes) {
        return Overwrite(*cb, name, bytes, Update::AddOrReplace);
    });
}

int ixf_rewrite_current(ixf_control_block* cb, int index, const void* data, int length)
{
    return OnWritableIndex(cb, index, [&] {
        return InUpdateBracket(*cb, [&] { return RewriteCurrent(*cb, index, data, length); });
    });
}

int ixf_delete(ixf_control_block* cb, int index, const void* key, int32_t number)
{
    return OnWritableIndex(cb, index, [&]() -> int {
        const RecordName name = RecordName::FromCaller(*cb, index, key, number);
        // A failed start is told as kLockFailed whatever its cause, and EndUpdate is then not
        // called.
        if (BeginUpdate(*cb) != kOk)
            return kLockFailed;
        const int result = DeleteUnlessLocked(*cb, name);
        // EndUpdate runs whether or not the delete worked, and its result goes to FirstFailure
        // ahead of the delete's.
        return FirstFailure(EndUpdate(*cb), result);
    });
}

int ixf_delete_current(ixf_control_block* cb, int index)
{
    return OnWritableIndex(cb, index, [&]() -> int {
        // Without a lock on a shared file, index 53 goes on to the next check, while an index
        // outside the list gets kLockRequired.
        if (IsShared(*cb) && !cb->index_lock[index] && std::ranges::count(kUnlockedIndexes, index) == 0)
            return kLockRequired;
        if (!StandsOnRecord(cb->cursors[index], index))
            return kNotFound;
        return InUpdateBracket(*cb, [&] {
            if (const int result = ReleaseOwnLock(*cb, index))
                return result;
            // No search is made: the name is read off the cursor, which must still stand on the
            // record checked above.
            return Delete(*cb, RecordName::AtCursor(*cb, index));
        });
    });
}
