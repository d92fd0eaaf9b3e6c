// Turns waiting input into messages: keys for the focus, the mouse for the capture or whatever it is over.

#include "platform/gui/windows/detail/input.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_object.h"

#include <QApplication>
#include <deque>

namespace kn::gui {
namespace {

constexpr int kLinesPerNotch = 3;

// The queue is allocated once and never freed, so it stays usable while other static objects are
// being destroyed at exit.
std::deque<Input>& Waiting()
{
    static auto& waiting = *new std::deque<Input>;
    return waiting;
}

// The modifiers and locks as they were with the input fetched last, not as the keyboard is now.
// GetKeyState returns this, so a handler sees the state that belongs to its own message.
KeyState fetchedState;
// True while the last key event was Alt going down. Another key or a mouse press clears it.
bool altIsAlone = false;
bool qtHasTheMouse = false; // from a press on one of its own parts to the release

MSG Route(const std::function<void()>& action)
{
    action();
    return {};
}

// Has to run for every key event, as it keeps altIsAlone up to date. Alt down and up gives
// WM_SYSKEYUP at the end; with F pressed in between, the release of Alt is a plain WM_KEYUP.
// Control with Alt counts as ordinary typing, except for F10.
UINT KeyMessage(const KeyInput& input)
{
    const bool wasAlone = std::exchange(altIsAlone, input.down && input.key == VK_MENU);
    if (input.key == VK_MENU && !input.down)
        return wasAlone ? WM_SYSKEYUP : WM_KEYUP;
    if ((input.state.alt && !input.state.control) || input.key == VK_F10)
        return input.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    return input.down ? WM_KEYDOWN : WM_KEYUP;
}

MSG Route(const KeyInput& input)
{
    fetchedState = input.state;
    const UINT keyMessage = KeyMessage(input);
    const UINT message = input.lacking ? WM_UNICHAR : keyMessage;
    // An open menu takes keys ahead of the focus window. Releases are dropped here, since
    // SendKeyToWidget sends only presses.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->inherits("QMenu")) {
        if (input.lacking)
            MessageBeep();
        else if (input.down)
            SendKeyToWidget(popup, input);
        MirrorFocusSoon();
        return {};
    }
    // Comes before GetFocus, because activating another window can change which one has the focus.
    EnsureActiveWindow();
    const WindowPtr window = FindWindow(GetFocus());
    if (!window || !window->TakesInput()) {
        if (input.lacking)
            MessageBeep();
        return {};
    }
    if (input.lacking)
        return {window->handle, message, input.lacking};
    const LPARAM flags = (input.state.alt ? KF_ALTDOWN : 0) | (input.decimalKey ? KF_DECIMALKEY : 0);
    return {window->handle, message, input.key, flags, input.character};
}

bool IsPress(const MouseInput& input)
{
    return input.type == QEvent::MouseButtonPress || input.type == QEvent::MouseButtonDblClick;
}

MSG MouseMessage(HWND window, const MouseInput& input)
{
    UINT message = WM_MOUSEMOVE;
    if (input.type != QEvent::MouseMove) {
        const UINT down = input.button == Qt::LeftButton    ? WM_LBUTTONDOWN
                          : input.button == Qt::RightButton ? WM_RBUTTONDOWN
                                                            : WM_MBUTTONDOWN;
        // Each button has its down, up and double click in a row.
        message = down + (input.type == QEvent::MouseButtonRelease) +
                  2 * (input.type == QEvent::MouseButtonDblClick);
    }
    const WPARAM keys = (input.held & Qt::LeftButton ? MK_LBUTTON : 0) |
                        (input.held & Qt::RightButton ? MK_RBUTTON : 0) |
                        (input.held & Qt::MiddleButton ? MK_MBUTTON : 0) |
                        (input.state.shift ? MK_SHIFT : 0) | (input.state.control ? MK_CONTROL : 0);
    // The position is relative to the receiving window, so under capture it can be negative or
    // beyond the window's size.
    return {window, message, keys, PackPoint(ScreenToClient(window, FromQPoint(input.onScreen)))};
}

struct Hit {
    WindowPtr window;
    bool inClientArea = false;
};

// A disabled child leaves the mouse to its parent. A disabled top-level window or document is still hit.
Hit HitTest(const MouseInput& input)
{
    // The pointer is null if the top-level widget was destroyed while the input waited.
    if (!input.topLevel || !input.topLevel->isVisible())
        return {};
    const QWidget* widget = input.topLevel->childAt(input.onScreen - ToScreen(input.topLevel));
    if (!widget)
        widget = input.topLevel;
    Hit hit{WindowAround(widget)};
    hit.inClientArea = hit.window && hit.window->IsClientArea(widget);
    while (hit.window && !hit.window->TakesInput() && !hit.window->IsTopLevel() &&
           !hit.window->IsDocument()) {
        hit.window = hit.window->parent;
        // The disabled child lies inside its parent's client area, so the parent gets the mouse as
        // if no child were there.
        hit.inClientArea = true;
    }
    return hit;
}

void ActivateForClick(const Hit& hit)
{
    SetActiveWindow(hit.window->handle);
    for (Window* window = hit.window.get(); window; window = window->Container())
        window->ActivateDocument();
    SendMessage(hit.window->handle, WM_MOUSEACTIVATE, 0, hit.inClientArea ? HTCLIENT : HTCAPTION);
}

// Scrolls the nearest window outward that has WS_VSCROLL, or does nothing if there is none. Two
// notches down send SB_LINEDOWN six times, then one SB_ENDSCROLL. Only the handle is used once
// messages go out, as their handlers may destroy the window.
void TurnWheel(Window* window, int notches)
{
    while (window && !(window->style & WS_VSCROLL))
        window = window->Container();
    if (!window)
        return;
    const HWND handle = window->handle;
    for (int line = 0; line < std::abs(notches) * kLinesPerNotch; ++line)
        SendMessage(handle, WM_VSCROLL, notches > 0 ? SB_LINEDOWN : SB_LINEUP);
    SendMessage(handle, WM_VSCROLL, SB_ENDSCROLL);
}

MSG LeaveToQt(const MouseInput& input)
{
    qtHasTheMouse = input.held != Qt::NoButton;
    ReplayToQt(input);
    MirrorFocusSoon();
    return {};
}

// Takes a copy so that the press can be marked and queued again. A drag that Qt is working comes
// first, then the capture, then the window under the pointer; the wheel skips the first two.
MSG Route(MouseInput input)
{
    fetchedState = input.state;
    if (IsPress(input)) {
        // A new press ends whatever Qt was doing with the mouse, so it is hit-tested afresh. The
        // loop closes nested menus one by one.
        altIsAlone = qtHasTheMouse = false;
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    if (input.type != QEvent::Wheel && qtHasTheMouse)
        return LeaveToQt(input);
    if (input.type != QEvent::Wheel && GetCapture())
        return MouseMessage(GetCapture(), input);

    const Hit hit = HitTest(input);
    if (!hit.window)
        return {};
    if (!hit.window->TakesInput()) {
        if (IsPress(input)) {
            MessageBeep();
            MirrorActiveWindowSoon();
        }
    } else if (input.type == QEvent::Wheel) {
        TurnWheel(hit.window.get(), input.wheelNotches);
    } else if (IsPress(input) && !std::exchange(input.activated, true)) {
        // The click waits its turn again: activation may end the loop, or change what lies under it.
        QueueInputFirst(input);
        ActivateForClick(hit);
    } else if (hit.inClientArea) {
        return MouseMessage(hit.window->handle, input);
    } else if (IsPress(input)) {
        return LeaveToQt(input);
    }
    return {};
}

bool IsMove(const Input& input)
{
    const auto* mouse = std::get_if<MouseInput>(&input);
    return mouse && mouse->type == QEvent::MouseMove;
}

} // namespace

// Of several moves in a row only the newest is kept. A press between them stops the merging: move,
// move, press, move becomes move, press, move.
void QueueInput(Input input)
{
    if (IsMove(input) && !Waiting().empty() && IsMove(Waiting().back()))
        Waiting().pop_back();
    Waiting().push_back(std::move(input));
    WakeQueue();
}

void QueueInputFirst(Input input)
{
    Waiting().push_front(std::move(input));
}

void QueueCloseRequest(HWND handle)
{
    // The window is looked up when the request's turn comes, since earlier input may have
    // destroyed or disabled it.
    QueueInput([handle] {
        const WindowPtr window = FindWindow(handle);
        if (window && window->TakesInput())
            SendMessage(handle, WM_SYSCOMMAND, SC_CLOSE);
        else if (window)
            MessageBeep();
    });
}

// No value means that nothing was waiting. An empty MSG means that an input was used up without
// leaving a message to dispatch, so the caller must tell the two apart.
std::optional<MSG> TakeInput()
{
    if (Waiting().empty())
        return {};
    const Input input = std::move(Waiting().front());
    // Removed before routing, because routing can run handlers that queue or take input
    // themselves.
    Waiting().pop_front();
    return std::visit([](const auto& kind) { return Route(kind); }, input);
}

} // namespace kn::gui

KeyState GetKeyState()
{
    return kn::gui::fetchedState;
}
