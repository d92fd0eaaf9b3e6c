// The one way out after an error that cannot be recovered from: the text is logged and shown, the
// application does its closing work, and the process ends with exit code 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
