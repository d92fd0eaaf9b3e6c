// The numbers of the fatal messages of print/, whose texts lie in print.err beside this file.
#pragma once

namespace kn::print {

struct Fault {
    enum : short {
        NoPrintFunction = 1902,
        NoMessageFunction = 1904, // for the events of its own panel
        TooManyJobs = 4202,
        NoSuchJob = 4204,
        ThreadNotRegistered = 4206,
        BadLineAdvance = 4208,
    };
};

} // namespace kn::print
