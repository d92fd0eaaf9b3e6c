// What the formulas ask of the record selection above them: a group scan reads only the records that lie
// in the ranges of a range set and meet a condition set, whose linked records it gives back as the caller
// had them, and a formula typed into an entry window refers to the primary group of its pick list. The calls
// are those of select/ranges.h, select/conditions.h (and the keeping of select/detail/condition_set.h) and
// the pick lists of formula/picker_list.h, which the selection keeps and sets as its library is loaded
// (select/formula_hooks.cpp). Until then no pick list has a group, and a range or condition set, which only
// the selection makes, ends the program with a fatal message (formula/hooks.cpp).
#pragma once

struct xr_range_def;
struct xle_group_def;

namespace kn::formula {

struct SelectionHooks {
    short (*getRange)(short ranges, xr_range_def* range) = nullptr;
    void (*resetRanges)(short ranges) = nullptr;
    short (*nextRange)(short ranges) = nullptr;
    short (*rangesSelected)(short ranges) = nullptr;
    short (*fileOfRanges)(short ranges) = nullptr;
    short (*recordOfRanges)(short ranges) = nullptr;
    short (*inRanges)(short ranges) = nullptr;
    short (*meetsConditions)(short conditions, short file, short record_type, short reserved,
                             short skip_unlinked, short read_related) = nullptr;
    void (*keepLinkedRecords)(short conditions) = nullptr;
    void (*giveBackLinkedRecords)(short conditions) = nullptr;
    short (*pickerGroupCount)(short list) = nullptr;
    void (*pickerGroup)(short list, short group, xle_group_def* definition) = nullptr;
};

extern SelectionHooks selectionHooks;

} // namespace kn::formula
