// The numbers of the fatal messages of datafile/, whose texts lie in datafile.err beside this file.
#pragma once

namespace kn::datafile {

struct Fault {
    enum : short {
        BadLinkIndex = 3006,
        BadColumnAttachment = 3008, // the file's name and the column's fill in its %s
        BookmarkNotSaved = 3010,
        UnknownFileNumber = 3012,    // the file's number fills in its %s
        FileNotOpened = 3014,        // the file's abbreviation and code fill in its %s
        KeyChangeWithoutFile = 3016, // a key update's group of changes that names no file
        NoScrambler = 3018,          // a secret was to be stored by a program without security
    };
};

// The message of each status from kn::Status::HeaderMissing on. Those with 0 are told as I/O errors.
inline constexpr short kStatusFaults[] = {
    2602, 2604, 0,    2606, 2608, 2610, 2612, 2614, 2616, 2618, // 10000
    2620, 2622, 2624, 2626, 2628, 2630, 2632, 2634, 2636, 2638, // 10010
    2642, 2646, 2644, 2648, 2650, 2654, 2656, 2658, 2660, 2661, // 10020
    2662, 2664, 2666, 2668, 2670, 2672, 2674, 2676, 2680, 3002, // 10030
    3802, 0,    0,    3004,                                     // 10040
};

} // namespace kn::datafile
