// Values as printouts and lists show them.
#pragma once

#include "base/values/print_field.h"
#include "base/values/value_def.h"

// Replaces the record's text by the display text of its value, and answers the length. The text goes into
// `alpha`; for a width above 80 it goes where `text` points, which needs room for the width and a zero.
// After a key field, the field's key kind and key part are 0. Never allocates.
short xe_edit_field(xp_field_def* field, x_value_def* value);

namespace kn {

// What xe_edit_name makes of "Smith;John Q.;Jr."
struct NameForm {
    enum : short {
        First = 0,      // John
        Last = 1,       // Smith
        Full = 2,       // John Q. Smith Jr.
        WithCommas = 3, // Smith,John Q.,Jr.
    };
};

} // namespace kn

// Rewrites a stored name in place; it never grows.
void xe_edit_name(char* name, short form);
