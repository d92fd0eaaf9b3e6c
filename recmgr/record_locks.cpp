// A record lock is a record of the lock index. Its key is a length byte, the locked record's index and its
// key; its number is that record's; its data is the owner's user slot. It counts for as long as somebody
// holds that slot's byte, so the locks of a process that has died bind nobody.
#include "recmgr/detail/call.h"
#include "recmgr/detail/records.h"

namespace kn::recmgr {
namespace {

int ReadOwner(ixf_control_block& cb, Cursor& cursor, int& owner)
{
    uint8_t data[sizeof(int16_t)]{};
    ReadSizes sizes;
    const int result = cursor.Read(data, sizes);
    owner = Ordered(Load<int16_t>(data), IsSwapped(cb));
    return result;
}

// The lock on the record that an index stands on.
class RecordLock {
public:
    RecordLock(ixf_control_block& cb, int index) : cb_(cb), name_(NameFor(RecordName::AtCursor(cb, index))) {}

    int Take()
    {
        const int16_t owner = Ordered(static_cast<int16_t>(cb_.user_slot), IsSwapped(cb_));
        if (!name_.CanHold(sizeof owner))
            return kBadArgument;
        const int state = Test();
        if (state != kNotLocked)
            return state == kLockedByUs ? kOk : state;
        return UpdateRecord(cb_, place_, name_, {reinterpret_cast<const uint8_t*>(&owner), sizeof owner},
                            Update::Add);
    }

    // The search's own result when there is no such lock.
    int Release()
    {
        int owner = kNoSlot;
        if (const int result = FindOwner(owner))
            return result;
        return owner == cb_.user_slot ? Remove() : kLockedByOther;
    }

    // Clears a dead owner's lock away, where the opener may.
    int Test()
    {
        int owner = kNoSlot;
        if (const int result = FindOwner(owner))
            return result >= kNotFound ? kNotLocked : result;
        if (owner == cb_.user_slot)
            return kLockedByUs;
        if (IsUserAlive(cb_, owner))
            return kLockedByOther;
        return FirstFailure(CanUpdate(cb_) ? Remove() : kOk, kNotLocked);
    }

private:
    static RecordName NameFor(const RecordName& record)
    {
        uint8_t key[kKeyRoom] = {static_cast<uint8_t>(record.Key().size() + 1),
                                 static_cast<uint8_t>(record.Index())};
        return {kLockIndex, {key, std::ranges::copy(record.Key(), key + 2).out}, record.Number()};
    }

    int FindOwner(int& owner)
    {
        Cursor cursor(cb_, kLockIndex, place_);
        const int result = cursor.Find(name_.Segment(0));
        return result != kOk ? result : ReadOwner(cb_, cursor, owner);
    }

    int Remove() { return DeleteByKey(cb_, place_, name_); }

    ixf_control_block& cb_;
    const RecordName name_;
    ixf_cursor place_ = kUnusedCursor;
};

// Moves on to the next lock that names this opener's slot.
int NextLockOfOwnSlot(ixf_control_block& cb, ixf_cursor& place)
{
    for (;;) {
        Cursor cursor(cb, kLockIndex, place);
        if (const int result = cursor.Next())
            return result;
        if (int owner = kNoSlot; ReadOwner(cb, cursor, owner) == kOk && owner == cb.user_slot)
            return kOk;
    }
}

int Lock(ixf_control_block& cb, int index)
{
    if (!StandsOnRecord(cb.cursors[index], index))
        return kNoCurrentRecord;
    if (!CanUpdate(cb))
        return kReadOnly;
    return InUpdateBracket(cb, [&] {
        if (const int result = Cursor(cb, index).Current())
            return result;
        return RecordLock(cb, index).Take();
    });
}

int Unlock(ixf_control_block& cb, int index)
{
    if (!StandsOnRecord(cb.cursors[index], index))
        return kNoCurrentRecord;
    const int result = InUpdateBracket(cb, [&] { return RecordLock(cb, index).Release(); });
    // A lock that is gone, or another's, must not pin the index for ever.
    if (result >= kNotFound || result == kLockedByOther)
        cb.index_lock[index] = false;
    return result;
}

} // namespace

int HasStaleLocks(ixf_control_block& cb, bool& found)
{
    ixf_cursor place = kUnusedCursor;
    const int result = NextLockOfOwnSlot(cb, place);
    found = result == kOk;
    return result == kNotFound ? kOk : result;
}

int RemoveStaleLocks(ixf_control_block& cb)
{
    bool found = false;
    if (const int result = HasStaleLocks(cb, found); !found)
        return result;
    return InUpdateBracket(cb, [&]() -> int {
        ixf_cursor& place = cb.cursors[kLockIndex];
        int result = kOk;
        while ((result = NextLockOfOwnSlot(cb, place)) == kOk) {
            if (const int deleted = DeleteByKey(cb, place, RecordName::AtCursor(cb, kLockIndex)))
                return deleted == kNotFound ? kDamagedTree : deleted;
        }
        place = kUnusedCursor;
        return result == kNotFound ? kOk : result;
    });
}

} // namespace kn::recmgr

using namespace kn::recmgr;

int ixf_lock_record(ixf_control_block* cb, int index)
{
    return OnIndex(cb, index, [&] {
        const int result = IsShared(*cb) && !cb->index_lock[index] ? Lock(*cb, index) : kOk;
        cb->index_lock[index] = result == kOk;
        return result;
    });
}

int ixf_unlock_record(ixf_control_block* cb, int index)
{
    return OnIndex(cb, index, [&]() -> int {
        if (!IsShared(*cb)) {
            cb->index_lock[index] = false;
            return kOk;
        }
        if (cb->index_lock[index])
            return Unlock(*cb, index);
        const int state = ixf_test_lock(cb, index);
        return state == kNotLocked ? kOk : state;
    });
}

int ixf_test_lock(ixf_control_block* cb, int index)
{
    return OnIndex(cb, index, [&]() -> int {
        if (!StandsOnRecord(cb->cursors[index], index))
            return kNoCurrentRecord;
        if (cb->index_lock[index])
            return kLockedByUs;
        return IsShared(*cb) ? InOwnBracket(*cb, [&] { return RecordLock(*cb, index).Test(); }) : kNotLocked;
    });
}
