// The fatal errors of the picker lists, numbered as in "kn.err".
#pragma once

namespace kn::select {

struct PickerFault {
    enum : short {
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
    };
};

} // namespace kn::select
