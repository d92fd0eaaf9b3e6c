// What the rest of record selection asks of the range set in hand on this thread.
#pragma once

namespace kn::select {

// The Range Selection window of the current range set is open.
bool CurrentRangeWindowActive();

} // namespace kn::select
