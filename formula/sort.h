// Reading a data file's records in an order that none of its keys has.
#pragma once

#include "base/values.h"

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

// Start a sort, write each record to it, read them back, end it. Ten can be open. Mistakes and failures of
// the temporary file end the program.
short xs_init_sort(const xs_init_def* definition);
// `show_status` comes back 0.
void xs_get_sort_def(short sort, xs_init_def* definition);
// Adds the record in the file's buffer. Equal keys keep the order in which they were written. A unique sort
// drops a record only while its equal is still in memory.
short xs_wr_sort(short sort);
// The next record, read again from its file into the buffer. Answers a kn::Status; AtEnd also ends a sort
// that is not kept.
short xs_rd_sort(short sort, short lock);
short xs_rd_percentage(short sort);
// Back to the first record of a kept sort.
void xs_reset_sort(short sort);
// These bracket a nested reading. A sort that was saved is kept.
void xs_save_sort(short sort);
void xs_restore_sort(short sort);
// Ignores a sort that has ended.
void xs_term_sort(short sort);
void xs_term_all_sorts();
