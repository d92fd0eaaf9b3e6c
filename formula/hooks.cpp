#include "formula/internal/hooks.h"

#include "base/errors.h"
#include "resources/messages/formula.h"

namespace kn::formula {
namespace {

// Range and condition sets are made by the selection alone, so a program without it has none to ask about.
[[noreturn]] void NoSelection()
{
    Fatal(Fault::NoSelection, "A range or condition set");
}

} // namespace

constinit SelectionHooks selectionHooks = {
    .getRange = [](short, xr_range_def*) -> short { NoSelection(); },
    .resetRanges = [](short) { NoSelection(); },
    .nextRange = [](short) -> short { NoSelection(); },
    .rangesSelected = [](short) -> short { NoSelection(); },
    .fileOfRanges = [](short) -> short { NoSelection(); },
    .recordOfRanges = [](short) -> short { NoSelection(); },
    .inRanges = [](short) -> short { NoSelection(); },
    .meetsConditions = [](short, short, short, short, short, short) -> short { NoSelection(); },
    .keepLinkedRecords = [](short) { NoSelection(); },
    .giveBackLinkedRecords = [](short) { NoSelection(); },
    // Nor are there pick lists: each list has no group.
    .pickerGroupCount = [](short) -> short { return 0; },
    .pickerGroup = [](short, short, xle_group_def*) { Fatal(Fault::NoSelection, "A pick list"); },
};

} // namespace kn::formula
