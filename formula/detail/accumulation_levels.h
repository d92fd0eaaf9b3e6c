// Sorts a formula's accumulation functions into levels, and matches each level with the order in which the
// caller reads the records, so that it can be told where one group of records ends.
#pragma once

#include "formula/formula.h"
#include "formula/internal/compiled_formula.h"
#include "formula/internal/messages.h"

namespace kn::formula {

struct LevelMistake {
    Mistake mistake = Mistake::None;
    std::string formula = {}; // the one at fault, if any
};

// Everything that one function accumulates must come from one record type. Finds or adds its level.
LevelMistake AssignLevel(Formula& formula, short call);
// For every function of a root and its parts.
bool AssignLevels(Formula& root);
// In the formula, or in one that it uses.
bool HasAccumulation(const Formula& formula);

// Answers a kn::FormulaStatus.
short BindLevels(Formula& root, const xf_put_file_def& request);
// Starts the level's totals again, in the formula and its parts. It counts from 1.
void ClearLevel(Formula& formula, short level);

} // namespace kn::formula
