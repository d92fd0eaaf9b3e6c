// Temporary definitions, until renaming a field's description is built.

#include "base/abort.h"
#include "recmaint/custom_page.h"

// clang-format off
void kn::recmaint::ChangeFieldDescription(short, const char*, short, short, short, short) { kn::Fatal("Changing a field's description is not built yet"); }
// clang-format on
