// The table of range sets, and the calls that reach a set through its handle. Each thread has its own
// current set: a preview's worker reads ranges while the primary thread runs a lookup.

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "resources/messages/select.h"
#include "select/detail/range_set.h"
#include "select/detail/range_state.h"
#include "select/ranges.h"

using namespace kn;
using namespace kn::select;

namespace {

// 0 stands for no set. xr_init_ranges and each call that goes through Checked below set it, and
// xr_term_ranges puts it back to 0.
thread_local short current = 0;

HandleTable<RangeSet>& Sets()
{
    // Never destroyed: a set that is still open at exit must not call into what has ended before it.
    static auto* sets = new HandleTable<RangeSet>(kMaxRangeSets, Fault::BadRangeSet);
    return *sets;
}

// Makes it the current set.
RangeSet& Checked(short handle)
{
    RangeSet& set = Sets().Checked(handle);
    // Assigned after the lookup, so that current takes a handle only once the table has resolved
    // it. A later xr_cls_window on this thread then acts on this set.
    current = handle;
    return set;
}

} // namespace

bool kn::select::CurrentRangeWindowActive()
{
    // Find instead of Checked, since there may be no current set: a null answer simply reads as no
    // active window.
    const RangeSet* set = Sets().Find(current);
    return set && set->WindowActive();
}

RangeSet* kn::select::ActiveRangeSelection()
{
    RangeSet* set = Sets().Find(current);
    return set && set->WindowActive() ? set : nullptr;
}

short xr_select_ranges(short ranges, const xr_select_def* selection)
{
    // The selection is dereferenced here, so it must not be null; the same holds for the setup and
    // for the ranges passed by pointer below.
    return Checked(ranges).Select(*selection);
}

void xr_cls_window()
{
    if (RangeSet* set = Sets().Find(current))
        set->CloseLevelOneWindow();
}

std::vector<std::string> kn::select::StepRangesNotTaken(short ranges)
{
    return Checked(ranges).NotTaken();
}

bool kn::select::PutStepRange(short ranges, const xr_range_def& range)
{
    return Checked(ranges).PutFromStep(range);
}

short xr_init_ranges(const xr_setup_def* setup)
{
    // The number is needed before the set exists, because the constructor is given it. 0 means
    // that all kMaxRangeSets places are taken.
    const short handle = Sets().NextFree();
    if (handle == 0)
        Fatal(Fault::TooManyRangeSets);
    // Already names the new handle while the constructor runs, although the table has the set only
    // after Add.
    current = handle;
    return Sets().Add(std::make_unique<RangeSet>(handle, *setup));
}

void xr_term_ranges(short ranges)
{
    // The ranges must be stored before Remove, which ends the set. Checked has just made this set
    // current, so current is cleared last; otherwise it would go on naming a handle that is no
    // longer open.
    Checked(ranges).StoreInStep();
    Sets().Remove(ranges);
    current = 0;
}

short xr_get_file_num(short ranges)
{
    return Checked(ranges).File();
}

short xr_get_rec_num(short ranges)
{
    return Checked(ranges).RecordType();
}

short xr_get_num_levels(short ranges)
{
    return Checked(ranges).LevelCount();
}

short xr_num_levels(short ranges)
{
    return Checked(ranges).Columns();
}

short xr_get_level_field(short ranges, short column)
{
    return Checked(ranges).ColumnField(column);
}

short xr_ranges_selected(short ranges)
{
    // Asking through Find leaves the current set as it was, and a closed handle gives 0.
    const RangeSet* set = Sets().Find(ranges);
    return set && set->HasRanges();
}

short xr_changed_ranges(short ranges)
{
    const RangeSet* set = Sets().Find(ranges);
    return set && set->Changed();
}

void xr_set_level(short ranges, short level)
{
    // With three levels, 0 becomes 1 and 5 becomes 3. std::clamp needs LevelCount to be at least
    // 1. An unknown handle is ignored, and current does not change.
    if (RangeSet* set = Sets().Find(ranges))
        set->SetLevel(std::clamp<short>(level, 1, set->LevelCount()));
}

short xr_in_ranges(short ranges)
{
    return Checked(ranges).InRanges();
}

void xr_reset_ranges(short ranges)
{
    Checked(ranges).Reset();
}

short xr_get_range(short ranges, xr_range_def* range)
{
    return Checked(ranges).GetRange(*range);
}

short xr_put_range(short ranges, const xr_range_def* range)
{
    return Checked(ranges).PutRange(*range);
}

std::vector<xr_range_def> kn::select::RangesOf(short ranges)
{
    return Checked(ranges).Ranges();
}

short xr_next_range(short ranges)
{
    return Checked(ranges).NextRange();
}

short xr_prev_range(short ranges)
{
    return Checked(ranges).PreviousRange();
}

void xr_position_to_range(short ranges, short direction)
{
    Checked(ranges).PositionTo(direction);
}

void xr_get_field(short ranges, const char* block, short field, x_value_def* value)
{
    Checked(ranges).GetField(reinterpret_cast<const uint8_t*>(block), field, *value);
}

void xr_put_field(short ranges, char* block, short field, const x_value_def* value)
{
    Checked(ranges).PutField(reinterpret_cast<uint8_t*>(block), field, *value);
}

void xr_get_alpha_range(short ranges, const xr_range_def* range, char* from, char* to)
{
    Checked(ranges).AlphaRange(*range, from, to);
}
