// Reads the group of records that the caller's current record belongs to, and leaves no trace of it.
#pragma once

#include "formula/formula.h"
#include "formula/internal/compiled_formula.h"

#include <functional>

namespace kn::formula {

// Makes each selected record of the group current in turn, and remembers which group it was.
void ScanGroup(Level& level, const xf_accum_def& selection, const std::function<void()>& visit);
// Whether the current record belongs to another group than the one that was scanned last.
bool HasLeftGroup(const Level& level);

} // namespace kn::formula
