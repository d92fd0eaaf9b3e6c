/*
 * Gets and puts bit fields in a short by handing the arguments on unchanged.
 */
#include "base/values.h"

#include "base/bit_fields.h"

short xpf_get_bit_field(short word, short first_bit, short width)
{
    return x_get_short_bits(word, first_bit, width);
}

void xpf_put_bit_field(short* word, short first_bit, short width, short value)
{
    x_put_short_bits(word, first_bit, width, value);
}
