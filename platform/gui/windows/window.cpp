// A window's attributes, family, place and visibility.

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QApplication>

using namespace kn::gui;

namespace {

template <typename Value>
std::remove_const_t<Value> Get(HWND handle, Value Window::*member)
{
    const WindowPtr window = FindWindow(handle);
    return window ? (*window).*member : Value{};
}

template <typename Value>
void Set(HWND handle, Value Window::*member, Value value)
{
    if (const WindowPtr window = FindWindow(handle))
        (*window).*member = value;
}

QMargins ToMargins(const RECT& sizes)
{
    return {sizes.left, sizes.top, sizes.right, sizes.bottom};
}

// The window manager draws the caption of a top-level window outside its widget. What that really takes is
// not known until it is shown, so the outer rectangle is reckoned with a document's frame.
QMargins Decoration(const Window& window)
{
    return window.IsTopLevel() ? ToMargins(GetFrameSizes(window.style & WS_CAPTION)) : QMargins();
}

QSize MinimumWidgetSize(const Window& window)
{
    const QSize client(window.minimumClient.cx, window.minimumClient.cy);
    return client.isEmpty() ? QSize(0, 0)
                            : client.grownBy(ToMargins(GetFrameSizes(window.style)) - Decoration(window));
}

void ShowWidget(Window& window, int command)
{
    window.outer->setAttribute(Qt::WA_ShowWithoutActivating, window.exStyle & WS_EX_TOOLWINDOW);
    switch (command) {
    case SW_HIDE: window.outer->hide(); break;
    case SW_SHOWNORMAL: window.outer->showNormal(); break;
    case SW_SHOWMAXIMIZED: window.outer->showMaximized(); break;
    case SW_MINIMIZE: window.outer->showMinimized(); break;
    default: window.outer->show();
    }
}

} // namespace

void kn::gui::PlaceWidgets(Window& window, const RECT& rect)
{
    QRect place = ToQRect(rect).marginsRemoved(Decoration(window));
    place.setSize(place.size().expandedTo({0, 0}));
    if (window.IsTopLevel() && !(window.style & WS_THICKFRAME))
        window.outer->setFixedSize(place.size());
    else
        window.outer->setMinimumSize(MinimumWidgetSize(window).boundedTo(place.size()));
    window.outer->setGeometry(place);
    window.Arrange();
}

WNDPROC SubclassWindow(HWND handle, WNDPROC procedure)
{
    const WindowPtr window = FindWindow(handle);
    return window ? std::exchange(window->procedure, procedure) : DefWindowProc;
}

std::string GetClassName(HWND handle)
{
    return Get(handle, &Window::className);
}

DWORD GetWindowStyle(HWND handle)
{
    return Get(handle, &Window::style);
}

void SetWindowStyle(HWND handle, DWORD style)
{
    constexpr DWORD kKept = WS_POPUP | WS_CHILD | WS_VISIBLE | WS_DISABLED;
    Set(handle, &Window::style, (style & ~kKept) | (GetWindowStyle(handle) & kKept));
}

DWORD GetWindowExStyle(HWND handle)
{
    return Get(handle, &Window::exStyle);
}

int GetDlgCtrlID(HWND handle)
{
    return Get(handle, &Window::id);
}

void SetDlgCtrlID(HWND handle, int id)
{
    Set(handle, &Window::id, id);
}

intptr_t GetWindowData(HWND handle)
{
    return Get(handle, &Window::data);
}

void SetWindowData(HWND handle, intptr_t data)
{
    Set(handle, &Window::data, data);
}

DWORD GetWindowContextHelpId(HWND handle)
{
    return Get(handle, &Window::helpContext);
}

void SetWindowContextHelpId(HWND handle, DWORD context)
{
    Set(handle, &Window::helpContext, context);
}

std::string GetWindowText(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    return window ? window->Text() : std::string();
}

void SetWindowText(HWND handle, std::string_view text)
{
    SendMessage(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(std::string(text).c_str()));
}

void SetWindowToolTip(HWND handle, std::string_view text)
{
    if (const WindowPtr window = FindWindow(handle))
        window->outer->setToolTip(ToQString(text));
}

HWND GetParent(HWND handle)
{
    const WindowPtr parent = Get(handle, &Window::parent);
    return parent ? parent->handle : nullptr;
}

HWND GetTopLevelWindow(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    return window ? window->TopLevel().handle : nullptr;
}

bool IsChild(HWND parent, HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    for (const Window* above = window ? window->Container() : nullptr; above; above = above->Container())
        if (above->handle == parent)
            return true;
    return false;
}

