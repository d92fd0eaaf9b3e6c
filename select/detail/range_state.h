// What the rest of record selection asks of the range set in hand on this thread.
#pragma once

namespace kn::select {

class RangeSet;

// The Range Selection window of the current range set is open.
bool CurrentRangeWindowActive();
// That set, or null.
RangeSet* ActiveRangeSelection();

} // namespace kn::select
