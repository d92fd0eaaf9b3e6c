// Temporary definitions, until the Condition Selection window is built.

#include "screen/window.h"
#include "select/conditions.h"

// Nothing can be chosen yet: the caller hears at once that the selection was cancelled.
void xc_select_conditions(short, short, short, const char*, short caller)
{
    constexpr short kCancelled = 206;
    xw_send_message(caller != 0 ? caller : xw_active_window(), kCancelled);
}