HWND GetDlgItem(HWND parent, int id)
{
    for (const HWND child : Get(parent, &Window::children))
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

HWND WindowFromPoint(POINT point)
{
    const WindowPtr window = WindowAround(QApplication::widgetAt(ToQPoint(point)));
    return window ? window->handle : nullptr;
}

RECT GetFrameSizes(DWORD style)
{
    RECT sizes;
    if (style & WS_CAPTION)
        sizes = {kFrameWidth, kFrameWidth + kCaptionHeight, kFrameWidth, kFrameWidth};
    else if (style & WS_BORDER)
        sizes = {1, 1, 1, 1};
    if (style & WS_VSCROLL)
        sizes.right += kScrollBarWidth;
    if (style & WS_HSCROLL)
        sizes.bottom += kScrollBarWidth;
    return sizes;
}

void MoveWindow(HWND handle, const RECT& rect)
{
    if (const WindowPtr window = FindWindow(handle)) {
        PlaceWidgets(*window, rect);
        window->ReportGeometry();
    }
}

RECT GetWindowPlace(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    if (!window)
        return {};
    window->Arrange();
    return FromQRect(window->outer->geometry().marginsAdded(Decoration(*window)));
}

RECT GetWindowRect(HWND handle)
{
    const RECT place = GetWindowPlace(handle);
    const WindowPtr window = FindWindow(handle);
    if (!window || window->outer->isWindow())
        return place;
    const QPoint origin = ToScreen(window->outer->parentWidget());
    return place.Offset(origin.x(), origin.y());
}

RECT GetClientRect(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    if (!window)
        return {};
    window->Arrange();
    return FromQRect(window->client->rect());
}

POINT ClientToScreen(HWND handle, POINT point)
{
    const WindowPtr window = FindWindow(handle);
    if (!window)
        return point;
    window->Arrange();
    return FromQPoint(ToScreen(window->client, ToQPoint(point)));
}

POINT ScreenToClient(HWND handle, POINT point)
{
    const POINT origin = ClientToScreen(handle, {});
    return {point.x - origin.x, point.y - origin.y};
}

void SetMinimumClientSize(HWND handle, SIZE size)
{
    const WindowPtr window = FindWindow(handle);
    if (!window)
        return;
    window->minimumClient = size;
    if (!window->IsTopLevel() || window->style & WS_THICKFRAME)
        window->outer->setMinimumSize(MinimumWidgetSize(*window).boundedTo(window->outer->size()));
}

void BringWindowToTop(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    if (!window || window->IsBackdrop())
        return;
    window->outer->raise();
    if (window->IsTopLevel())
        SetActiveWindow(handle);
    window->ActivateDocument();
}

void SendWindowToBottom(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    if (!window)
        return;
    window->outer->lower();
    if (const Window* container = window->Container())
        for (const HWND child : container->children)
            if (const WindowPtr sibling = FindWindow(child); sibling->IsBackdrop())
                sibling->outer->lower();
}

void ShowWindow(HWND handle, int command)
{
    const WindowPtr window = FindWindow(handle);
    if (!window || window->dying)
        return;
    const bool show = command != SW_HIDE;
    const bool changes = show != ((window->style & WS_VISIBLE) != 0);
    window->style = show ? window->style | WS_VISIBLE : window->style & ~WS_VISIBLE;
    ShowWidget(*window, command);
    if (changes && (window->IsTopLevel() || window->IsDocument()))
        MirrorFocusSoon();
    if (changes)
        SendMessage(handle, WM_SHOWWINDOW, show);
    if (!window->IsAlive())
        return;

    window->ReportGeometry();
    const bool activates = command != SW_SHOWNA && command != SW_MINIMIZE;
    if (!show && changes)
        ReleaseInputRoles(*window);
    else if (show && activates && window->IsTopLevel() && !(window->exStyle & WS_EX_TOOLWINDOW))
        SetActiveWindow(handle);
    else if (show && (activates || window->Holds(GetFocus())))
        window->ActivateDocument();
}

bool IsWindowVisible(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    return window && window->style & WS_VISIBLE &&
           (window->IsTopLevel() || IsWindowVisible(GetParent(handle)));
}

RECT GetNormalPlace(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    if (!window)
        return {};
    if (window->IsTopLevel() && window->outer->isMaximized() && window->outer->normalGeometry().isValid())
        return FromQRect(window->outer->normalGeometry().marginsAdded(Decoration(*window)));
    return window->sizeState == SIZE_RESTORED ? GetWindowPlace(handle) : window->normalPlace;
}
