// Reading a data file's records in an order that none of its keys has.
#pragma once

#include "base/values/value_def.h"

namespace kn {

inline constexpr int kMaxSortSections = 15;

struct SortBy {
    enum : short { Field = 2, Formula = 3 };
};

} // namespace kn

struct xs_key_section_def {
    short kind; // kn::SortBy
    short record_type;
    short file;
    short number; // of the field, or the formula's handle
    short key_part;
    short descending;
};

// Supplies the value of a section that is a formula, or a field of another record type.
using xs_sort_callback = void (*)(short sort, short section, xs_key_section_def* definition,
                                  x_value_def* value, void* context);

struct xs_init_def {
    short owner;
    short file;
    short record_type;
    xs_key_section_def sections[kn::kMaxSortSections];
    short section_count;
    short keep; // it can be read more than once
    short unique;
    short show_status;
    void* context;
    xs_sort_callback callback;
};

// The next record, into the file's buffer. Answers a kn::Status.
short xs_rd_sort(short sort, short lock);
// These bracket a nested reading.
void xs_save_sort(short sort);
void xs_restore_sort(short sort);
