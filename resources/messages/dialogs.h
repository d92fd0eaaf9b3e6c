// The numbers of the fatal messages of dialogs/, whose texts lie in dialogs.err beside this file.
#pragma once

namespace kn::dialogs {

struct Fault {
    enum : short {
        NoSuchFileCode = 2702, // a mask or a code outside the codes of the data file's type
        BadMergeFileIndex = 2704,
        NoFileTypeName = 2706, // %s: the type of data file
        NoFileCheck = 2708,    // %s: what was asked of the file check
    };
};

} // namespace kn::dialogs
