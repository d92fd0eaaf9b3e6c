// Texts as record selection compares and stores them.
#pragma once

#include "base/values.h"
#include "platform/sys/text.h"

#include <span>

namespace kn::select {

// The field types whose values are texts.
inline bool IsText(short type)
{
    return type == FieldType::Alpha || type == FieldType::Phone;
}

// Case-blind as the record manager's keys are: ASCII letters only, bytes unsigned.
inline int CompareBlind(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const auto x = static_cast<unsigned char>(AsciiLower(*a));
        const auto y = static_cast<unsigned char>(AsciiLower(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

// A stored text that may have lost its ending zero.
inline void Terminate(std::span<char> field)
{
    field.back() = '\0';
}

// Blanks in front up to the width. With a key format of one section only a text of digits is padded.
// The alpha part has room for kAlphaLength characters.
inline void RightJustify(char* text, int width, bool anyText)
{
    const size_t length = std::strlen(text);
    width = std::min(width, kAlphaLength);
    if (length == 0 || static_cast<int>(length) >= width)
        return;
    if (!anyText && !std::all_of(text, text + length, IsDigit))
        return;
    const size_t pad = static_cast<size_t>(width) - length;
    std::memmove(text + pad, text, length + 1);
    std::memset(text, ' ', pad);
}

} // namespace kn::select
