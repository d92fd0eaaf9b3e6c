// What a condition read from a macro step still means once the dictionary changed under it. The step keeps
// the condition as it was made; the field it names may since hold another kind of value, or a number may have
// taken other decimals while Upgrade Files carried the stored values over.
#pragma once

#include "select/detail/condition_set.h"

namespace kn::select {

// A field is compared as the kind of value it held when the condition was made: one that now holds another
// kind, as after a new dictionary made a number of a text, would be compared as nothing it holds. True also
// for an operand that is no field.
bool HoldsWhatWasRecorded(const xc_operand_def& operand, const FieldFacts& facts);

// A literal number is held in units of the last decimal of the field or formula that it is compared with.
// One recorded before that took other decimals is brought to the units it has now, by the decimals that its
// value text was written with, so that "Balance GT 100.00" still means 100.
void InUnitsOfTheLeftSide(ConditionEntry& entry);

// A number in units of one count of decimals brought to those of another; a whole number brought to fewer
// and back is whole again.
double Rescaled(double units, int from, int to);

} // namespace kn::select
