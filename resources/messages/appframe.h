// The numbers of the fatal messages of appframe/, whose texts lie in appframe.err beside this file (its
// macros and task file have their own).
#pragma once

namespace kn::framework {

struct Fault {
    enum : short {
        NoFeatures = 5702,    // %s: what was asked of the features
        NoComposition = 5704, // %s: what was asked of the composition
    };
};

} // namespace kn::framework
