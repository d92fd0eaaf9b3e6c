// The procedures that stand before the controls of fields and buttons.
#pragma once

#include "platform/gui/windows.h"

namespace kn::screen {

LRESULT EntryProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CheckProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RadioProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr UINT kWindowTimer = 1;

} // namespace kn::screen
