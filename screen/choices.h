// The items of list boxes, combo boxes and radio groups, numbered from 1, and the captions of check boxes.
#pragma once

#include <cstdint>

namespace kn {

// A combo box holds no more items: one more ends the program.
inline constexpr short kMostComboItems = 999;

} // namespace kn

struct xw_list_def {
    short selected; // in a list of multiple selection
    short grey;
    short attribute;
    const char* text; // tabs and runs of blanks line up in columns; null for none
    intptr_t value;   // the caller's own
};

// Inserts before an item, or after the last for one more; a sorted list finds the place itself. Answers the
// new item's number. Without `copy` the caller keeps the text alive.
short xw_ins_list(short window, short field, short item, const xw_list_def* definition, short copy);
// Item 0 deletes them all.
void xw_del_list(short window, short field, short item);
void xw_chg_list(short window, short field, short item, const xw_list_def* definition);
void xw_get_list_def(short window, short field, short item, xw_list_def* definition);
short xw_get_list_top(short window, short field);
void xw_set_list_top(short window, short field, short item);
short xw_num_list_items(short window, short field);

short xw_ins_combo(short window, short field, short item, const char* text);
void xw_del_combo(short window, short field, short item);
void xw_get_combo_alpha(short window, short field, short item, char* text);
void xw_chg_combo_alpha(short window, short field, short item, const char* text);
short xw_num_combo_items(short window, short field);

void xw_get_radio_alpha(short window, short field, short item, char* text);
void xw_chg_radio_alpha(short window, short field, short item, const char* text);

void xw_get_checkbox_alpha(short window, short field, char* text);
void xw_chg_checkbox_alpha(short window, short field, const char* text);
