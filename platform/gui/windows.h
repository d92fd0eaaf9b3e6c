// The window layer: handles, window procedures and messages, the queue, windows and their controls, menus,
// painting, keys, metrics and message boxes. platform/gui/classes.h puts objects behind these handles.
//
// In this order: messages; keys; the queue; metrics; windows; controls; menus; painting; message boxes.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/geometry.h"
#include "platform/sys/types.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// --- Messages ----------------------------------------------------------------------------------------------
// Window handles, and the messages that a window procedure gets.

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
inline constexpr UINT WM_PAINT = 0x000F;      // See Painting.
inline constexpr UINT WM_CLOSE = 0x0010;      // The default destroys the window.
inline constexpr UINT WM_ERASEBKGND = 0x0014; // wParam: HDC. The class's colour is there already.
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015; // To top-level windows.
inline constexpr UINT WM_ENDSESSION = 0x0016;  // To the main window. wParam: 1 when the session really ends
inline constexpr UINT WM_SHOWWINDOW = 0x0018;  // wParam: 1 or 0
inline constexpr UINT WM_NCDESTROY = 0x0082;   // The last message.
inline constexpr UINT WM_TIMER = 0x0113;       // wParam: the timer's id
inline constexpr UINT WM_MDIACTIVATE = 0x0222; // To both documents. wParam: the old HWND; lParam: the new
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// The keyboard. wParam: a virtual key (Keys), or a character of code page 1252. The "system" forms come
// while Alt is down, and for Alt itself and F10.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106; // The default opens the frame's menu of that letter.
// Instead of WM_CHAR, for a character typed that the code page lacks. wParam: its Unicode code point. The
// default beeps.
inline constexpr UINT WM_UNICHAR = 0x0109;
inline constexpr LPARAM KF_ALTDOWN = 1 << 29; // In lParam.
// In lParam, also of the character that the key types: the numeric pad's decimal key, whatever character the
// keyboard's layout puts on it (a comma on many).
inline constexpr LPARAM KF_DECIMALKEY = 1 << 25;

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

// LOWORD(wParam): an id. From a control, HIWORD(wParam) is the notification (Controls) and lParam its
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

// --- Keys --------------------------------------------------------------------------------------------------
// Virtual keys. A letter or digit key is its upper-case character.

inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12; // Alt
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_APPS = 0x5D; // the context-menu key
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_NUMLOCK = 0x90;
// Every other key that types a character. The numeric pad gives the keys of the main block.
inline constexpr UINT VK_OEM = 0xBA;

struct KeyState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

// As it was for the keyboard or mouse message last fetched, however long that waited in the queue.
KeyState GetKeyState();
// The same, with Caps Lock and Num Lock as the keyboard has them now: also when they were switched before the
// program started, or while another program had the keys.
KeyState GetKeyboardLocks();

// --- The queue ---------------------------------------------------------------------------------------------
// The message queue, and the loops that pump it.
//
// Messages come one at a time, in this order: those posted, the end of the loop, input, timers. A key goes
// to the window that has the focus when it is fetched, so type-ahead survives the end of a loop. Windows
// are painted while a loop waits, and a waiting loop uses no processor time.

struct MSG {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    char character = 0; // what a key-down types
};

// Calls the window's procedure.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// From any thread. A message whose window is gone by its turn is dropped.
void PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// From any thread: runs the function on the windows' thread, in its turn among the posted messages.
void PostCall(std::function<void()> call);
// Once in a program: when it is asked from outside to end (SIGTERM, as the session sends as it ends), posts
// the call, which ends it. Until then the request ends the program at once.
void PostCallOnEndRequest(std::function<void()> call);

// Posts the character of a key-down. It arrives whatever the procedure does with the key-down.
void TranslateMessage(const MSG& message);
LRESULT DispatchMessage(const MSG& message);

// Loops nest, and each has an end flag of its own: ending an outer loop lets the inner ones run on.
class MessageLoop {
public:
    // Given a window, the loop also ends when that is destroyed.
    explicit MessageLoop(HWND window = nullptr);
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;
    ~MessageLoop();

    // Waits for a message. None once the loop has ended and the posted messages are through.
    std::optional<MSG> Next();
    // Translates and dispatches until the end.
    void Run();

