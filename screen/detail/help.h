// Context help and context menus. A help context is the window's help id in the high half, and in the low
// half the field's, or 10000 plus a button's id.
#pragma once

#include "platform/gui/windows.h"

namespace kn::screen {

// Answers WM_HELP, WM_HELPHITTEST and WM_CONTEXTMENU for a window or control of the layer.
std::optional<LRESULT> HandleHelp(const MSG& message);

} // namespace kn::screen
