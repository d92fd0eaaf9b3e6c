// Picker lists: fields, formulas and items for the user to choose from, in groups that count from 1.
//
// Each group has a window of its own with the group's name, a list box of its items and the buttons
// "Index...", "Find" and "Order..."; one group at a time is the active one and shows. The owner opens a list,
// fills it with groups, reads it as it reads a window, and closes it. The list tells the owner's window what
// happens, and asks its consent, through the messages of kn::PickerMessage. At most 15 lists exist at once.
//
// Everything here belongs to the primary thread; only the source filter runs on the loader's thread.
#pragma once

#include "datafile/definitions.h"
#include "formula/definitions.h"
#include "screen/input.h"

#include <cstdint>

namespace kn {

inline constexpr short kMaxPickerLists = 15;

struct PickerGroupKind {
    enum : short {
        WholeFile = 0, // each header and record type of the data file
        Header = 1,
        Record = 2,
        Formulas = 3,
        SystemFields = 4,
        Items = 5,
        GenericFormulas = 6, // formulas, also those that take any record of a kind
    };
};

// The sub-number of a formula group.
struct FormulaGroupScope {
    enum : short { Both = 0, Public = 1, Application = 2, Empty = 3 };
};

struct PickerItemKind {
    enum : short { HeaderField = 1, RecordField = 2, Formula = 3, SystemField = 4, Item = 5 };
};

// Sent to the owner's window as (window, message, list, a1, a2, a3, a4). Where the list asks, 0 refuses.
struct PickerMessage {
    enum : short {
        Key = 501,         // Tab, Shift+Tab, Backspace or Ctrl+Tab in a list: the event's kind, key, a4, a5
        Reentered = 502,   // a group window is activated from outside the list
        MayChange = 503,   // a1 a kn::PickerChange
        MayUseInput = 504, // input reaches a group that is not the active window
        ReadEnded = 505,   // the event that ends the read: kind, key or button, a4, a5
        Selected = 506,    // another item, group or find
        NotFound = 507,    // 0: the list says nothing
        Left = 508,        // a group window was deactivated
    };
};

struct PickerChange {
    enum : short { Activate = 1, OpenIndex = 2, Order = 3, Find = 4, Add = 5, SourcePrompt = 6 };
};

// The most that an item of the caller may carry as its number.
inline constexpr short kMaxItemNumber = 16383;

} // namespace kn

// The layout of one kind of window. The seven words are the placement of xw_wind_def, from its relative
// window to its horizontal pixel offset; `input` makes a window that can be read.
struct xle_window_def {
    short rows;
    short columns;
    short relative_window;
    short parent;
    short vertical_placement;
    short horizontal_placement;
    short half_row_offset;
    short half_column_offset;
    short vertical_pixel_offset;
    short horizontal_pixel_offset;
    short related;
    short input;
};
static_assert(sizeof(xle_window_def) == 24);

using xle_field_filter = short (*)(short list, const xio_fld_def* field, intptr_t user);
// Kind 1 a header, 2 a record type. Called on the loader's thread.
using xle_source_filter = short (*)(short list, const char* file_id, short kind, short number, intptr_t user);
using xle_formula_filter = short (*)(short list, const xf_formula_def* formula, intptr_t user);
// Answers nonzero when the owner added that source as a group.
using xle_add_records_fn = short (*)(short list, const char* file_id, short kind, short number,
                                     intptr_t user);
using xle_add_replacement_fn = void (*)(short list, intptr_t user);

struct xle_init_def {
    short owner;        // of every window of the list
    short owner_window; // told messages 501-508; 0 grants every request
    xle_window_def index_layout;
    xle_window_def group_layout;
    short sort_groups;    // by name, ignoring case
    short primary_record; // keeps key fields, for the record-source prompt
    short offer_add;      // the Index window gets "Add...", and a loader starts unless there is a replacement
    short hot_keys[5];    // 1-based letters of "Index...", "Find", "Order...", "Prev", "Next"; 0 the default
    xle_field_filter field_filter;
    xle_source_filter source_filter;
    xle_formula_filter formula_filter;
    xle_add_records_fn add_records;
    xle_add_replacement_fn add_replacement;
    intptr_t user;
};

struct xle_group_def {
    short number;     // in: 0 appends, else the place from 1; out: the number of the (last) group made
    short kind;       // a kn::PickerGroupKind
    short sub_number; // of the header or record type, 0 for each; of formulas a kn::FormulaGroupScope
    char name[32];    // empty: one is made
    short file;
    short primary; // it holds the primary record
    short sorted;  // its items stay in order of their names
    short window;  // out
    char application[3];
    short record_id; // out
    intptr_t value;  // the caller's own
};

struct xle_item_def {
    short kind;               // a kn::PickerItemKind
    short number;             // a field, a system field from 1 to 10, or the caller's value
    short file;               // of a field
    short key_section;        // 0 for the whole field
    short primary_group;      // only for the item that the record-source prompt linked
    short key_field_position; // likewise
    char code[4];             // a formula's application, or two bytes of the caller's
    const char* text;
};

short xle_init_list(const xle_init_def* definition);
void xle_term_list(short list);

short xle_num_groups(short list);
short xle_num_items(short list, short group);
void xle_get_group_def(short list, short group, xle_group_def* definition);
void xle_get_item_def(short list, short group, short item, xle_item_def* definition);
// Answers the number of data-file groups made, 1 for a group of the caller's and 0 for the others.
short xle_ins_group(short list, xle_group_def* definition, short fill);
void xle_del_group(short list, short group);
// Position 0 appends. Answers the place in the list box that the item got.
short xle_ins_custom_item(short list, short group, short position, const xle_item_def* definition);
void xle_del_item(short list, short group, short item);
// 403 a formula was saved (its handle given), 407 one was removed (its name given).
void xle_formula_changed(short code, short formula, const char* name);

// Group and item 0 keep the present ones; so does a key-field position of 0.
short xle_rd_list(short list, short group, short item, short key_field_position, xw_read_def* read);
void xle_set_active_list(short list, short group, short item, short key_field_position);
void xle_get_active_list(short list, short* group, short* item);
void xle_show_list(short list, short group, short item);
void xle_hide_list(short list);
void xle_disable_list(short list);
void xle_enable_list(short list);
// Either layout may be null.
void xle_get_window_defs(short list, xle_window_def* index, xle_window_def* group);
void xle_chg_windows(short list, const xle_window_def* index, const xle_window_def* group);

// In primary-record mode only.
void xle_set_primary_record(short list, short group);
short xle_mfr_exists(short list, short group1, short group2);
short xle_prompt_mfr(short list, short group, short item);
