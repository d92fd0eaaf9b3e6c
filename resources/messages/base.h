// The numbers of the fatal messages of base/, whose texts lie in base.err beside this file.
#pragma once

namespace kn::base {

struct Fault {
    enum : short {
        NoSuchKeyPart = 3202,
        NoSuchAccountSection = 3204,
        KeyHasNoSections = 3206,
        NoTemporaryName = 3702,
        CannotAllocate = 3802,
        CannotResize = 3806,
        EmptyBlock = 3808,
        BadAbbreviation = 3902,
        BadSemaphore = 3904,
        BadLibrary = 3906,
        TooManyLibraries = 3908,
        BadAttributeType = 3910,
        BadFieldObject = 3912,
    };
};

} // namespace kn::base
