// A formula's list of the headers, record types and item groups that it reads.
#pragma once

#include "formula/internal/compiled_formula.h"

namespace kn::formula {

bool SameReference(const xf_group_def& a, const xf_group_def& b);
// The index of that reference, which is added when it is new; kNone when the list is full.
short AddReference(Formula& formula, const xf_group_def& reference);
// Adds what a root's parts and library functions read, and marks whose current record is needed.
void MarkRequiredReferences(Formula& root);

// A stored header or record reference has it only in its file code.
std::string_view ApplicationOf(const xf_group_def& reference);

} // namespace kn::formula
