// The salvage of the indexes whose entries' data do not tell the key that they are filed under (the
// caller's `untold_keys`). A record of such an index in one segment whose key copy was changed would come
// back under the key that it reads, as another's, so the salvage judges each by the run of entries of its
// index in its leaf and in the leaf's siblings. One that lies in every longest chain in order is taken. Any
// other is held back until every other entry is in: then one whose key has no owner is taken too, since it
// goes to no one, and one that order cannot tell from a neighbour is taken when its key has an owner and
// none of its rivals' has. The rest are left out, and the caller's rule hears of them, as of one whose key
// runs on into its data.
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

// An entry held back: out of order, or in some longest chains with its rivals, those that may have taken
// its place, in others. Or one of the two segments of a record whose key copies differ, where order cannot
// tell which of them was changed: the other is its one rival, and `otherwise` is this one under the other's
// key.
struct HeldEntry {
    OwnedEntry entry;
    Standing standing;
    std::vector<OwnedEntry> rivals;
    std::optional<OwnedEntry> otherwise;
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

// Inserts the held entries that the caller's rule lets in, and tells it of those left out; kDamagedTree when
// any was. Of the two segments of a record whose keys differ, both go under the key that has an owner where
// the other has none, and else each under its own.
int SettleHeld(ixf_control_block& target, const std::vector<HeldEntry>& held);

} // namespace kn::recmgr
