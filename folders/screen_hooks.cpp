// The folders' answers to the window layer: the company's custom lists.

#include "screen/upcalls.h"

#include "folders/field_table.h"

namespace kn::screen {

void FillCustomListCombo(short window, short field, const char* list)
{
    x_fill_custom_list_combo(window, field, list);
}

} // namespace kn::screen
