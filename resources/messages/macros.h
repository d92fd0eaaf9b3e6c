// The numbers of the fatal messages of appframe/macros/, whose texts lie in macros.err beside this file.
#pragma once

namespace kn::macros {

struct Fault {
    enum : short {
        NoFileEntry = 4402,
        NoRange = 4404,
        NoCondition = 4406,
        BadPrinterIndex = 4408,
        NoOptionBlock = 4410,
        NoOption = 4412,
        BlockTooLong = 4414,
        StepOfOtherApplication = 4416,
        NoSuchStep = 4418,
        ShortRead = 4420,
        StepTooLong = 4422,
        CannotChain = 4424,
        OptionMismatch = 4426,
        BadFileHandle = 4428,
        ShortWrite = 2108,
    };
};

} // namespace kn::macros
