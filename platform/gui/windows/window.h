// Windows: their classes, life, family, place and state, and who has the keyboard and the mouse.
//
// All of it takes effect at once, also on windows that are not shown, and belongs to the thread that
// started the graphics. A window may be destroyed inside its own procedure.
#pragma once

#include "platform/gui/windows/messages.h"
#include "platform/gui/windows/metrics.h"

#include <string>
#include <string_view>
#include <vector>

// Without WS_CHILD a window is top-level. A child of a frame's document area is a document (frames.h).
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_BORDER = 0x00800000;  // On an edit control, its frame.
inline constexpr DWORD WS_CAPTION = 0x00400000; // Top-level and document windows.
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;    // a close box
inline constexpr DWORD WS_THICKFRAME = 0x00040000; // The user may size it.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;

inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;    // Showing it does not activate it.
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000; // Tab goes through its children.

// What a window of any kind, control or not, does with a message that its procedure leaves to it.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASS {
    std::string name;
    WNDPROC procedure = DefWindowProc;
    int background = COLOR_WINDOW;
};
void RegisterClass(const WNDCLASS& windowClass);

struct CREATESTRUCT {
    std::string_view className; // a registered one, or a control's (controls.h)
    std::string_view text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect;             // as for MoveWindow
    HWND parent = nullptr; // The owner of a top-level window, which stays above it and dies with it.
    int id = 0;
    intptr_t data = 0;
};
// Null for an unknown class, a child without a parent, or a refused WM_CREATE.
HWND CreateWindow(const CREATESTRUCT& create);
void DestroyWindow(HWND window);
bool IsWindow(HWND window);

// Answers the procedure that it replaces: for a control, DefWindowProc.
WNDPROC SubclassWindow(HWND window, WNDPROC procedure);

std::string GetClassName(HWND window);
DWORD GetWindowStyle(HWND window);
DWORD GetWindowExStyle(HWND window);
// The bits that the window's own class reads. Kind, visibility and the enabled state stay as they are.
void SetWindowStyle(HWND window, DWORD style);
int GetDlgCtrlID(HWND window);
void SetDlgCtrlID(HWND window, int id);
// A value of the creator's own.
intptr_t GetWindowData(HWND window);
void SetWindowData(HWND window, intptr_t data);
DWORD GetWindowContextHelpId(HWND window);
void SetWindowContextHelpId(HWND window, DWORD context);

// The title, label or contents. "&" marks the mnemonic of a label; lines end with CR LF.
std::string GetWindowText(HWND window);
void SetWindowText(HWND window, std::string_view text);
// Shown when the mouse rests on it.
void SetWindowToolTip(HWND window, std::string_view text);

// The parent of a child, the owner of a top-level window.
HWND GetParent(HWND window);
HWND GetTopLevelWindow(HWND window);
// At any depth, and not the window itself.
bool IsChild(HWND parent, HWND window);
// In the order of their creation, which is the tab order. For null, the top-level windows.
std::vector<HWND> GetChildWindows(HWND parent);
HWND GetDlgItem(HWND parent, int id);
// The innermost visible window at a point of the screen.
HWND WindowFromPoint(POINT point);

// What caption, border and scroll bars take at each side of the client area of a window that is no control.
RECT GetFrameSizes(DWORD style);
// The outer rectangle: in the parent's client area for a child, else on the screen.
void MoveWindow(HWND window, const RECT& rect);
RECT GetWindowPlace(HWND window);
// The same, always on the screen.
RECT GetWindowRect(HWND window);
RECT GetClientRect(HWND window);
POINT ClientToScreen(HWND window, POINT point);
POINT ScreenToClient(HWND window, POINT point);
// How small the user may make it.
void SetMinimumClientSize(HWND window, SIZE size);

// A new child lies above its older siblings; group boxes and tab controls lie below all. Raising a
// top-level or document window also activates it.
void BringWindowToTop(HWND window);
void SendWindowToBottom(HWND window);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1; // Also restores.
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8; // without activating

void ShowWindow(HWND window, int command);
// It and all its parents are shown.
bool IsWindowVisible(HWND window);
// These two may be asked from any thread.
bool IsIconic(HWND window);
bool IsZoomed(HWND window);
// Its place when it is neither of the two.
RECT GetNormalPlace(HWND window);

// A disabled window and its children get no input. Only controls turn grey, and owned windows stay live.
void EnableWindow(HWND window, bool enable);
bool IsWindowEnabled(HWND window);

// For a modal window: while it lives, the top-level windows that there are take no input.
class OthersDisabled {
public:
    OthersDisabled();
    OthersDisabled(const OthersDisabled&) = delete;
    OthersDisabled& operator=(const OthersDisabled&) = delete;
    // Also gives the activation back.
    ~OthersDisabled();

private:
    HWND active_;
    std::vector<HWND> disabled_;
};

// The focus lies in the active top-level window, which remembers it while another is active. A hidden
// window can take the focus, a disabled one cannot. Both setters answer the window that had the role.
HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetActiveWindow();
// Of a child, its top-level window.
HWND SetActiveWindow(HWND window);

// The window that gets all mouse messages. A control holds it while its button is down.
HWND GetCapture();
void SetCapture(HWND window);
void ReleaseCapture();

// A window's own scroll bars run from 0 to kScrollRange. The thumb moves only when it is set.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int kScrollRange = 100;
void SetScrollPos(HWND window, int bar, int position);
int GetScrollPos(HWND window, int bar);
void EnableScrollBar(HWND window, int bar, bool enable);
