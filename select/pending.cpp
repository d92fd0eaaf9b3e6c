// Temporary definitions, until record selection is built: no set or list can be made, so no handle is good.

#include "base/abort.h"
#include "select/conditions.h"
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
// clang-format on
