// A formula while it is being written: the typed characters, mixed with two-byte markers for whatever was
// picked from a list. The compiler turns this into a formula, and a formula can be turned back into it.
#pragma once

#include "formula/definitions.h"

#include <cstdint>
#include <vector>

namespace kn {

// Followed by the item's index plus one. That byte can be anything, so a text is scanned from its start.
inline constexpr char kItemMarker = '\xFF';
// A marker's second byte is its item's number plus one, and must never read as a marker itself.
inline constexpr int kMaxEntryItems = 254;
inline constexpr int kEntryTextSize = 4096;

struct EntryItemKind {
    enum : short {
        Free = 0,
        RecordField = 1,
        HeaderField = 2,
        SystemField = 3,
        Formula = 4,
        ApplicationItem = 13,
        Notes = 14,
        LibraryFunction = 15,
    };
};

struct SystemField {
    enum : short { Name = 1, Address1, Address2, City, State, Zip, Phone, Date, Time, Operator };
};

// What a choice field stands for, as its `key_part`.
struct ChoiceText {
    enum : short { Description = 1, Code = 2 };
};

// Sent to the owner window with the new formula and the one it replaces. Answering 0 refuses it.
inline constexpr short kFormulaCompiled = 403;

} // namespace kn

struct xf_entry_item {
    short kind; // kn::EntryItemKind
    short file;
    short owner_kind; // of the group that it was picked from
    short number;     // of the header, record type or item group; a kn::SystemField; a kn::FormulaScope
    short record_id;
    short id;         // of the field, application item or library function
    short link_field; // of the primary record: it holds the key of this field's record
    short key_part;
    short type; // these four: of an application item
    short decimals;
    short is_signed;
    short length;
    short text_length;
    char text[241];
    char application[3];

    bool operator==(const xf_entry_item&) const = default;
};

struct xf_entry_state {
    short owner_window; // 0 for none
    short entry_window; // its panel has the compiler's messages; without one they are not shown
    short pick_list;    // its main group is the record that the formula runs on; 0 for none
    short error_position;
    short error_number; // of the message; 0 when it was none of the panel's
    char application[3];
    char name[kn::kFormulaNameSize];
    short formula; // 0 for a new one
    char text[kn::kEntryTextSize];
    std::vector<xf_entry_item> items;
    // The caller's design formula of that name, or 0. May be null.
    short (*find_design_formula)(const char* name, xf_entry_state* state);
};

// 1 when the text is a formula and the owner has accepted it: `formula` then holds it, under the handle
// that it had. Otherwise the first mistake has been shown, and `error_position` is its offset in the text.
short xf_compile_formula(xf_entry_state* state);

// Fills in the name, text and items from `formula`, and answers the text's length.
short xf_build_formula_text(xf_entry_state* state, short qualified);
