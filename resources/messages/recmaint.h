// The numbers of the fatal messages of recmaint/, whose texts lie in recmaint.err beside this file.
#pragma once

namespace kn::recmaint {

struct Fault {
    enum : short {
        NotCustomRecord = 4902,
        TooManyPages = 5114,
        NoRecordType = 5116,
        NoTransferTask = 5150,
    };
};

} // namespace kn::recmaint
