// The procedures that stand before the controls of fields and buttons.
#pragma once

#include "platform/gui/windows/messages.h"

LRESULT entry_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT check_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT radio_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT list_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT combo_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT button_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

namespace kn::screen {

inline constexpr UINT kWindowTimer = 1;

} // namespace kn::screen
