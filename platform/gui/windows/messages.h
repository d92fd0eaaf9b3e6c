// Window handles, and the messages that a window procedure gets.
#pragma once

#include "platform/gui/geometry.h"

// Handle values are never reused. Every function takes a null or stale one, and does nothing.
using HWND = struct WindowHandle*;
using HMENU = struct MenuHandle*;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr WORD LOWORD(uintptr_t value)
{
    return static_cast<WORD>(value);
}
constexpr WORD HIWORD(uintptr_t value)
{
    return static_cast<WORD>(value >> 16);
}
constexpr DWORD MAKELONG(int low, int high)
{
    return static_cast<WORD>(low) | static_cast<DWORD>(static_cast<WORD>(high)) << 16;
}

// A point or a size as a message parameter.
constexpr LPARAM PackPoint(POINT point)
{
    return MAKELONG(point.x, point.y);
}
constexpr POINT UnpackPoint(LPARAM packed)
{
    return {static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
}

// Life and state. These are sent at once, from inside the call that causes them.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;     // Answer -1 to refuse.
inline constexpr UINT WM_DESTROY = 0x0002;    // The children still exist.
inline constexpr UINT WM_MOVE = 0x0003;       // lParam: the client area's corner in the parent, or on screen
inline constexpr UINT WM_SIZE = 0x0005;       // wParam: SIZE_...; lParam: the client size
inline constexpr UINT WM_ACTIVATE = 0x0006;   // Top-level windows. wParam: 1 or 0; lParam: the other HWND
inline constexpr UINT WM_SETFOCUS = 0x0007;   // wParam: the HWND that had it
inline constexpr UINT WM_KILLFOCUS = 0x0008;  // wParam: the HWND that gets it
inline constexpr UINT WM_ENABLE = 0x000A;     // wParam: 1 or 0
inline constexpr UINT WM_SETTEXT = 0x000C;    // lParam: const char*
inline constexpr UINT WM_PAINT = 0x000F;      // See painting.h.
inline constexpr UINT WM_CLOSE = 0x0010;      // The default destroys the window.
inline constexpr UINT WM_ERASEBKGND = 0x0014; // wParam: HDC. The class's colour is there already.
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015; // To top-level windows.
inline constexpr UINT WM_SHOWWINDOW = 0x0018;     // wParam: 1 or 0
inline constexpr UINT WM_NCDESTROY = 0x0082;      // The last message.
inline constexpr UINT WM_TIMER = 0x0113;          // wParam: the timer's id
inline constexpr UINT WM_MDIACTIVATE = 0x0222;    // To both documents. wParam: the old HWND; lParam: the new
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// The keyboard. wParam: a virtual key (keys.h), or a character of code page 1252. The "system" forms come
// while Alt is down, and for Alt itself and F10.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;    // The default opens the frame's menu of that letter.
inline constexpr LPARAM KF_ALTDOWN = 1 << 29; // In lParam.

// The mouse. wParam: MK_...; lParam: the point in the client area. The wheel arrives as WM_VSCROLL.
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205; // The default sends WM_CONTEXTMENU.
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

inline constexpr WPARAM MK_LBUTTON = 0x01;
inline constexpr WPARAM MK_RBUTTON = 0x02;
inline constexpr WPARAM MK_SHIFT = 0x04;
inline constexpr WPARAM MK_CONTROL = 0x08;
inline constexpr WPARAM MK_MBUTTON = 0x10;

// Before a click, once its top-level and document windows are active. lParam: HTCLIENT or HTCAPTION (the
// title bar, the border or a scroll bar). The default passes it to the parent.
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr LPARAM HTCLIENT = 1;
inline constexpr LPARAM HTCAPTION = 2;

// wParam: the HWND clicked; lParam: the point on the screen. The default passes it to the parent.
inline constexpr UINT WM_CONTEXTMENU = 0x007B;

// LOWORD(wParam): an id. From a control, HIWORD(wParam) is the notification (controls.h) and lParam its
// HWND; from a menu or an accelerator lParam is 0.
inline constexpr UINT WM_COMMAND = 0x0111;

inline constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam: SC_...
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_PREVWINDOW = 0xF050;
inline constexpr WPARAM SC_CLOSE = 0xF060; // The close box. The default sends WM_CLOSE.

inline constexpr UINT WM_INITMENUPOPUP = 0x0117; // Before a menu opens. wParam: its HMENU
inline constexpr UINT WM_MENUSELECT = 0x011F;    // wParam: the id under the highlight; 0 for none

// LOWORD(wParam): SB_...; HIWORD(wParam): the position, for the two thumb codes. SB_ENDSCROLL ends every
// action.
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr WORD SB_LINEUP = 0; // or left
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_ENDSCROLL = 8;

inline constexpr UINT WM_NOTIFY = 0x004E; // lParam: const NMHDR*
struct NMHDR {
    HWND hwndFrom;
    int idFrom;
    int code;
};

// What the default makes of F1. lParam: const HELPINFO*. The default passes it to the parent.
inline constexpr UINT WM_HELP = 0x0053;
struct HELPINFO {
    int iCtrlId;
    HWND hItemHandle;
    DWORD dwContextId;
    POINT MousePos; // on the screen
};
// lParam: a point in the client area. Answer a help context; the default is 0.
inline constexpr UINT WM_HELPHITTEST = 0x0366;
