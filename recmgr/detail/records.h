// Storing and deleting whole records, inside an update bracket and regardless of record locks.
#pragma once

#include "recmgr/detail/cursor.h"

namespace kn::recmgr {

// The index, key and number that name a record. It owns the key, which so may come from anywhere, also from
// the control block or the caller's buffer.
class RecordName {
public:
    RecordName(int index, ByteView key, int32_t number);
    static RecordName FromCaller(ixf_control_block& cb, int index, const void* key, int32_t number);
    static RecordName AtCursor(ixf_control_block& cb, int index);

    int Index() const { return index_; }
    ByteView Key() const { return {key_, keyLength_}; }
    int32_t Number() const { return number_; }
    SortKey Segment(int segment) const { return {index_, Key(), number_, segment}; }

    // Whether a record of this name can hold that much data.
    bool CanHold(int length) const;

private:
    int index_;
    int32_t number_;
    size_t keyLength_;
    uint8_t key_[kKeyRoom];
};

enum class Update { Add, Replace, AddOrReplace };

// Both leave the cursor on the record; when there is none to work on, on the one that follows.
int UpdateRecord(ixf_control_block& cb, ixf_cursor& place, const RecordName& name, ByteView data,
                 Update update);
int DeleteByKey(ixf_control_block& cb, ixf_cursor& place, const RecordName& name);

// Sets the control block's `key` and `number` for the caller.
inline void ReportRecord(ixf_control_block& cb, int index, ByteView key, int32_t number)
{
    CopyShort(cb.found_entry, key.data(), key.size());
    if (IsSwapped(cb))
        KeyRules(cb, index).Reverse({cb.found_entry, key.size()});
    cb.index = index;
    cb.key = cb.found_entry;
    cb.number = number;
}

void ClearFound(ixf_control_block& cb, int index);

// Takes that step as one through the cursor takes it: the index stands on the record, whose key and number
// are reported, and whose data are answered as the leaf holds them, as much as a buffer of `room` bytes
// takes. Written out where it is taken.
[[gnu::always_inline]] inline ByteView TakeNextInLeafInPlace(ixf_control_block& cb, int index,
                                                             const NextInLeaf& next, size_t room)
{
    ixf_cursor& place = cb.cursors[index];
    StandOn(place, next);
    const ByteView body = next.Here().Body();
    ReportRecord(cb, index, body.first(next.keyLength), place.number);
    const ByteView data = body.subspan(next.keyLength);
    if (room == 0) {
        // A read of no data tells the length of the entry's.
        cb.length = static_cast<int32_t>(data.size());
        cb.record_size = 0;
        return {};
    }
    const size_t fitting = std::min(data.size(), room);
    cb.length = static_cast<int32_t>(fitting);
    cb.record_size = static_cast<int32_t>(data.size());
    return data.first(fitting);
}

// The same, with the data read into the buffer.
[[gnu::always_inline]] inline void TakeNextInLeaf(ixf_control_block& cb, int index, const NextInLeaf& next,
                                                  std::span<uint8_t> buffer)
{
    if (const ByteView data = TakeNextInLeafInPlace(cb, index, next, buffer.size()); !data.empty())
        std::memcpy(buffer.data(), data.data(), data.size());
}

} // namespace kn::recmgr
