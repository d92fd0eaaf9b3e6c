// The records through which callers learn about a formula and offer it their data. Flags are 1 or 0.
#pragma once

#include "base/values.h"

namespace kn {

inline constexpr int kFormulaNameSize = 26; // with the ending zero
inline constexpr int kMaxFormulaReferences = 10;

struct FormulaStatus {
    enum : short {
        Ok = 0,
        FileError = 1,
        NotFound = 2,
        Exists = 3,
        PartMissing = 4, // a formula or a library function that it uses
        InvalidAccumulation = 5,
        FilesNotBound = 6,
        IncompatibleFile = 7,
        SortSpansRecords = 9,
    };
};

// Where a formula that another one uses is found.
struct FormulaScope {
    enum : short {
        Public = 1,
        Application = 2,
        Design = 3, // in no formula file: it belongs to the caller
    };
};

struct GroupKind {
    enum : short { None = 0, Header = 1, Record = 2, Items = 5 };
};

// The `file` of an item group that the caller supplies.
inline constexpr short kItemsSupplied = -1;

} // namespace kn

// A data-file reference: a header, record type or group of application items that a formula reads.
// In an offer to a formula, a kind or number of 0 stands for any.
struct xf_group_def {
    short file; // 0 until it is bound
    char file_code[4];
    short kind; // kn::GroupKind
    short number;
    short record_id; // finds the same kind of record in another file of the application; 0 for none
    short required;  // values are read from its current record
    char application[4];
};

struct xf_formula_def {
    char application[4];
    char name[kn::kFormulaNameSize];
    short references;
    short primary; // the reference that the formula runs on, from 1; 0 for none
    short design;
    short type; // kn::FieldType, from Alpha to Time
    short length;
    short key_format;
    short sectioned;
    short key_part;
    short width;
    short long_text;
    short right_justify;
    short capitals;
    short name_format;
    short decimals;
    short no_zero;
    short is_signed;
    short percent;
    short numeric_flags[3];
    short month_year;
    short elapsed;
    short is_copy;
    short accum_levels;
    short items;
};
static_assert(sizeof(xf_formula_def) == 80);

// A value that the application supplies.
struct xf_item_def {
    short kind; // kn::GroupKind::Items
    short group;
    short item;
    char application[4];
    char description[26];
};

// Comes before a field is read, so that the caller can make the right record current.
using xf_data_fn = void (*)(short file, short owner, short field, void* user);
// Fills in an application item; a number in units of its last decimal.
using xf_item_fn = void (*)(xf_item_def* item, x_value_def* value, void* user);
