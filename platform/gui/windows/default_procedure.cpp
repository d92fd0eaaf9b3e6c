// What every kind of window does with a message that nobody else took.

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/window_object.h"

namespace kn::gui {
namespace {

// Gives messages their default effect and carries them to the window objects. SendMessage calls a
// window's procedure, while DefWindowProc goes past it to the virtual Handle. Handle turns raw
// input into requests, such as a right click into WM_CONTEXTMENU, and sends these through the
// procedure, so that the program can answer them first. Some messages that a child leaves
// unanswered climb to its parent or top level.
POINT MiddleOnScreen(HWND window)
{
    const RECT client = GetClientRect(window);
    return ClientToScreen(window, {client.right / 2, client.bottom / 2});
}

void AskForContextMenu(HWND window, POINT onScreen)
{
    SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), PackPoint(onScreen));
}

void AskForHelp(const Window& window)
{
    const HELPINFO info{window.id, window.handle, window.helpContext, MiddleOnScreen(window.handle)};
    SendMessage(window.handle, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

} // namespace

LRESULT Window::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        text = reinterpret_cast<const char*>(lParam);
        ShowText();
        break;
    case WM_CLOSE: DestroyWindow(handle); break;
    case WM_SYSCOMMAND:
        // Sent through the procedure, which can keep the window open by not passing WM_CLOSE on.
        if (wParam == SC_CLOSE)
            SendMessage(handle, WM_CLOSE);
        break;
    case WM_UNICHAR: MessageBeep(); break;
    case WM_RBUTTONUP: AskForContextMenu(handle, ClientToScreen(handle, UnpackPoint(lParam))); break;
    case WM_KEYDOWN:
        if (wParam == VK_F1)
            AskForHelp(*this);
        else if (wParam == VK_APPS)
            AskForContextMenu(handle, MiddleOnScreen(handle));
        break;
    case WM_SYSKEYDOWN:
        // Alt+F4 is posted, so the window is not closed while this key is still being handled.
        if (wParam == VK_F4)
            PostMessage(TopLevel().handle, WM_SYSCOMMAND, SC_CLOSE);
        else if (wParam == VK_F10 && GetKeyState().shift)
            AskForContextMenu(handle, MiddleOnScreen(handle));
        else if (!IsTopLevel())
            return DefWindowProc(TopLevel().handle, message, wParam, lParam);
        break;
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
        if (!IsTopLevel())
            return DefWindowProc(TopLevel().handle, message, wParam, lParam);
        break;
    case WM_MOUSEACTIVATE:
    case WM_CONTEXTMENU:
    case WM_HELP:
        // Each parent's procedure gets its turn, and its answer is returned. wParam goes up
        // unchanged, so WM_CONTEXTMENU still names the window where it began.
        if (!IsTopLevel())
            return SendMessage(parent->handle, message, wParam, lParam);
        break;
    }
    return 0;
}

} // namespace kn::gui

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Held during the call, so the object outlives a message that destroys its window.
    const kn::gui::WindowPtr window = kn::gui::FindWindow(handle);
    return window ? window->Handle(message, wParam, lParam) : 0;
}

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    const kn::gui::WindowPtr window = kn::gui::FindWindow(handle);
    return window ? window->procedure(handle, message, wParam, lParam) : 0;
}
