// Range sets: the stretches of a key that the user has chosen records from. A set has one level, whose
// ranges cover one or more leading key fields, or several, where level n stands for the key's n-th field
// and a range of one value may hold ranges of the next level that apply under it alone (customers, and the
// jobs of one customer). docs/record-selection.md has the key blocks and how macro steps keep them.
//
// Reading forward: xr_next_range, read at or after the key, read on while xr_in_ranges; again from
// xr_next_range when it is 0. Backward: outside the ranges xr_position_to_range backward, xr_prev_range,
// then read after the key and back by one.
#pragma once

#include "appframe/macros.h"
#include "select/lookup_list.h"

#include <cstdint>
#include <string>
#include <vector>

struct x_value_def;

namespace kn {

inline constexpr short kMaxRangeSets = 15;

struct RangeDirection {
    enum : short { Forward = 1, Backward = 2 };
};

} // namespace kn

struct xr_setup_def {
    short task_id; // also that of the macro step
    short file;
    short record_type;      // 0: that of the first key field
    short key;              // 0: the primary key
    short conditions;       // the condition set of the same printout, or 0
    const char* key_fields; // names, by ","
    const char* levels; // one text a level, by "-": the extra columns of its list, by ","; null is one level
    short other_files[5]; // up to the first 0, in which level fields are also found
};

using xr_ok_fn = void (*)(intptr_t user);
using xr_end_fn = void (*)(intptr_t user);

// How the Range Selection window shows. The set keeps a copy.
struct xr_select_def {
    short lines;
    short width;
    short window;       // it is placed by
    short placement[4]; // the two placements and the two offsets
    short modal;
    short hide_key_columns;
    xl_filter_fn filter;
    intptr_t user_data;
    xr_ok_fn ok;   // a modeless window's confirmed selection
    xr_end_fn end; // and its cancellation
    xl_event_fn event;
};

short xr_init_ranges(const xr_setup_def* setup);
// Records the ranges in the task's macro step when it asks for that, and ends the set.
void xr_term_ranges(short ranges);

short xr_get_file_num(short ranges);
short xr_get_rec_num(short ranges);
short xr_get_num_levels(short ranges);
// The columns of a range: the levels, or with one level the key fields.
short xr_num_levels(short ranges);
short xr_get_level_field(short ranges, short column);
// 1 when the set exists and has any range. A handle that is not open answers 0.
short xr_ranges_selected(short ranges);
// 1 when the set exists and the user confirmed a selection.
short xr_changed_ranges(short ranges);
void xr_set_level(short ranges, short level);

// Not 0 when the file's current record lies within them.
short xr_in_ranges(short ranges);

// Walking the set. These answer 0 after the last range.
void xr_reset_ranges(short ranges);
// The range in hand with its level; moves to the next.
short xr_get_range(short ranges, xr_range_def* range);
// Adds one, with the ranges of the levels above that it needs. They come in key order, deepest first.
// A range of a level that the set does not have is dropped, and answers 0.
short xr_put_range(short ranges, const xr_range_def* range);
// Puts the range's start into the record buffer; without ranges, reads the first record once.
short xr_next_range(short ranges);
// Puts the range's end there, walking backward.
short xr_prev_range(short ranges);
// Makes the walk go on from the current record, in a kn::RangeDirection.
void xr_position_to_range(short ranges, short direction);

// The Range Selection window: the records of the set's record type in key order, marked where they lie in its
// ranges, to change them with. Modal: 1 after OK, 0 after Cancel, which puts the earlier ranges back.
// Modeless: the window, and the answer through the callbacks.
short xr_select_ranges(short ranges, const xr_select_def* selection);
// Closes the level-1 window of the current set.
void xr_cls_window();

// One field of a key block of the current level, by its number in the file (xio_num), not by its place in
// the key; a field that the level lacks is left alone.
void xr_get_field(short ranges, const char* block, short field, x_value_def* value);
void xr_put_field(short ranges, char* block, short field, const x_value_def* value);
// The range as texts, its columns joined by ", ". The buffers need 256 bytes.
void xr_get_alpha_range(short ranges, const xr_range_def* range, char* from, char* to);

namespace kn::select {

// Every range of the set, as xr_get_range hands them out after xr_reset_ranges, with the walk left where it
// was: a report that is reading through its ranges may tell them meanwhile.
std::vector<xr_range_def> RangesOf(short ranges);

// The ranges of the macro step that the set could not put, their level being one that it no longer has, as
// "from to to" in the texts of xr_get_alpha_range. A run without them would choose other records than the
// step did.
std::vector<std::string> StepRangesNotTaken(short ranges);
// Puts a range that a macro step holds, as the set does with those of its own step: one that cannot be put
// is kept among those not taken. False then.
bool PutStepRange(short ranges, const xr_range_def& range);

} // namespace kn::select
