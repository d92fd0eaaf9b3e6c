// A print line holds copies of its fields in the order of their positions; equal positions keep the order
// in which they came.
#pragma once

#include "print/fields/field.h"

#include <vector>

namespace kn::print {

struct Spacing {
    enum : short { Normal = 0, HalfWidth = 1, DoubleWidth = 2 };
};

inline constexpr short kMaxLineAdvance = 100;

} // namespace kn::print

struct xp_print_line {
    std::vector<xp_field_desc> fields;
    short font_size = 0;                        // the largest among its fields
    short advance = 1;                          // how many line heights it takes
    size_t next = 0;                            // of xpf_pl_iter_next
    short spacing = kn::print::Spacing::Normal; // that its fields are laid out for
};

xp_print_line* xpf_pl_construct();
void xpf_pl_destruct(xp_print_line* line);
void xpf_pl_clear(xp_print_line* line);
// Outside 0 to 100 it is fatal.
void xpf_pl_set_line_adv(xp_print_line* line, short advance);

void xpf_pl_insert_field(xp_print_line* line, const xp_field_desc* field);
// Overwrites the last field at the same position, when there is one.
void xpf_pl_replace_field(xp_print_line* line, const xp_field_desc* field);
void xpf_pl_remove_last(xp_print_line* line);
// Adds the source's fields, and takes its advance and spacing.
void xpf_pl_copy(xp_print_line* line, const xp_print_line* source);
short xpf_pl_is_empty(const xp_print_line* line);

// These answer null when there is no such field. The pointer holds until the line gets or loses a field.
void xpf_pl_iter_reset(xp_print_line* line);
xp_field_desc* xpf_pl_iter_next(xp_print_line* line);
xp_field_desc* xpf_pl_next_text_field(xp_print_line* line);
xp_field_desc* xpf_pl_first_field(xp_print_line* line);
xp_field_desc* xpf_pl_last_field(xp_print_line* line);
