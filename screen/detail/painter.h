// Turning cells and artwork into pixels. All of these are for use inside WM_PAINT or WM_DRAWITEM.
#pragma once

#include "platform/gui/windows.h"
#include "screen/choices.h"
#include "screen/detail/window.h"

namespace kn::screen {

void Paint(const Window& window);
void PaintBackground(HWND window, short attribute);
void PaintListItem(const DRAWITEMSTRUCT& place, const xw_list_def& item);
void PaintBareCheck(HWND control, bool checked);

} // namespace kn::screen
