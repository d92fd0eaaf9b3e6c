// Case of file names, types, application codes and report texts. These are ASCII: the code page's case
// would change accented letters, which the data files' names and the report keep as they are.
#pragma once

#include "platform/sys/text.h"

#include <string>

namespace kn::check {

inline std::string Upper(std::string text)
{
    for (char& c : text)
        c = AsciiUpper(c);
    return text;
}

inline std::string Lower(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

} // namespace kn::check
