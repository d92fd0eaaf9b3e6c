// Temporary definitions, until the sort is built: none can be started, so no handle is good.

#include "base/abort.h"
#include "recmaint/sort.h"

// clang-format off
short xs_rd_sort(short, short) { kn::Fatal("Sorting is not built yet"); }
void xs_save_sort(short) { kn::Fatal("Sorting is not built yet"); }
void xs_restore_sort(short) { kn::Fatal("Sorting is not built yet"); }
// clang-format on
