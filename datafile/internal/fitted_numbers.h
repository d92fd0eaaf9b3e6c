// Numbers on their way into a field of another version of the dictionary, which may be narrower than the
// one they came from. A number is never stored as another one, which the bytes of a narrower field would
// make of it, but as the nearest number that the field holds, and the mover says which fields it did that to.
#pragma once

#include <vector>

namespace kn::datafile {

// How near a fitted number comes: what the field's bytes hold, which a file check then measures against
// the field's digits by its own rules; or what its digits hold as well, for a mover without such rules.
enum class Fit { Storage, Digits };

// A number that the bytes of a field of this type and storage size cannot hold becomes the nearest value
// that the field holds. True when the number changed; a number that the bytes hold, even past the digits,
// and a field of a type without a number are left alone.
bool FitNumber(short type, short length, short storage, double& number, Fit fit);

// A number of a field of one count of decimals in a field of another, as a move puts it: with fewer, the
// whole number of the new field's smallest unit below it.
double InDecimals(short from, short to, double number);

// The fields of the file whose numbers the last record moved into it had to be fitted, in field order. A
// move fits them to their storage.
const std::vector<short>& FieldsFittedInMove(short file);
// Brings those fields of the record type's buffer within their digits as well.
void FitMovedToDigits(short file, short recordType);

} // namespace kn::datafile
