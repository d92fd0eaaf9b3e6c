// Record selection's answers to the data-file layer's cursors, set as this library is loaded.

#include "datafile/internal/hooks.h"

#include "select/conditions.h"
#include "select/ranges.h"

namespace kn::datafile {
namespace {

class Answers final : public SelectionHooks {
    bool RecordMeets(short conditions, short file, short recordType, short key, bool flag) const override
    {
        return xc_meets_conditions(conditions, file, recordType, key, flag, flag);
    }

    bool InRanges(short ranges) const override { return xr_in_ranges(ranges); }

    bool PutNextRangeStart(short ranges) const override
    {
        xr_position_to_range(ranges, RangeDirection::Forward);
        return xr_next_range(ranges);
    }

    bool PutPreviousRangeEnd(short ranges) const override
    {
        xr_position_to_range(ranges, RangeDirection::Backward);
        return xr_prev_range(ranges);
    }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetSelectionHooks(&answers), true);

} // namespace

} // namespace kn::datafile
