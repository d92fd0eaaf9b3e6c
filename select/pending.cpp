// Temporary definitions, until the picker lists are built: no list can be made, so no handle is good.

#include "base/abort.h"
#include "select/picker_list.h"

namespace {

[[noreturn]] void NotBuilt()
{
    kn::Fatal("Picker lists are not built yet");
}

} // namespace

// clang-format off
short xle_num_groups(short) { NotBuilt(); }
void xle_get_group_def(short, short, xle_group_def*) { NotBuilt(); }
// clang-format on
