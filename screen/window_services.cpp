// Questions about windows, their titles, messages and timers.

#include "base/internal/hooks.h"
#include "base/values.h"
#include "platform/gui/windows/internal/desktop.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"
#include "screen/layer.h"

using namespace kn;
using namespace kn::screen;

namespace {

constexpr std::string_view kTitleSeparator = " - ";

struct Title {
    explicit Title(const Window& window)
    {
        const std::string text = GetWindowText(Windows().GroupOf(window)->Handle());
        const size_t separator = text.find(kTitleSeparator);
        main = text.substr(0, separator);
        if (separator != text.npos)
            sub = text.substr(separator + kTitleSeparator.size());
    }

    std::string main, sub;
};

// From any thread. Only the frame and document windows can be maximised, and only the frame minimised.
void ChangeShowState(short number, int command)
{
    const WindowRef window = Checked(number, Threads::Any);
    if (!window->def.main_window && (command == SW_MINIMIZE || !window->IsDocument()))
        return;
    if (base::OnPrimaryThread())
        ShowWindow(window->Handle(), command);
    else
        PostCall([window, command] { ShowWindow(window->Handle(), command); });
}

WindowRef CheckedReceiver(short number, Threads threads)
{
    WindowRef window = Checked(number, threads);
    Require(window->def.message_fun, Fault::NoMessageFunction);
    return window;
}

} // namespace

void xw_chg_title(short number, const char* title, const char* subtitle)
{
    const Changing window(number);
    const WindowRef group = Windows().GroupOf(*window);
    if (!group->def.caption)
        return;
    std::string text(TextOrEmpty(title));
    if (!TextOrEmpty(subtitle).empty())
        text = (text.empty() ? Title(*window).main : text).append(kTitleSeparator).append(subtitle);
    SetWindowText(group->Handle(), knAlpha(CString(text)).ReplaceCustomDescriptions());
}

void xw_get_title(short window, char* title, char* subtitle)
{
    const Title shown(*Checked(window));
    std::strcpy(title, shown.main.c_str());
    std::strcpy(subtitle, shown.sub.c_str());
}

void xw_minimize_window(short window)
{
    ChangeShowState(window, SW_MINIMIZE);
}

void xw_maximize_window(short window)
{
    ChangeShowState(window, SW_SHOWMAXIMIZED);
}

void xw_restore_window(short window)
{
    ChangeShowState(window, SW_SHOWNORMAL);
}

short xw_window_minimized(short window)
{
    return IsIconic(Checked(window, Threads::Any)->Handle());
}

short xw_window_maximized(short window)
{
    return IsZoomed(Checked(window, Threads::Any)->Handle());
}

short xw_num_windows(short owner)
{
    return static_cast<short>(std::ranges::count_if(Windows().Stack(), [&](const WindowRef& window) {
        return owner == 0 || window->def.owner == owner;
    }));
}

short xw_base_window()
{
    return Windows().IsEmpty() ? 0 : kMainWindow;
}

short xw_active_window()
{
    const WindowRef active = Windows().Active();
    return active ? active->Number() : 0;
}

short xw_active_relative(short window)
{
    return Windows().GroupOf(*Checked(window))->activeMember;
}

short xw_active_child(short window)
{
    return xw_active_relative(window);
}

short xw_related_windows(short a, short b)
{
    return Checked(a)->GroupNumber() == Checked(b)->GroupNumber();
}

void* xw_get_data(short window)
{
    return Checked(window)->def.user_data;
}

void xw_put_data(short window, void* data)
{
    Checked(window)->def.user_data = data;
}

short xw_send_message(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    return CheckedReceiver(window, Threads::PrimaryOnly)->Send(message, a1, a2, a3, a4, a5);
}

void xw_post_message(short number, short message, short a1, short a2, short a3, short a4, short a5)
{
    PostCall([=, receiver = std::weak_ptr(CheckedReceiver(number, Threads::Any))] {
        if (const WindowRef window = receiver.lock(); window && !window->closed) {
            window->Send(message, a1, a2, a3, a4, a5);
            AfterEvent();
        }
    });
}

void xw_start_timer(short window, unsigned short milliseconds)
{
    SetTimer(Checked(window)->hwnd, kWindowTimer, milliseconds);
}

void xw_stop_timer(short window)
{
    KillTimer(Checked(window)->hwnd, kWindowTimer);
}

void xw_wr_help(short window)
{
    const WindowRef group = Windows().GroupOf(*Checked(window));
    group->helpShown = true;
    ShowHelp(MAKELONG(0, group->def.help_id), HELP_CONTEXT);
}

void xw_dispatch_messages()
{
    if (base::InBackground() || !base::OnPrimaryThread())
        return;
    xw_refresh();
    while (const auto message = PeekMessage()) {
        if (TranslateLibraryAccelerator(*message))
            continue;
        TranslateMessage(*message);
        DispatchMessage(*message);
    }
}

HWND _xw_get_hwnd(short number)
{
    const WindowRef window = number > 0 ? Checked(number) : Windows().Active();
    return window ? window->Handle() : nullptr;
}

bool _xw_get_icon_place(short number, short icon, xw_icon_place_def* place)
{
    const WindowRef window = Checked(number);
    const std::vector<kn::screen::Icon>& icons = window->artwork.Icons();
    if (!place || icon < 1 || icon > std::ssize(icons) || icons[icon - 1].resource == 0)
        return false;
    const kn::screen::Icon& found = icons[icon - 1];
    *place = {found.row, found.column, window->origin.row, window->origin.column,
              window->HalfCellPoint(found.row, found.column)};
    return true;
}

HWND _xw_get_active_hwnd()
{
    return _xw_get_hwnd(0);
}

void _xw_set_paint_fun(short window, void (*paint)(short, HDC))
{
    Checked(window)->paint = paint;
}
