// The calling thread's last file error, as a message or as a status.
#pragma once

#include <string>

// Shows the error with the caller's text, and gives the box's answer. A background process logs it,
// marks its task unsuccessful and gives 0.
short x_io_error(const char* text);
void x_io_abort(short task, const char* text);
// A kn::IoStatus.
short x_io_status();

namespace kn {

// x_io_abort, for a caller that has nothing to return.
[[noreturn]] void IoFatal(const char* text);

// These are also statuses of the data-file layer.
struct IoStatus {
    enum : short {
        Ok = 0,
        Other = 1,
        Unavailable = 2, // the drive, folder or printer
        NotFound = 3,
        Exists = 4,
        DiskFull = 5,
        WriteProtected = 6,
        InUse = 7,
        TooManyFiles = 17,
    };
};

std::string LastErrorText();

} // namespace kn
