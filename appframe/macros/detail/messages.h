// The fatal messages of the macro layer, numbered as in the message file.
#pragma once

namespace kn::macros {

struct Fatal {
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

// Whether the task, or a task id of 0, records its answers into the current step while the macro status
// alone would not let it.
bool MayRunInBackground(short task);

} // namespace kn::macros
