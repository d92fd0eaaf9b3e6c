// The numbers of the fatal messages of formula/, whose texts lie in formula.err beside this file.
#pragma once

namespace kn::formula {

struct Fault {
    enum : short {
        BadHandle = 1704,
        BadLevel = 1708,
        TooManyFormulas = 1710,
        BadValueConversion = 1712,
        BadDataConversion = 1714,
        UnexpectedValidation = 1716,
        BadAttributeConversion = 1718,
        BadFunctionIndex = 1720,
        BadEvaluatorParameter = 1722,
        BadCategoryIndex = 1724,
        RepeatingParameterAdded = 1726,
        BadParameterIndex = 1728,
        BadParameterType = 1730,
        BadArgumentType = 1732,
        NotAnEntryWindow = 1734,
        NoCustomItemFunction = 1736,
        NoSelection = 1738, // %s: what was asked of the record selection
        // Of the record sort.
        SortFile = 5102,
        TooManySorts = 5104,
        BadSortSection = 5106,
        SortNotKept = 5108,
        NoSortCallback = 5110,
        BadSortHandle = 5112,
        BadAccumulation = 9999,
    };
};

} // namespace kn::formula
