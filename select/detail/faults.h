// The fatal messages of record selection.
#pragma once

namespace kn::select {

struct SelectionFault {
    enum : short {
        TooManyConditionSets = 802,
        BadConditionSet = 804,
        BadConditionVersion = 806,
        DisplayFieldNotInKey = 2202,
        UnknownExtraField = 3602,
        UnknownLevelField = 4602,
        TooManyRangeSets = 4604,
        BadRangeSet = 4606,
    };
};

} // namespace kn::select
