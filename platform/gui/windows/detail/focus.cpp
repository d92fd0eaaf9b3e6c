#include "platform/gui/windows/detail/focus.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/window_object.h"

#include <QApplication>
#include <QWindow>
#include <ranges>

namespace kn::gui {
namespace {

HWND focus = nullptr;
HWND active = nullptr;
HWND capture = nullptr;
std::vector<HWND> activationOrder; // the latest last

bool focusNeedsMirroring = false;
bool activationNeedsMirroring = false;
// The active window, until the window manager has activated it too. Until then, what it says of another
// window is older news than the program's choice: the window it activated as it mapped a window of ours,
// which the program has left since.
HWND unconfirmed = nullptr;

bool IsDying(const Window& window)
{
    return window.dying || (window.Container() && IsDying(*window.Container()));
}

void MoveFocus(HWND to)
{
    const HWND from = std::exchange(focus, to);
    if (from == to)
        return;
    MirrorFocusSoon();
    for (Window* window = FindWindow(to).get(); window; window = window->Container())
        window->lastFocus = to;
    SendMessage(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to));
    if (focus == to)
        SendMessage(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from));
}

HWND RememberedFocus(const Window& window)
{
    const WindowPtr last = FindWindow(window.lastFocus);
    return last && !IsDying(*last) && !(last->style & WS_DISABLED) ? last->handle : window.handle;
}

void Activate(HWND to)
{
    const HWND from = std::exchange(active, to);
    if (from == to)
        return;
    std::erase_if(activationOrder, [&](HWND other) { return other == to || !IsWindow(other); });
    activationOrder.push_back(to);
    unconfirmed = to;
    MirrorActiveWindowSoon();
    SendMessage(from, WM_ACTIVATE, false, reinterpret_cast<LPARAM>(to));
    if (active == to)
        SendMessage(to, WM_ACTIVATE, true, reinterpret_cast<LPARAM>(from));
    if (active == to && (!to || GetTopLevelWindow(focus) != to)) {
        const WindowPtr window = FindWindow(to);
        MoveFocus(window ? RememberedFocus(*window) : nullptr);
    }
}

bool CanBeActive(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    return window && !window->dying && IsWindowVisible(handle) && window->TakesInput();
}

HWND NextActiveWindow()
{
    for (const std::vector<HWND>& candidates : {activationOrder, GetChildWindows(nullptr)})
        for (const HWND candidate : candidates | std::views::reverse)
            if (CanBeActive(candidate))
                return candidate;
    return nullptr;
}

void ReleaseCaptureInside(const Window& window)
{
    if (window.Holds(capture))
        ReleaseCapture();
}

// The parent takes over, also where the focus is only remembered.
void MoveFocusOutOf(const Window& window)
{
    Window* container = window.Container();
    for (Window* above = container; above; above = above->Container())
        if (window.Holds(above->lastFocus))
            above->lastFocus = container->handle;
    if (container && window.Holds(focus))
        MoveFocus(container->handle);
}

} // namespace

void ReleaseInputRoles(Window& window)
{
    ReleaseCaptureInside(window);
    window.Withdraw();
    if (window.handle == active)
        Activate(NextActiveWindow());
    MoveFocusOutOf(window);
}

void FocusInside(Window& document)
{
    Window& frame = document.TopLevel();
    if (frame.handle != active)
        frame.lastFocus = RememberedFocus(document);
    else if (!document.Holds(focus))
        MoveFocus(RememberedFocus(document));
}

void EnsureActiveWindow()
{
    if (!IsWindowEnabled(active))
        if (const HWND next = NextActiveWindow())
            Activate(next);
}

void MirrorFocusSoon()
{
    focusNeedsMirroring = true;
}

void MirrorActiveWindowSoon()
{
    focusNeedsMirroring = activationNeedsMirroring = true;
}

