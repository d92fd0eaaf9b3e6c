// A stored key put into an entry field, from which it is read back as the key that was typed.
#pragma once

namespace kn {

// Inserts the key's separators in place, as xk_format_field does, unless the format has no room for every
// character of the key, as for a key stored before the company narrowed its format: the key then stays as it
// is stored, since with separators it would show, and be read back, as another key.
void FormatStoredKey(short kind, short part, char* text);

} // namespace kn
