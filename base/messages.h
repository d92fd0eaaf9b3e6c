// Numbered texts. A message file lies in the miscellaneous folder and has one message a line: five
// characters for the number, then the text, in which the two characters \r stand for a line break.
#pragma once

#include "platform/sys/text.h"

#include <cstdarg>

// The text, formatted with the arguments; "Message #n" when the file or the number is missing.
CString KNLoadString(const char* file, int number, ...);
CString KNLoadString(const char* file, int number, va_list arguments);

// A string resource of a loaded module, or of the program when the name is empty. Empty when there is none.
CString KNLoadString(unsigned short id, const CString& module);

namespace kn {

// The text as it stands in the file, without formatting.
std::string MessageText(std::string_view file, int number);

} // namespace kn
