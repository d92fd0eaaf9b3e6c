// Record selection's answers to the data-file layer's cursors.

#include "datafile/upcalls.h"

#include "select/conditions.h"
#include "select/ranges.h"

namespace kn::datafile {

bool RecordMeets(short conditions, short file, short recordType, short key, bool flag)
{
    return xc_meets_conditions(conditions, file, recordType, key, flag, flag);
}

bool InRanges(short ranges)
{
    return xr_in_ranges(ranges);
}

bool PutNextRangeStart(short ranges)
{
    xr_position_to_range(ranges, RangeDirection::Forward);
    return xr_next_range(ranges);
}

bool PutPreviousRangeEnd(short ranges)
{
    xr_position_to_range(ranges, RangeDirection::Backward);
    return xr_prev_range(ranges);
}

} // namespace kn::datafile
