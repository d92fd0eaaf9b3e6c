// The numbers of the fatal messages of appframe/taskfile/, whose texts lie in taskfile.err beside this file.
#pragma once

namespace kn::taskfile {

struct Fault {
    enum : short {
        DamagedTaskFile = 5306,
    };
};

} // namespace kn::taskfile
