// Temporary definitions, until the key formats are built.
#include "base/abort.h"
#include "base/values/key_format.h"

constexpr char kNotBuilt[] = "Key formats are not built yet";

// clang-format off
short xk_multi_section(short) { kn::Fatal(kNotBuilt); }
short xk_width(short, short) { kn::Fatal(kNotBuilt); }
char* xk_description(short, short, char*) { kn::Fatal(kNotBuilt); }
short xk_right_justify(short, short) { kn::Fatal(kNotBuilt); }
short xk_capitals(short, short) { kn::Fatal(kNotBuilt); }
void xk_get_custom_list_default(short, CString&) { kn::Fatal(kNotBuilt); }
short xk_custom_list_item_index(short, const CString&) { kn::Fatal(kNotBuilt); }
// clang-format on
