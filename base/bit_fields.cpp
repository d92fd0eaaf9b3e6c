/*
 * Reads and writes bit fields by shift and mask, with the short versions going through the long
 * ones.
 */
#include "base/bit_fields.h"

namespace {

uint32_t Mask(short width)
{
    // The 64-bit shift makes a width of 32 work, giving all ones; a width of 3 gives 7.
    return static_cast<uint32_t>((uint64_t{1} << width) - 1);
}

} // namespace

short x_get_short_bits(short word, short first, short width)
{
    return static_cast<short>(x_get_long_bits(word, first, width));
}

void x_put_short_bits(short* word, short first, short width, short value)
{
    int32_t wide = *word;
    x_put_long_bits(&wide, first, width, value);
    *word = static_cast<short>(wide);
}

int32_t x_get_long_bits(int32_t word, short first, short width)
{
    return static_cast<int32_t>(word >> first & Mask(width));
}

void x_put_long_bits(int32_t* word, short first, short width, int32_t value)
{
    *word = static_cast<int32_t>((*word & ~(Mask(width) << first)) | value << first);
}
