// Temporary definitions, until record selection is built: no set or list can be made, so no handle is good.

#include "base/abort.h"
#include "select/conditions.h"
#include "select/picker_list.h"
#include "select/ranges.h"

namespace {

[[noreturn]] void NotBuilt()
{
    kn::Fatal("Record selection is not built yet");
}

} // namespace

// clang-format off
short xc_meets_conditions(short, short, short, short, short, short) { NotBuilt(); }

short xr_get_file_num(short) { NotBuilt(); }
short xr_get_rec_num(short) { NotBuilt(); }
short xr_ranges_selected(short) { NotBuilt(); }
short xr_in_ranges(short) { NotBuilt(); }
void xr_reset_ranges(short) { NotBuilt(); }
short xr_get_range(short, xr_range_def*) { NotBuilt(); }
short xr_next_range(short) { NotBuilt(); }
short xr_prev_range(short) { NotBuilt(); }
void xr_position_to_range(short, short) { NotBuilt(); }

short xle_num_groups(short) { NotBuilt(); }
void xle_get_group_def(short, short, xle_group_def*) { NotBuilt(); }
// clang-format on
