// The salvage of the indexes whose entries' data do not tell the key that they are filed under (the
// caller's `untold_keys`). A record of such an index in one segment whose key copy was changed would come
// back under the key that it reads, as another's, so the salvage judges each by the run of entries of its
// index in its leaf and in the leaf's siblings. One out of order is left out. One that order cannot tell
// from a neighbour is held back until every other entry is in, and then kept only when the caller's rule
// finds an owner of its key and of none of its rivals'.
//
// The run takes the records in one segment and the segments that a neighbouring segment of their own record
// vouches for. Another segment is judged by its neighbours, as the entries of every index are.
#pragma once

#include "recmgr/detail/node.h"
#include "recmgr/detail/order_runs.h"

#include <optional>
#include <vector>

namespace kn::recmgr {

bool KeyUntoldByData(const ixf_control_block& cb, int index);

// An entry held back, and those that may have taken its place.
struct HeldEntry {
    OwnedEntry entry;
    std::vector<OwnedEntry> rivals;
};

// What order tells of the leaf's records in one segment of those indexes.
class UntoldKeys {
public:
    // The siblings are those that link back to the leaf, or none.
    UntoldKeys(ixf_control_block& target, const Node& leaf, const Node* left, const Node* right);

    // None for an entry that its neighbours alone judge.
    std::optional<Standing> StandingOf(int slot) const { return standing_[size_t(slot)]; }
    HeldEntry Held(int slot) const;

private:
    void JudgeIndex(int index, const Node* left, const Node* right);

    // An entry of a run whose place order cannot tell, and its index.
    struct Uncertain {
        int index;
        OwnedEntry entry;
    };

    ixf_control_block& target_;
    const Node& leaf_;
    std::vector<std::optional<Standing>> standing_; // by slot
    std::vector<int> uncertainAt_;                  // by slot, its place in `uncertain_`, or -1
    std::vector<Uncertain> uncertain_;
};

// Inserts the held entries that the caller's rule keeps, and tells it of those left out that have an owner;
// kDamagedTree when any was left out.
int SettleHeld(ixf_control_block& target, const std::vector<HeldEntry>& held);

} // namespace kn::recmgr
