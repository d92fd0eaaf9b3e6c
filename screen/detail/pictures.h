// Icons and mouse cursors by resource number. One that is missing is fatal.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"

namespace kn::screen {

// From 15000 up the library's, else the program's.
HICON IconOf(unsigned short resource);
// Icon 1 of the program, or else of the library.
HICON ProgramIcon();
void SetProgramCursor(HWND window, unsigned short resource);

} // namespace kn::screen
