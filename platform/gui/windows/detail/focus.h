// The layer decides who has the focus and who is active, and tells Qt afterwards: Qt itself would know
// nothing of either until a window manager had answered.
#pragma once

#include "platform/gui/windows.h"

namespace kn::gui {

class Window;

// For a window that is hidden or dying: passes on its activation, focus and capture.
void ReleaseInputRoles(Window& window);
// Moves the focus to where it last was inside a document, or keeps that for when its frame is active.
void FocusInside(Window& document);
// When the active window is gone or disabled, activates the one that the user would expect.
void EnsureActiveWindow();

void MirrorFocusSoon();
// Also asks the window manager for the active window.
void MirrorActiveWindowSoon();
void MirrorFocus();
// The window manager has activated the window.
void ConfirmActivation(HWND window);
// Whether the window manager has activated the program's active window since the program chose it: until
// then, a window that it says is active is no choice of the user's.
bool ActivationIsConfirmed();

} // namespace kn::gui
