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
    std::memcpy(cb.found_entry, key.data(), key.size());
    if (IsSwapped(cb))
        KeyRules(cb, index).Reverse({cb.found_entry, key.size()});
    cb.index = index;
    cb.key = cb.found_entry;
    cb.number = number;
}
void ClearFound(ixf_control_block& cb, int index);

} // namespace kn::recmgr