    // Only sets the flag: the caller runs on, and may end it again.
    void End() { ended_ = true; }
    bool Ended() const;

    // The innermost; null when there is none.
    static MessageLoop* Current();

private:
    HWND window_;
    MessageLoop* outer_;
    bool ended_ = false;
};

// The next message, without waiting. Once the current loop has ended, input stays in the queue.
std::optional<MSG> PeekMessage();

// The application's main loop, which only PostQuitMessage ends.
std::optional<MSG> GetMessage();
void PostQuitMessage();

// Every loop calls the function before it waits. An empty one ends that.
void SetIdleCall(std::function<void()> call);

// Sends WM_TIMER; ticks that nobody fetched count as one. The same id again starts it anew.
void SetTimer(HWND window, UINT id, UINT milliseconds);
void KillTimer(HWND window, UINT id);
// A timer without a window. KillTimer takes its id with a null window.
UINT SetThreadTimer(UINT milliseconds, std::function<void()> tick);

// --- Metrics -----------------------------------------------------------------------------------------------
// The desktop's colours and sizes.

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

COLORREF GetSysColor(int index);

// To find a window's outer size, ask GetFrameSizes rather than adding these up.
enum SystemMetric {
    SM_CXSCREEN,
    SM_CYSCREEN,
    SM_CXMAXIMIZED,
    SM_CYMAXIMIZED,
    SM_CXVSCROLL,
    SM_CYHSCROLL,
    SM_CYCAPTION,
    SM_CXFRAME,
    SM_CYFRAME,
    SM_CXICON,
    SM_CYICON,
    SM_CXSMICON,
};

int GetSystemMetrics(SystemMetric metric);

// --- Windows -----------------------------------------------------------------------------------------------
// Windows: their classes, life, family, place and state, and who has the keyboard and the mouse.
//
// All of it takes effect at once, also on windows that are not shown, and belongs to the thread that
// started the graphics. A window may be destroyed inside its own procedure.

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
    std::string_view className; // a registered one, or a control's (Controls)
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

// --- Controls ----------------------------------------------------------------------------------------------
// The controls: windows of built-in classes, made with CreateWindow.
//
// A control tells its parent what the user did, through WM_COMMAND, and says nothing of what the program
// does to it. It acts on input only in DefWindowProc: a subclass procedure may drop a message, or pass it on
// and read the new state at once. Items and positions count from 0, and -1 is none.

// Labels. They let the mouse through.
inline constexpr std::string_view WC_STATIC = "static";
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_NOPREFIX = 0x80; // "&" is no mnemonic

void Static_SetIcon(HWND label, HICON icon);
// Enlarged by the greatest whole factor that fits.
void Static_SetBitmap(HWND label, HBITMAP bitmap);

// Buttons, of one of these kinds. A plain check box or radio button changes only when it is set.
inline constexpr std::string_view WC_BUTTON = "button";
inline constexpr DWORD BS_PUSHBUTTON = 0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 1;
inline constexpr DWORD BS_CHECKBOX = 2;
inline constexpr DWORD BS_AUTOCHECKBOX = 3;
inline constexpr DWORD BS_RADIOBUTTON = 4;
inline constexpr DWORD BS_3STATE = 5;          // a check box that may also be neither
inline constexpr DWORD BS_AUTO3STATE = 6;      // goes round the three
inline constexpr DWORD BS_GROUPBOX = 7;        // lets paint and mouse through
inline constexpr DWORD BS_AUTORADIOBUTTON = 9; // clears the others of its WS_GROUP
inline constexpr DWORD BS_OWNERDRAW = 0x0B;    // a push button that its parent draws (WM_DRAWITEM)
inline constexpr DWORD BS_TYPEMASK = 0x0F;

inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5; // plain radio buttons

bool Button_GetCheck(HWND button);
void Button_SetCheck(HWND button, bool checked);
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2; // three-state boxes only
int Button_GetCheckState(HWND button);
void Button_SetCheckState(HWND button, int state);
// Turns a push button from one of its kinds into the other.
void Button_SetDefault(HWND button, bool isDefault);
// Cut to the size of a small icon.
void Button_SetPicture(HWND button, HBITMAP picture);
// As the user would, through the button's window procedure (as BM_CLICK), so that a button that takes no
// input at the moment can refuse it.
inline constexpr UINT BM_CLICK = 0x00F5;
void Button_Click(HWND button);

