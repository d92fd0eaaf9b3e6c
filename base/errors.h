// When something goes wrong: the one way out after an error that cannot be recovered from, and the calling
// thread's last file error as a message or a status.
//
// In this order: the fatal end; file errors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// --- The fatal end -----------------------------------------------------------------------------------------
// The one way out after an error that cannot be recovered from: the text is logged and shown, the
// application does its closing work, and the process ends with exit code 1.

// Task 0 is the current task. These return when an abort is running already, so a caller must not go on
// to use the thing that was wrong. A foreground worker hands the text to the primary thread and ends.
void x_abort(short task, const char* text);
// The text of that number in "kn.err". The first argument is not used.
void x_abort_message(short unused, short message);
// 1 while an abort runs.
short x_aborting();

namespace kn {

// For a caller that has nothing to return. Inside a running abort these cut its closing work short.
// A message is a number of the folder's messages, declared beside its file in resources/messages/.
[[noreturn]] void Fatal(std::string_view text);
[[noreturn]] void Fatal(short message);
// The message with each %s in it filled in, in turn, from the texts.
[[noreturn]] void Fatal(short message, const std::vector<std::string>& texts);
template <class... Texts>
requires(sizeof...(Texts) > 0) [[noreturn]] void Fatal(short message, const Texts&... texts)
{
    Fatal(message, std::vector<std::string>{std::string(texts)...});
}

// On the primary thread: runs the abort that a worker has handed over, if there is one.
void RunHandedOverAbort();

} // namespace kn

// --- File errors -------------------------------------------------------------------------------------------
// The calling thread's last file error, as a message or as a status.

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
