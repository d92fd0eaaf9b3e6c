// How one value is to appear in a printout or a list column. Switches are on when they are not 0.
#pragma once

struct xp_field_def {
    short type;   // a kn::FieldType
    short column; // 0: after the previous field; negative: that many columns further on
    short width;  // 0: as wide as the text
    short is_key; // the text is a bare key, to be shown with the separators of this kind and part
    short key_kind;
    short key_part;
    short decimals;
    short suppressed_decimals; // this many last decimals are blanked when they are all zero
    short sign;                // a position is kept for the sign
    short dollar_sign;
    short commas;
    short blank_when_zero;
    short zero_fill;
    short centre;
    short right_justify;
    short leading_minus;
    short alternate_form; // a number in words, a date in its long form, a time with am or pm
    short month_year;     // of the sample date
    short four_digit_year;
    short date_style; // 0: the current style
    short long_hours; // of the sample time
    short asterisk_fill;
    short print_flags; // font style and frame, for the print layer
    short sample;      // show the widest value of the type instead of the value given
};

// Bit 0 is the lowest. A value that is put is not cut to the width.
short xpf_get_bit_field(short word, short first_bit, short width);
void xpf_put_bit_field(short* word, short first_bit, short width, short value);
