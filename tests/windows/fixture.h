// Windows whose procedure is a lambda of the test.
#pragma once

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/gui/windows/internal/dialog_keys.h"

#include <gmock/gmock.h>
#include <map>

using testing::ElementsAre;
using testing::IsEmpty;

inline constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

// No answer leaves the message to the default.
using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;
inline std::map<HWND, Handler> handlers;

inline void Intercept(HWND window, Handler handler)
{
    handlers[window] = std::move(handler);
    SubclassWindow(window, [](HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
        const std::optional<LRESULT> answer = handlers.at(self)(message, wParam, lParam);
        return answer ? *answer : DefWindowProc(self, message, wParam, lParam);
    });
}

// Adds to what the window does already.
inline void On(HWND window, UINT wanted, std::function<void(WPARAM, LPARAM)> react)
{
    Intercept(window, [=, before = handlers[window]](UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == wanted)
            react(wParam, lParam);
        return before ? before(message, wParam, lParam) : std::nullopt;
    });
}

inline HWND Plain(std::string_view text, DWORD style = kPopup, HWND parent = nullptr,
                  RECT rect = {40, 40, 440, 340})
{
    RegisterClass({.name = "plain", .background = COLOR_BTNFACE});
    return CreateWindow({.className = "plain", .text = text, .style = style, .rect = rect, .parent = parent});
}

// Without a rectangle, below the controls that are there.
inline HWND Add(HWND parent, std::string_view className, std::string_view text = "", DWORD style = 0,
                int id = 0, RECT rect = {})
{
    const int top = 10 + 30 * static_cast<int>(GetChildWindows(parent).size());
    return CreateWindow({.className = className,
                         .text = text,
                         .style = style | WS_CHILD | WS_VISIBLE,
                         .rect = rect.IsEmpty() ? RECT{10, top, 210, top + 24} : rect,
                         .parent = parent,
                         .id = id});
}

// Shows a dialog with the focus on its first control and pumps its messages, through the dialog's keys,
// until the loop is ended.
inline void RunDialog(HWND dialog, MessageLoop& loop)
{
    ShowWindow(dialog, SW_SHOW);
    GotoDlgCtrl(GetNextDlgTabItem(dialog, nullptr, false));
    while (const auto message = loop.Next())
        if (!IsDialogMessage(dialog, *message)) {
            TranslateMessage(*message);
            DispatchMessage(*message);
        }
}

class WindowTest : public testing::Test {
protected:
    void Do(std::string_view keys)
    {
        user.Type(keys);
        user.Settle();
    }

    // What has been noted since the last call.
    std::vector<std::string> Noted() { return std::exchange(notes, {}); }

    kn::gui::TestDriver user;
    std::vector<std::string> notes;
};
