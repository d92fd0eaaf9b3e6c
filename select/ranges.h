// Range sets: the stretches of a key that the user has chosen records from.
#pragma once

namespace kn {

struct RangeDirection {
    enum : short { Forward = 1, Backward = 2 };
};

} // namespace kn

struct xr_range_def {
    char from[100];
    char to[100];
    short level; // from 1
};

short xr_get_file_num(short ranges);
short xr_get_rec_num(short ranges);
// 1 when the set has any range.
short xr_ranges_selected(short ranges);
// Not 0 when the file's current record lies within them.
short xr_in_ranges(short ranges);

// Walking the set. Both steps answer 0 after the last range.
void xr_reset_ranges(short ranges);
short xr_get_range(short ranges, xr_range_def* range);
// Puts the range's start into the record buffer.
short xr_next_range(short ranges);
// Puts the range's end there, walking backward.
short xr_prev_range(short ranges);
// Makes the walk go on from the current record, in a kn::RangeDirection.
void xr_position_to_range(short ranges, short direction);
