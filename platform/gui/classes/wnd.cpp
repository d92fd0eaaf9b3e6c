/*
 * Ties window handles to objects and turns messages into virtual calls. Attach enters the object
 * in a map and puts Route before the window's former procedure. Route looks the object up for each
 * message and calls WindowProc, which asks the object of a notifying control first, then the
 * handlers, and leaves the rest to the former procedure. WM_NCDESTROY undoes the tie.
 */
#include "platform/gui/classes.h"

#include "platform/gui/windows.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char kPlainClass[] = "knplain";

// Never destroyed: static objects may have windows.
std::map<HWND, CWnd*>& Objects()
{
    static auto& objects = *new std::map<HWND, CWnd*>;
    return objects;
}

} // namespace

CWnd::~CWnd()
{
    // Detach runs first, so the messages of the destruction no longer reach an object whose
    // derived part is already gone.
    if (m_hWnd)
        DestroyWindow(Detach());
}

bool CWnd::Create(CREATESTRUCT create)
{
    if (create.className.empty()) {
        RegisterClass({.name = kPlainClass, .background = COLOR_BTNFACE});
        create.className = kPlainClass;
    }
    if (m_hWnd)
        return false;
    const bool wanted = PreCreateWindow(create);
    const bool visible = create.style & WS_VISIBLE;
    // Held back until OnCreate has agreed, so that a refused window is never shown.
    create.style &= ~WS_VISIBLE;
    const HWND window = wanted ? MakeWindow(create) : nullptr;
    if (!window) {
        // The object may delete itself here; nothing of it may be touched afterwards.
        PostNcDestroy();
        return false;
    }
    Attach(window);
    if (!OnCreate())
        DestroyWindow(window);
    else if (visible)
        ShowWindow(window, SW_SHOW);
    // Asks about the local handle, not m_hWnd: if the window was destroyed meanwhile, the object
    // may have gone with it.
    return IsWindow(window);
}

void CWnd::Attach(HWND window)
{
    m_hWnd = window;
    // Entered before the subclassing, because Route sends messages for an unknown handle to
    // DefWindowProc.
    Objects()[window] = this;
    default_ = SubclassWindow(window, Route);
    PreSubclassWindow();
}

HWND CWnd::Detach()
{
    if (CWinApp* application = AfxGetApp(); application && application->m_pMainWnd == this) {
        application->m_pMainWnd = nullptr;
        if (application->IsPumping())
            PostQuitMessage();
    }
    SubclassWindow(m_hWnd, default_);
    Objects().erase(m_hWnd);
    return std::exchange(m_hWnd, nullptr);
}

CWnd* CWnd::FromHandle(HWND window)
{
    const auto found = Objects().find(window);
    return found == Objects().end() ? nullptr : found->second;
}

void CWnd::CenterWindow()
{
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const HWND owner = GetParent(m_hWnd);
    const RECT around = IsWindowVisible(owner) && !IsIconic(owner) ? GetWindowRect(owner) : screen;
    const RECT place = GetWindowPlace(m_hWnd);
    const auto corner = [](LONG middle, LONG size, LONG room) {
        // With the middle at 100, size 300 and room 1024, min(-50, 724) is -50, raised to 0. A
        // window larger than the screen also starts at 0, which keeps its top left corner in
        // sight.
        return std::max(std::min(middle - size / 2, room - size), 0);
    };
    const LONG left = corner((around.left + around.right) / 2, place.Width(), screen.right);
    const LONG top = corner((around.top + around.bottom) / 2, place.Height(), screen.bottom);
    MoveWindow(m_hWnd, place.Offset(left - place.left, top - place.top));
}

bool CWnd::PreTranslateOutward(MSG& message)
{
    for (HWND window = message.hwnd; window;
         window = GetWindowStyle(window) & WS_CHILD ? GetParent(window) : nullptr)
        if (CWnd* object = FromHandle(window); object && object->PreTranslateMessage(&message))
            return true;
    return false;
}

LRESULT CWnd::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* const object = FromHandle(window);
    if (!object)
        return DefWindowProc(window, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return object->WindowProc(message, wParam, lParam);
    // Default needs m_hWnd, which Detach clears, and PostNcDestroy may delete the object, so this
    // order is fixed.
    object->Default(message);
    object->Detach();
    object->PostNcDestroy();
    return 0;
}

namespace {

HWND NotifyingChild(UINT message, LPARAM lParam)
{
    if (!lParam)
        return nullptr;
    switch (message) {
    case WM_COMMAND: return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY: return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM: return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    }
    return nullptr;
}

} // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = m_hWnd;
    if (const HWND child = NotifyingChild(message, lParam); child && child != window)
        if (CWnd* const control = FromHandle(child)) {
            LRESULT result = 0;
            if (control->OnChildNotify(message, wParam, lParam, &result))
                return result;
        }
    switch (message) {
    case WM_CLOSE: OnClose(); return 0;
    case WM_SYSCOMMAND: OnSysCommand(wParam); return 0;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_TIMER: OnTimer(static_cast<UINT>(wParam)); break;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); break;
    case WM_ENDSESSION: OnEndSession(static_cast<BOOL>(wParam)); return 0;
    }
    // A handler may have ended both window and object. The handle copied at the start is looked up
    // before any member is used again.
    return FromHandle(window) ? Default(message, wParam, lParam) : 0;
}

LRESULT CWnd::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return default_(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A menu or accelerator has lParam 0. From a control, only a click passes; other notification
    // codes give FALSE.
    return (lParam == 0 || HIWORD(wParam) == BN_CLICKED) && OnCmdMsg(LOWORD(wParam), nullptr);
}
