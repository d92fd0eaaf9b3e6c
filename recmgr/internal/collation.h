// The order of text keys in a file that names a locale. Stored files depend on it: it never changes.
#pragma once

#include <string_view>

namespace kn::recmgr {

// Signs, then digits, then letters. Accents only decide between otherwise equal texts, and case, lower
// first, after them. Only identical texts compare equal.
int Collate(std::string_view a, std::string_view b);
// The same without accents and case: the order of a text that more text follows in a key, where an accent
// decides only once all of the key is otherwise equal.
int CollateLetters(std::string_view a, std::string_view b);
// The character of the same letter that sorts first (a sign or a digit is itself): a text of these sorts at
// or before every text of the same letters.
char FirstOfItsLetter(char c);
// Whether two texts are alike but for their accents and case: where more of a key follows them, the records
// of the one lie in turn with those of the other, by the rest of the key.
bool SameLetters(std::string_view a, std::string_view b);

} // namespace kn::recmgr