// Edit controls, framed with WS_BORDER. A line break is CR LF, and counts as two positions.
inline constexpr std::string_view WC_EDIT = "edit";
inline constexpr DWORD ES_RIGHT = 0x0002;     // for one line
inline constexpr DWORD ES_MULTILINE = 0x0004; // Wraps words. WS_VSCROLL adds a scroll bar.
inline constexpr DWORD ES_UPPERCASE = 0x0008; // typed and pasted letters become capitals
inline constexpr DWORD ES_LOWERCASE = 0x0010; // or small letters
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000; // Enter is a line break in a dialog too.

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;

// An edit control sends itself these for the usual keys, Ctrl+X and so on when their character arrives.
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;

struct EditSelection {
    int start = 0;
    int end = 0; // behind the last

    bool operator==(const EditSelection&) const = default;
};

EditSelection Edit_GetSel(HWND edit);
// The caret goes to the end, -1 being that of the text, and is scrolled into view. From a selection, Left
// and Right move one place from the caret.
void Edit_SetSel(HWND edit, int start, int end);
void Edit_ReplaceSel(HWND edit, std::string_view text);
// Whether WM_UNDO would change anything.
bool Edit_CanUndo(HWND edit);
// What the user may type or paste; 0 for no limit.
void Edit_LimitText(HWND edit, int length);
void Edit_SetReadOnly(HWND edit, bool readOnly);
void Edit_SetBackground(HWND edit, COLORREF colour);
// Lines as they are wrapped.
int Edit_GetLineCount(HWND edit);
int Edit_GetFirstVisibleLine(HWND edit);
void Edit_SetFirstVisibleLine(HWND edit, int line);

// Lists. Selection, caret and top stay with their items when others come and go. WS_VSCROLL adds a scroll
// bar, which sends the list WM_VSCROLL.
inline constexpr std::string_view WC_LISTBOX = "listbox";
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;    // A click or a blank toggles an item.
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010; // The parent gets WM_DRAWITEM, and letters do not search.

inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;

// lParam: const DRAWITEMSTRUCT*. The row's background is painted, highlighted when it is selected, and the
// context has the list's font and the fitting text colour. The focus mark is drawn afterwards.
inline constexpr UINT WM_DRAWITEM = 0x002B;
struct DRAWITEMSTRUCT {
    int CtlID;
    HWND hwndItem;
    int itemID;
    intptr_t itemData;
    bool selected;
    HDC hDC;
    RECT rcItem;
    UINT itemState = 0; // of an owner-drawn button: ODS_...
};
inline constexpr UINT ODS_SELECTED = 0x0001; // pressed
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

// The items of a list or a combo box. Inserting at -1 appends; it answers the index.
int List_GetCount(HWND list);
int List_InsertString(HWND list, int index, std::string_view text);
void List_DeleteString(HWND list, int index);
void List_ResetContent(HWND list);
std::string List_GetText(HWND list, int index);
void List_SetText(HWND list, int index, std::string_view text);
intptr_t List_GetItemData(HWND list, int index);
void List_SetItemData(HWND list, int index, intptr_t data);
// The first that begins with the text, without regard to case.
int List_FindString(HWND list, std::string_view prefix);
// In a multiple-selection list this is the caret. Setting it scrolls it into view.
int List_GetCurSel(HWND list);
void List_SetCurSel(HWND list, int index);

bool ListBox_GetSel(HWND list, int index);
void ListBox_SetSel(HWND list, int index, bool selected);
int ListBox_GetTopIndex(HWND list);
void ListBox_SetTopIndex(HWND list, int index);
// At first the height of the font.
void ListBox_SetItemHeight(HWND list, int height);
// The row at a point of the client area; -1 for none.
int ListBox_ItemFromPoint(HWND list, POINT point);

// Combo boxes: drop-down lists without typing, or with CBS_DROPDOWN an edit control beside the arrow,
// which is a child window of the box. The window's rectangle is that of the closed box. An open list does
// not block, leaves the keys with the focus, and closes when the box loses that.
inline constexpr std::string_view WC_COMBOBOX = "combobox";
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_FRAMELESS = 0x0004; // only the text and the arrow
inline constexpr int kComboEditId = 1001;

inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_EDITCHANGE = 5; // after the user changed the edit part's text
inline constexpr WORD CBN_EDITUPDATE = 6; // just before that, which sends it too

void ComboBox_SetVisibleItems(HWND combo, int count);
void ComboBox_ShowDropdown(HWND combo, bool show);
bool ComboBox_GetDroppedState(HWND combo);
// Null for a box without one.
HWND ComboBox_GetEdit(HWND combo);

// A row of tabs over a framed area. Pages are siblings that lie above it. It notifies through WM_NOTIFY.
inline constexpr std::string_view WC_TABCONTROL = "tabcontrol";
inline constexpr int TCN_SELCHANGE = -551;
inline constexpr int TCN_SELCHANGING = -552; // Answer 1 to keep the tab.

void TabCtrl_AddItem(HWND tabs, std::string_view text);
int TabCtrl_GetItemCount(HWND tabs);
int TabCtrl_GetCurSel(HWND tabs);
void TabCtrl_SetCurSel(HWND tabs, int index);
// In the control's client area: one tab, and the room for a page.
RECT TabCtrl_GetItemRect(HWND tabs, int index);
RECT TabCtrl_GetPageRect(HWND tabs);

// Progress bars run from 0 to 100 unless given another end.
inline constexpr std::string_view WC_PROGRESS = "progress";

void Progress_SetRange(HWND bar, int end);
void Progress_SetPos(HWND bar, int position);
int Progress_GetPos(HWND bar);

// List views: rows of an icon and texts, shown as large icons, small icons, a list or a report with a
// column for each text. The texts are asked for when they are shown (LVN_GETDISPINFO), so a row holds only
// its icon, its state and a value of the program's. Rows count from 0 in the order shown.
inline constexpr std::string_view WC_LISTVIEW = "listview";
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;

inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;

// What the parent hears through WM_NOTIFY. All but the text request carry an NMLISTVIEW.
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RETURN = -4;
inline constexpr int NM_RCLICK = -5;
inline constexpr int LVN_ITEMCHANGED = -101;
inline constexpr int LVN_INSERTITEM = -102;
inline constexpr int LVN_DELETEITEM = -103; // while the row is still there
inline constexpr int LVN_DELETEALLITEMS = -104;
inline constexpr int LVN_COLUMNCLICK = -108; // iSubItem: the column
inline constexpr int LVN_GETDISPINFO = -150; // an NMLVDISPINFO
inline constexpr int LVN_KEYDOWN = -155;     // an NMLVKEYDOWN

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    intptr_t lParam = 0;
};
struct NMLVDISPINFO {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    intptr_t lParam;
    const char* pszText; // The parent points it at a text that lives until the row is next drawn.
};
struct NMLVKEYDOWN {
    NMHDR hdr;
    UINT wVKey;
};

// Pictures of one size for the rows of a list view; the list view does not own them.
using HIMAGELIST = struct ImageList*;
HIMAGELIST ImageList_Create(SIZE size, bool masked);
void ImageList_Destroy(HIMAGELIST list);
// Scaled to the list's size. Answers its index, or -1.
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);

inline constexpr int LVSIL_NORMAL = 0; // for large icons
inline constexpr int LVSIL_SMALL = 1;  // for the other views
void ListView_SetImageList(HWND view, HIMAGELIST list, int which);

struct LVCOLUMN {
    int format = LVCFMT_LEFT;
    int width = 100;
    std::string heading;
};
void ListView_InsertColumn(HWND view, int index, const LVCOLUMN& column);
int ListView_GetColumnCount(HWND view);
int ListView_GetColumnWidth(HWND view, int column);
void ListView_SetColumnWidth(HWND view, int column, int width);

// One of LVS_ICON, LVS_REPORT, LVS_SMALLICON and LVS_LIST, which are also the style's type bits.
void ListView_SetView(HWND view, DWORD type);

