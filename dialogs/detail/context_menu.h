// The right-button menus of the control family.
#pragma once

#include "platform/gui/windows.h"

namespace kn::dialogs {

// Whether the window answers the help probe.
bool OffersHelp(HWND window);
// Undo, Cut, Copy, Paste, Delete, Select All, each enabled as the edit control's state allows.
void AppendEditItems(HMENU menu, HWND edit);
void AppendWhatsThis(HMENU menu);

// Shows the menu at the point of the screen and carries the choice out: the edit commands on the edit
// control, 9020 as context help from the help window, anything else as WM_COMMAND to the window clicked.
void RunContextMenu(HMENU menu, POINT point, HWND clicked, HWND edit, HWND helpWindow);

} // namespace kn::dialogs
