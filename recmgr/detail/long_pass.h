// What the check, the repair and the recovery have in common.
#pragma once

#include "recmgr/detail/tree.h"

namespace kn::recmgr {

// Tells the caller of each block taken up.
class Progress {
public:
    Progress(ixf_progress_fn callback, intptr_t data) : callback_(callback), data_(data) {}

    // The code with which the caller wants the work to stop, or kOk.
    int Report(ixf_control_block& cb)
    {
        if (callback_)
            callback_(&cb, count_++, data_);
        return cb.stop_code;
    }

private:
    ixf_progress_fn callback_;
    intptr_t data_;
    int32_t count_ = 0;
};

// The order that the leaf entries of a tree must keep.
class EntrySequence {
public:
    // Whether the entry is the next segment of the last one's record, or starts a later record after it.
    bool Admits(ixf_control_block& cb, Entry entry) const;
    bool Repeats(Entry entry) const
    {
        return last_ && std::ranges::equal(entry.Bytes(), last_->View().Bytes());
    }
    bool InsideRecord() const { return last_ && !last_->View().EndsRecord(); }
    // Whether it has the index, key and number of the last one.
    bool OfSameRecord(ixf_control_block& cb, Entry entry) const
    {
        return last_ && SameRecord(cb, *last_, entry);
    }
    static bool SameRecord(ixf_control_block& cb, const OwnedEntry& one, Entry other);
    void Accept(Entry entry) { last_.emplace(entry); }

private:
    std::optional<OwnedEntry> last_;
};

// Negative, 0 or positive as `a` lies before, with or after `b`, by the file's key rules.
int Order(ixf_control_block& cb, Entry a, Entry b);
// Whether the two are segments of one record: of one index, key and number.
bool SameRecord(ixf_control_block& cb, Entry a, Entry b);

// The key types of a file's user indexes, as a table.
std::vector<ixf_key_spec> KeyTypesOf(const ixf_header& header);

// Of a file that is made from another.
inline int ByteOrderTypeAfter(const ixf_header& source)
{
    return IsSwapped(source) ? kMachineOrder : kLeastSignificantFirst;
}

} // namespace kn::recmgr
