// A formula knows its data by file codes and field names. Binding gives it file and field numbers.
#pragma once

#include "formula/formula.h"
#include "formula/internal/compiled_formula.h"

namespace kn::formula {

// Answers the root's new status, which is also the last one.
short Bind(Formula& root, xf_put_file_def& request);
// Works out the status of a root whose parts have been linked, and lets them share the root's files.
short SettleStatus(Formula& root);

// False when the bound file has no such field.
bool ResolveField(const Formula& formula, Field& field);
// Whether a formula or a library function that it uses is missing.
bool LacksPart(Formula& root);
// The name of the first formula that is missing; empty when none is.
std::string FirstMissingPart(const Formula& root);

} // namespace kn::formula
