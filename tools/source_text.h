// The compilers' sources are UTF-8, and what they compile is stored in code page 1252.
#pragma once

#include "platform/sys/text.h"

#include <optional>

namespace kn {

inline constexpr std::string_view kNotInCodePage = "a character is not in code page 1252";

// A piece of a source in code page 1252; nothing when it holds a character that the code page lacks (or is no
// UTF-8), which would be stored as "?" and make texts that differ in it the same.
inline std::optional<std::string> FromSourceText(std::string_view text)
{
    std::string converted = FromUtf8(text);
    if (ToUtf8(converted) != text)
        return std::nullopt;
    return converted;
}

} // namespace kn
