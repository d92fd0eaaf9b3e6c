// Fields of bits in 16- and 32-bit words. Bit 0 is the lowest. A value that is put is not cut to the width.
#pragma once

#include <cstdint>

short x_get_short_bits(short word, short first, short width);
void x_put_short_bits(short* word, short first, short width, short value);

int32_t x_get_long_bits(int32_t word, short first, short width);
void x_put_long_bits(int32_t* word, short first, short width, int32_t value);
