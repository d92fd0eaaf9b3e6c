// "kn.log" in the miscellaneous folder, which all programs share. While a macro runs, every entry also
// goes to the macro's own log. A log that cannot be written is skipped silently.
#pragma once

// Task 0 is the current task. Each piece of the text between carriage returns starts a line; a piece longer
// than 50 goes on in lines of its own.
void x_log(short task, const char* text);
// With the flag set, the entry reaches "kn.log" only when extended logging is on.
void x_log_extended(short task, const char* text, short extendedOnly);

namespace kn {

bool ExtendedLogging();

} // namespace kn
