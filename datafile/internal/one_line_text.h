// A long text on its way into a text field of one line, which holds no line break: each of its line breaks
// becomes a blank, so that its words stay apart and none of them is lost.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace kn::datafile {

inline std::string OnOneLine(std::string_view text)
{
    std::string line(text);
    std::ranges::replace_if(
        line, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

} // namespace kn::datafile
