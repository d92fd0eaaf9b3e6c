// Each byte is rotated within 1..255, by an amount that depends on its position and on the scrambled
// byte before it. Files on disk depend on these numbers.

#include "folders/security.h"

#include <cstdint>

namespace {

constexpr int kCodes = 255;

enum class Direction { Scramble, Restore };

void Rotate(char* text, Direction direction)
{
    int previous = 0;
    for (int position = 0; text && text[position] != '\0'; ++position) {
        const int byte = static_cast<uint8_t>(text[position]);
        const int shift = 1 + (101 + 37 * (position % kCodes) + 11 * previous) % (kCodes - 1);
        const int rotated =
            1 + (byte - 1 + (direction == Direction::Scramble ? shift : kCodes - shift)) % kCodes;
        text[position] = static_cast<char>(rotated);
        previous = direction == Direction::Scramble ? rotated : byte;
    }
}

} // namespace

void xs_encrypt(char* text)
{
    Rotate(text, Direction::Scramble);
}

void xs_decrypt(char* text)
{
    Rotate(text, Direction::Restore);
}
