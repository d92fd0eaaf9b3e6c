// The keyboard of a dialog: Tab, arrows within a group, mnemonics, Enter and Esc.
#pragma once

#include "platform/gui/windows.h"

#include <vector>

// Asks a control which keys it keeps for itself. Answer DLGC_... flags.
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTRETURN = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008; // Its text is selected when the keyboard brings the focus.
inline constexpr LRESULT DLGC_WANTESCAPE = 0x0010;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Handles a message for the dialog or one of its controls, translating and dispatching included; false for
// any other. Enter presses the push button that has the focus, else the default one, else sends IDOK. Esc
// sends IDCANCEL.
bool IsDialogMessage(HWND dialog, const MSG& message);

// The visible and enabled WS_TABSTOP control after or before one, going round; from null, the first or last.
HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous);
// The siblings from the WS_GROUP control at or before this one up to the next.
std::vector<HWND> GetDlgGroup(HWND control);
// Moves the focus as Tab does.
void GotoDlgCtrl(HWND control);
