// What several typed values need in order to read numbers.
#pragma once

#include "platform/sys/text.h"

#include <cmath>

namespace kn {

// Exact as far as a double can be, which the library's pow does not promise.
constexpr double PowerOfTen(int exponent)
{
    double power = 1;
    for (int i = 0; i < std::abs(exponent); ++i)
        power *= 10;
    return exponent < 0 ? 1 / power : power;
}

// Reads the parts of a date or a time at fixed places, with one character between them.
class PartReader {
public:
    explicit PartReader(std::string_view text)
        : rest_(text), firstWidth_(text.size() > 1 && IsDigit(text[1]) ? 2 : 1)
    {}

    // The first part may have one digit or two.
    size_t FirstWidth() const { return firstWidth_; }

    // Only digits count. A part that the text has no room for is 0, and so are all after it.
    short Next(size_t width = 2)
    {
        short number = 0;
        if (width <= rest_.size())
            for (const char c : rest_.substr(0, width))
                if (IsDigit(c))
                    number = static_cast<short>(number * 10 + (c - '0'));
        rest_.remove_prefix(std::min(width + 1, rest_.size()));
        return number;
    }

private:
    std::string_view rest_;
    size_t firstWidth_;
};

} // namespace kn
