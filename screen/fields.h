// The fields of a window: their values, how much text they hold, and fields that hold a key.
//
// In this order: fields; field sizes; key fields.
#pragma once

#include "base/values.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

// --- Fields ------------------------------------------------------------------------------------------------
// The fields of a window, numbered from 1. Ranges include both ends. A field keeps its value as text:
// xw_put_field and xw_get_field convert, and xw_wr_fields shows what was put.

namespace kn {

// In `allowed`, bits 0 to 25 admit the capitals A to Z. This bit admits one word of letters and digits.
inline constexpr int32_t kLettersAndDigits = 1 << 26;

} // namespace kn

struct xw_field_def {
    short type; // a kn::FieldType
    short row;
    short column;
    short width;
    short lines; // shown; of a combo box, those of its list
    short min_characters;
    short text_length; // when it holds more or fewer characters than its width
    short key_format;
    short key_part;
    short next_field; // for Tab and Enter; 0 is the following one
    short display_only;
    short password;
    short required;
    short group_start; // Ctrl+Tab stops here
    short tab_size;    // not 0: Tab moves inside the field
    short frameless;
    short hidden;
    short disabled;
    char initial_value;  // its first character; for a date or a time, any but 0 means now
    char value_on_entry; // the same, each time that it is entered
    short decoration;    // 1 more than the offset of its block in the panel's field data
    short help_id;
    short non_blank;
    short changed; // by the user, since it was last put

    // Alpha
    int32_t allowed; // 0 for any character
    short total_lines;
    short capitals;
    short alpha_reserved;
    short right_justify;
    // The characters of the data file's text that the program shows in it, when it says so: over all its
    // lines, it takes no more. 0: no such text.
    short bound_length;

    // Numeric
    short is_signed;
    short no_zero;
    short decimals;
    short minimum;
    short maximum; // 0 for no range
    short numeric_reserved;
    short commas;
    short leading_zeros;
    short show_zero;
    // The digits and decimals of the data file's field that the program shows in it, when it says so: a
    // number is then refused with more digits before the point than that field holds, as with more than
    // the width holds, or with digits after the point that it does not keep, and its value travels in units
    // of that field's last decimal. 0 digits: no such field.
    short bound_digits;
    short bound_decimals;

    // Date and time
    short month_year;
    short elapsed_time; // hours may pass 23, and a short entry fills from the right

    // List and combo boxes
    short no_scroll_bar;
    short multiple_selection;
    short sorted;
    short drop_down; // when it is entered
};

// Inserts before field `position`; one past the last appends. A radio group, a list and a check box take
// their labels from the window's text at their place.
void xw_ins_field(short window, short position, const xw_field_def* definition);
// The type stays.
void xw_chg_field(short window, short field, const xw_field_def* definition);
void xw_del_field(short window, short field);
void xw_get_field_def(short window, short field, xw_field_def* definition);
short xw_num_fields(short window);

// A field of several lines or of more than 80 characters uses the value's `text` (`alpha` when a put has no
// `text`), and a get gives its first 80 characters in `alpha` too. What a get leaves in `text` is the field's
// own, and good until the next get.
void xw_put_field(short window, short field, const x_value_def* value);
// The value may be null. Answers an alpha field's first character, a number of up to four columns, whether
// a box is checked, or the chosen item.
short xw_get_field(short window, short field, x_value_def* value);
// Copies values onto the fields that start at `target`.
void xw_move_fields(short window, short first, short last, short target);
// Whether the user changed any field.
short xw_panel_changed(short window);

void xw_wr_fields(short window, short first, short last);
void xw_wr_panel(short window);
// Gives them their initial values, or blanks, without showing them.
void xw_init_fields(short window, short first, short last);
void xw_init_panel(short window);

void xw_hide_fields(short window, short first, short last);
void xw_show_fields(short window, short first, short last);
void xw_disable_fields(short window, short first, short last);
void xw_enable_fields(short window, short first, short last);

// Draws and clears the texts, lines and icons that the panel attaches to a field.
void xw_wr_alpha(short window, short field);
void xw_clr_alpha(short window, short field);

// While a field is edited, the status bar shows that module's string numbered
// (the window's help id) * 65536 + (the field's help id).
void xw_set_field_status_module(short window, const char* module);

// --- Field sizes -------------------------------------------------------------------------------------------
// How much text a field holds.

namespace kn::screen {

// Of one line.
inline int LengthOf(const xw_field_def& field)
{
    return std::max<int>(field.text_length ? field.text_length : field.width, 0);
}

// As opposed to a check box, radio group, list or combo box.
inline bool IsEntryType(short type)
{
    return type != FieldType::YesNo && type >= FieldType::Alpha && type < FieldType::Radio;
}

// Its value travels in the record's `text` rather than in `alpha`.
inline bool HoldsLongText(const xw_field_def& field)
{
    return field.type == FieldType::Alpha && (field.lines > 1 || LengthOf(field) > kAlphaLength);
}

inline int CapacityOf(const xw_field_def& field)
{
    switch (field.type) {
    case FieldType::YesNo: return 1;
    case FieldType::Radio: return 2;
    case FieldType::Combo: return 3;
    case FieldType::List: return 4;
    case FieldType::Alpha: {
        const int shown = LengthOf(field) * (field.lines > 1 ? std::max(field.lines, field.total_lines) : 1);
        return field.bound_length > 0 ? std::min<int>(shown, field.bound_length) : shown;
    }
    default: return LengthOf(field);
    }
}

} // namespace kn::screen

// --- Key fields --------------------------------------------------------------------------------------------
// Fields that hold a key: fitted to the company's key format, and combination boxes of a custom list.

struct x_value_def;

// Fits a screen field to a key: its width, justification, capitals and custom list.
void xk_set_field(short kind, short part, short field, short window);
// Shows `alpha` in a combination box, the default for an empty one. Answers 1 when it had to be added.
short xk_custom_list_put_field(short window, short field, short kind, x_value_def* value);

namespace kn::screen {

// Lets a key field hold all of a stored key that its format, narrowed since, is too short for even with its
// separators: cut to the format, the key would be read back as another.
void HoldWholeKey(short window, short field, std::string_view key);

} // namespace kn::screen