void MirrorFocus()
{
    // An open menu has borrowed Qt's focus.
    const QWidget* popup = QApplication::activePopupWidget();
    if (!focusNeedsMirroring || (popup && popup->inherits("QMenu")))
        return;
    focusNeedsMirroring = false;

    for (const HWND topLevel : GetChildWindows(nullptr))
        FindWindow(topLevel)->MirrorActivation();
    if (const WindowPtr window = FindWindow(focus)) {
        // Without this, Qt leaves out the focus marks of buttons.
        window->outer->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        window->FocusWidget()->setFocus(Qt::OtherFocusReason);
    }
    const WindowPtr window = FindWindow(active);
    if (!window || window->outer->isActiveWindow())
        unconfirmed = nullptr;
    if (!window || !window->outer->isVisible() || !activationNeedsMirroring)
        return;
    // Qt keeps the wish for a window that is not on the screen yet and asks for it once the window is,
    // even if the program has activated another meanwhile. So the window manager is asked only then.
    const QWindow* const shown = window->outer->windowHandle();
    if (!shown || !shown->isExposed()) {
        focusNeedsMirroring = true;
        return;
    }
    activationNeedsMirroring = false;
    window->outer->activateWindow();
}

void ConfirmActivation(HWND window)
{
    if (window == unconfirmed)
        unconfirmed = nullptr;
}

bool ActivationIsConfirmed()
{
    // The window manager activates no window that it has taken off the screen, minimised or on another
    // workspace: the one it activates in its place is the news.
    const WindowPtr window = FindWindow(unconfirmed);
    if (!window || window->outer->isMinimized())
        return true;
    const QWindow* const shown = window->outer->windowHandle();
    return window->putOnScreen && !(shown && shown->isExposed());
}

} // namespace kn::gui

using namespace kn::gui;

HWND GetFocus()
{
    return focus;
}

HWND SetFocus(HWND handle)
{
    const HWND previous = focus;
    const WindowPtr window = FindWindow(handle);
    if (!window || IsDying(*window) || !window->TakesInput())
        return previous;

    for (Window* above = window.get(); above; above = above->Container())
        above->lastFocus = handle;
    Activate(window->TopLevel().handle);
    for (Window* above = window.get(); above; above = above->Container())
        if (above->style & WS_VISIBLE)
            above->ActivateDocument();
    if (window->IsAlive() && window->TopLevel().handle == active)
        MoveFocus(handle);
    return previous;
}

HWND GetActiveWindow()
{
    return active;
}

HWND SetActiveWindow(HWND handle)
{
    const HWND previous = active;
    if (const WindowPtr window = FindWindow(handle); window && !IsDying(*window))
        Activate(window->TopLevel().handle);
    return previous;
}

HWND GetCapture()
{
    return capture;
}

void SetCapture(HWND handle)
{
    const WindowPtr previous = FindWindow(std::exchange(capture, IsWindow(handle) ? handle : nullptr));
    if (previous && previous->handle != handle)
        previous->CaptureLost();
}

void ReleaseCapture()
{
    SetCapture(nullptr);
}

void EnableWindow(HWND handle, bool enable)
{
    const WindowPtr window = FindWindow(handle);
    if (!window || enable == IsWindowEnabled(handle))
        return;
    window->style ^= WS_DISABLED;
    window->ShowEnabled();
    if (!enable) {
        MirrorFocusSoon();
        ReleaseCaptureInside(*window);
        MoveFocusOutOf(*window);
    }
    SendMessage(handle, WM_ENABLE, enable);
}

bool IsWindowEnabled(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    return window && !(window->style & WS_DISABLED);
}

OthersDisabled::OthersDisabled() : active_(GetActiveWindow()), disabled_(GetChildWindows(nullptr))
{
    std::erase_if(disabled_, std::not_fn(IsWindowEnabled));
    for (const HWND window : disabled_)
        EnableWindow(window, false);
}

OthersDisabled::~OthersDisabled()
{
    for (const HWND window : disabled_)
        EnableWindow(window, true);
    SetActiveWindow(active_);
}
