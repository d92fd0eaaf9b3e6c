// The field table, "kn.fld": the fields that the applications share and whose form a company may change.
// It gives their defaults; the company's own choices are in the control file.
#pragma once

#include "platform/sys/text.h"

#include <vector>

#pragma pack(push, 1)
struct knfield_def {
    short number;
    short sectioned;
    char description[26];
    short type; // the position of its letter in "ANCDTPSRLO"
    short width;
    short max_width;
    short right_justify;
    short capitals;
};
#pragma pack(pop)

// At start-up; does nothing while the table is loaded.
void x_load_knfield_table();
void x_free_knfield_table();

// Zeros for an unknown number.
void x_get_knfield(short number, knfield_def* definition);
void x_find_knfield(short number, knfield_def* definition);
// The field's default custom list, or empty.
void x_get_knfield_text(short number, CString& text);

// A custom list is its default value and then its choices; as a text they are joined by commas.
using cListContainer = std::vector<CString>;

void cl_cListContainer_to_string(const cListContainer& list, CString& text);
// Puts the elements in front of those that the list already holds.
void cl_string_to_cListContainer(const CString& text, cListContainer& list);
// Makes the choices the items of a combo field, and selects the default.
void x_fill_custom_list_combo(short window, short field, const CString& text);
