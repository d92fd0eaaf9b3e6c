// The evaluator trusts its tokens. What comes from a file has to earn that trust here.
#pragma once

#include "formula/internal/compiled_formula.h"

namespace kn::formula {

// Whether every number is in its range, and the chains are such as the compiler makes.
bool IsSound(const Formula& formula);

} // namespace kn::formula
