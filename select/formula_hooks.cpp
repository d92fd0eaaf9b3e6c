// The selection's answers to what the formulas ask of it (formula/internal/hooks.h), set as the library is
// loaded.

#include "formula/internal/hooks.h"
#include "formula/picker_list.h"
#include "select/conditions.h"
#include "select/detail/condition_set.h"
#include "select/ranges.h"

namespace {

[[maybe_unused]] const bool kHooksSet = [] {
    kn::formula::selectionHooks = {
        .getRange = xr_get_range,
        .resetRanges = xr_reset_ranges,
        .nextRange = xr_next_range,
        .rangesSelected = xr_ranges_selected,
        .fileOfRanges = xr_get_file_num,
        .recordOfRanges = xr_get_rec_num,
        .inRanges = xr_in_ranges,
        .meetsConditions = xc_meets_conditions,
        .keepLinkedRecords = kn::select::KeepLinkedRecords,
        .giveBackLinkedRecords = kn::select::GiveBackLinkedRecords,
        .pickerGroupCount = xle_num_groups,
        .pickerGroup = xle_get_group_def,
    };
    return true;
}();

} // namespace
