// Which entries of a run lie in order with the others. One whose key copy was changed breaks the order of the
// run it lies in: the longest chains of entries that run in order leave it out. Where it moved past one
// neighbour only, or to the end of the run, a chain may take either of the two, and order alone does not
// tell which of them was changed.
#pragma once

#include <functional>
#include <vector>

namespace kn::recmgr {

enum class Standing {
    InOrder,    // in every longest chain
    OutOfOrder, // in none
    Either,     // in some
};

// The standing of each of `count` entries, given whether one lies before another in the order they must keep.
std::vector<Standing> JudgeRun(int count, const std::function<bool(int before, int after)>& precedes);

} // namespace kn::recmgr