struct LVITEM {
    int image = -1;
    intptr_t lParam = 0;
    UINT state = 0;
};
// Answers the row's index, or -1.
int ListView_InsertItem(HWND view, int index, const LVITEM& item);
void ListView_DeleteItem(HWND view, int index);
void ListView_DeleteAllItems(HWND view);
int ListView_GetItemCount(HWND view);
intptr_t ListView_GetItemParam(HWND view, int index);
void ListView_SetItemParam(HWND view, int index, intptr_t lParam);
UINT ListView_GetItemState(HWND view, int index, UINT mask);
void ListView_SetItemState(HWND view, int index, UINT state, UINT mask);
// The row with that state after `start` (-1: from the first); -1 for none.
int ListView_GetNextItem(HWND view, int start, UINT state);
// Rows with equal values keep their order. The comparison gets the two rows' values and the data.
using PFNLVCOMPARE = int (*)(intptr_t first, intptr_t second, intptr_t data);
void ListView_SortItems(HWND view, PFNLVCOMPARE compare, intptr_t data);
// The row at a point of the client area, or -1.
int ListView_HitTest(HWND view, POINT point);
// Asks again for the texts of the rows.
void ListView_RedrawItems(HWND view);

// --- Menus -------------------------------------------------------------------------------------------------
// Menus and accelerators. A menu is a list of items, changed by position; a frame's bar follows by itself.

// A command, a submenu, or with neither text nor submenu a separator.
struct MenuItem {
    UINT id = 0;
    std::string text; // "&" marks the mnemonic; a tab sets off the name of the accelerator.
    HMENU submenu = nullptr;
    bool enabled = true;
    bool checked = false;
    bool isDefault = false; // bold

    bool IsSeparator() const { return text.empty() && !submenu; }
};

// A bar or a popup. A menu owns its submenus.
HMENU CreateMenu();
void DestroyMenu(HMENU menu);

int GetMenuItemCount(HMENU menu);
// A separator when there is no such position.
MenuItem GetMenuItem(HMENU menu, int position);
void SetMenuItem(HMENU menu, int position, const MenuItem& item);
// A position outside the menu appends.
bool InsertMenu(HMENU menu, int position, const MenuItem& item);
bool AppendMenu(HMENU menu, const MenuItem& item);
bool DeleteMenu(HMENU menu, int position);

struct MenuPlace {
    HMENU menu;
    int position;
};
// Depth first.
std::optional<MenuPlace> FindMenuCommand(HMENU menu, UINT id);

// The frame gets WM_INITMENUPOPUP, WM_MENUSELECT and WM_COMMAND, and destroys the menu that it has at its
// end.
void SetMenu(HWND frame, HMENU menu);
HMENU GetMenu(HWND frame);

// Shows a menu at a point of the screen and waits. Answers the id chosen, or 0, and sends nothing.
UINT TrackPopupMenu(HMENU menu, POINT point, HWND owner);

struct ACCEL {
    UINT key; // virtual
    UINT command;
    bool control = false;
    bool shift = false;
    bool alt = false;
};
// When the message is one of these keys, sends the window its WM_COMMAND. Then do not translate or dispatch
// the message. Nothing fires while the window is disabled.
bool TranslateAccelerator(HWND window, std::span<const ACCEL> table, const MSG& message);

// --- Painting ----------------------------------------------------------------------------------------------
// Painting a window, its caret and its mouse cursor.
//
// A window is drawn only in answer to WM_PAINT, off the screen, so nothing flickers. To change what it
// shows, invalidate it. Controls paint themselves; labels, check boxes and radio buttons let their parent's
// background through.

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

// --- Message boxes -----------------------------------------------------------------------------------------
// Message boxes and the beep.

inline constexpr UINT MB_OK = 0;
inline constexpr UINT MB_OKCANCEL = 1;
inline constexpr UINT MB_YESNOCANCEL = 3;
inline constexpr UINT MB_YESNO = 4;
inline constexpr UINT MB_RETRYCANCEL = 5;
inline constexpr UINT MB_TYPEMASK = 0x0F;

inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;

inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_TOPMOST = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDHELP = 9;

// Plain text, with lines broken at CR or LF. It lies over the active window, if there is one, and disables
// all others until it is answered; then activation and focus are as before. With no display and no test
// driver nobody could answer: the text goes to standard error, and the answer is the most cautious one.
int MessageBox(std::string_view text, std::string_view caption, UINT style = MB_OK);

void MessageBeep();
