// Copying a few bytes, mostly a key, a text or a number of a record: in words, not by a string move, which
// costs more to start than such a copy takes. It writes exactly the bytes asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kn {

inline void CopyShort(uint8_t* to, const uint8_t* from, size_t count)
{
    if (count >= 16) {
        for (size_t at = 0; at + 16 < count; at += 16)
            std::memcpy(to + at, from + at, 16);
        std::memcpy(to + count - 16, from + count - 16, 16);
    } else if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count > 0) { // one to three bytes: the first, the middle and the last cover them
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

} // namespace kn
