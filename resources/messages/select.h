// The numbers of the fatal messages of select/, whose texts lie in select.err beside this file.
#pragma once

namespace kn::select {

struct Fault {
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
