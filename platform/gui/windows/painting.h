// Painting a window, its caret and its mouse cursor.
//
// A window is drawn only in answer to WM_PAINT, off the screen, so nothing flickers. To change what it
// shows, invalidate it. Controls paint themselves; labels, check boxes and radio buttons let their parent's
// background through.
#pragma once

#include "platform/gui/drawing/handles.h"
#include "platform/gui/windows/messages.h"

struct PAINTSTRUCT {
    HDC hdc{};
    RECT rcPaint; // What must be drawn. The context is clipped to it.
};

// Inside WM_PAINT; the context ends with the message. Elsewhere the rectangle is empty.
PAINTSTRUCT BeginPaint(HWND window);

void InvalidateRect(HWND window);
void InvalidateRect(HWND window, const RECT& rect);
// Paints what is invalid in its top-level window now, without fetching messages.
void UpdateWindow(HWND window);

// Controls start with the stock variable-pitch font. The font need not outlive the call.
void SetWindowFont(HWND window, HFONT font);
// For every window, now and later.
void SetApplicationIcon(HICON icon);

// There is one caret. It starts hidden, and ends with its window. An edit control places and shows its own,
// and takes only the width from here, until it loses the focus.
void CreateCaret(HWND window, SIZE size);
void DestroyCaret();
void SetCaretPos(POINT point);
POINT GetCaretPos();
// These do not count.
void ShowCaret();
void HideCaret();

enum class Cursor { Arrow, IBeam, Move, SizeWestEast, SizeNorthSouth, Wait, Help };

// The mouse cursor over a window, and over its children but for edit controls.
void SetWindowCursor(HWND window, Cursor cursor);
void SetWindowCursor(HWND window, HICON picture, POINT hotSpot);
// Over all windows, whatever their own.
void ShowWaitCursor(bool show);

// On the screen.
POINT GetCursorPos();
void SetCursorPos(POINT point);
