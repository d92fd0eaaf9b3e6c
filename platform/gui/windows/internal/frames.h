// The application's frame: a menu bar, room for tool and status bars, and an area for document windows.
//
// A document window is any window made with WS_CHILD and that area as its parent. ShowWindow minimises,
// maximises and restores it, and BringWindowToTop activates it.
#pragma once

#include "platform/gui/windows.h"

// Whatever the style says, it has a caption with all its boxes and may be sized. The scroll-bar styles go
// to the document area.
HWND CreateFrameWindow(const CREATESTRUCT& create);
HWND GetMdiClient(HWND frame);

// These take the document area.
HWND MdiGetActive(HWND client);
void MdiCascade(HWND client);
void MdiTile(HWND client);
void MdiArrangeIcons(HWND client);

// Turns Ctrl+Tab and Ctrl+F6, with or without Shift, and Ctrl+F4 into WM_SYSCOMMAND for the active document.
// When it answers true, do not translate or dispatch the message.
bool TranslateMDISysAccel(HWND client, const MSG& message);
