// The numbers of the fatal messages of select/, whose texts lie in select.err beside this file.
#pragma once

namespace kn::select {

struct Fault {
    enum : short {
        TooManyConditionSets = 802,
        BadConditionSet = 804,
        BadConditionVersion = 806,
        DisplayFieldNotInKey = 2202,
        TooManyLists = 3402,
        NoCustomEntry = 3404,
        BadItemKind = 3406,
        NoGroups = 3408,
        BadFormulaScope = 3410,
        ItemNumberTooLarge = 3412,
        NoPrimaryGroup = 3414,
        BadFormulaChange = 3416,
        NotPrimaryMode = 3418,
        BadList = 3420,
        BadGroup = 3422,
        UnknownExtraField = 3602,
        UnknownLevelField = 4602,
        TooManyRangeSets = 4604,
        BadRangeSet = 4606,
    };
};

} // namespace kn::select
