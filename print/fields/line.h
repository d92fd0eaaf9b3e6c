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

struct _print_line {
    std::vector<_field_desc> fields;
    short font_size = 0;                        // the largest among its fields
    short advance = 1;                          // how many line heights it takes
    size_t next = 0;                            // of xpf_pl_iter_next
    short spacing = kn::print::Spacing::Normal; // that its fields are laid out for
};

_print_line* xpf_pl_construct();
void xpf_pl_destruct(_print_line* line);
void xpf_pl_clear(_print_line* line);
// Outside 0 to 100 it is fatal.
void xpf_pl_set_line_adv(_print_line* line, short advance);

void xpf_pl_insert_field(_print_line* line, const _field_desc* field);
// Overwrites the last field at the same position, when there is one.
void xpf_pl_replace_field(_print_line* line, const _field_desc* field);
void xpf_pl_remove_last(_print_line* line);
// Adds the source's fields, and takes its advance and spacing.
void xpf_pl_copy(_print_line* line, const _print_line* source);
short xpf_pl_is_empty(const _print_line* line);

// These answer null when there is no such field. The pointer holds until the line gets or loses a field.
void xpf_pl_iter_reset(_print_line* line);
_field_desc* xpf_pl_iter_next(_print_line* line);
_field_desc* xpf_pl_next_text_field(_print_line* line);
_field_desc* xpf_pl_first_field(_print_line* line);
_field_desc* xpf_pl_last_field(_print_line* line);
