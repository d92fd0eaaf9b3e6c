// The records of a recorded print file, as its writer and its replay share them.
#pragma once

#include "print/fields.h"

namespace kn::print {

enum class Tag : char {
    PageSetup = 'a',
    Box = 'b',
    Line = 'c',
    Columns = 'd',
    StartLine = 'f',
    Field = 'n',
    PrintLine = 'o',
    Font = 'p',
    Skip = 's',
    Tab = 't',
    NewPage = 'x',
};

// The scrambled text follows.
struct StoredField {
    uint32_t zero;
    short length;
    FieldLook look;
};
static_assert(sizeof(StoredField) == 24);

} // namespace kn::print
