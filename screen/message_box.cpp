#include "screen/message_box.h"

#include "base/internal/hooks.h"
#include "base/log.h"
#include "base/preferences.h"
#include "base/values.h"
#include "platform/gui/windows.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

using namespace kn;
using namespace kn::screen;

namespace {

bool waiting = false;

PanelMessage MessageOfPanel(short number, short message)
{
    WindowRef window = Checked(number ? number : xw_active_window());
    if (number == 0 && window->messages.empty())
        window = Windows().GroupOf(*window);
    Require(message >= 1 && message <= std::ssize(window->messages), Fault::BadPanelMessage);
    return window->messages[message - 1];
}

short TakeNumber(std::string_view& text)
{
    const size_t length = std::min(text.find_first_not_of("0123456789"), text.size());
    const int32_t number = ParseInt(text.substr(0, length));
    text.remove_prefix(length);
    return static_cast<short>(std::min(number, int32_t{INT16_MAX}));
}

// What a "%" stands for; takes its numbers off the text that follows it.
std::string Substitute(std::string_view& rest, std::string_view argument, bool startsLine)
{
    std::string_view after = rest;
    const short kind = TakeNumber(after);
    if (kind == 0)
        return std::string(argument.empty() ? "%" : argument);
    const bool hasPart = after.size() > 1 && after[0] == '.' && IsDigit(after[1]);
    after.remove_prefix(hasPart);
    char description[kKeyDescriptionSize] = {};
    xk_description(kind, hasPart ? TakeNumber(after) : 0, description);
    if (startsLine)
        description[0] = ToUpper(description[0]);
    rest = after;
    return description;
}

std::string Expanded(std::string_view rest, std::string_view argument)
{
    std::string text;
    while (!rest.empty()) {
        const bool joinsLines = rest.starts_with("\\\r");
        const char c = joinsLines ? ' ' : rest[0];
        rest.remove_prefix(joinsLines ? 2 : 1);
        text +=
            c == '%' ? Substitute(rest, argument, text.empty() || text.back() == '\r') : std::string(1, c);
    }
    return text;
}

UINT StyleOf(short kind)
{
    switch (kind) {
    case MessageKind::Information: return MB_ICONINFORMATION;
    case MessageKind::Warning: return MB_ICONWARNING;
    case MessageKind::Error:
    case MessageKind::Fatal: return MB_ICONERROR;
    case MessageKind::YesNo: return MB_ICONQUESTION | MB_YESNO;
    case MessageKind::OkCancel: return MB_ICONWARNING | MB_OKCANCEL;
    case MessageKind::RetryCancel: return MB_ICONWARNING | MB_RETRYCANCEL;
    case MessageKind::YesNoCancel: return MB_ICONQUESTION | MB_YESNOCANCEL;
    case MessageKind::NoYes: return MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2;
    case MessageKind::NoYesCancel: return MB_ICONQUESTION | MB_YESNOCANCEL | MB_DEFBUTTON2;
    default: Fail(Fault::BadMessageKind);
    }
}

short AnswerOf(int button)
{
    switch (button) {
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    case IDOK: return Answer::Ok;
    case IDRETRY: return Answer::Retry;
    default: return Answer::Cancel;
    }
}

void ShowInStatusLine(const std::string& text)
{
    xw_stop_wait();
    ShowStatusText(text);
    if (const WindowRef active = Windows().Active())
        active->statusShown = true;
}

short ShowBox(short kind, const std::string& text, std::string_view caption)
{
    const UINT style = StyleOf(kind) | (FrameWindow() && !IsWindowVisible(FrameWindow()) ? MB_TOPMOST : 0);
    if (kind != MessageKind::Fatal)
        xw_refresh();
    const WindowRef active = Windows().Active();
    if (active && active->mouseCaptured)
        ReleaseCapture();
    xw_stop_wait();
    // The preference asks for the beep to be left out.
    if ((kind == MessageKind::Warning || kind == MessageKind::Error) &&
        !PreferenceFlag(PrefStore::User, "General", "Error Beep"))
        xw_beep();

    const int button = MessageBox(text, caption, style);
    if (active && active->mouseCaptured)
        SetCapture(active->hwnd);
    return AnswerOf(button);
}

} // namespace

short xw_message_box(short window, short kind, const char* given, const char* caption)
{
    std::string text;
    if (kind >= MessageKind::Information) {
        text = Expanded(TextOrEmpty(given), {});
    } else {
        const PanelMessage message = MessageOfPanel(window, kind);
        kind = message.kind;
        text = Expanded(message.text, TextOrEmpty(given));
    }

    if (base::InBackground()) {
        if (!text.empty())
            x_log(0, text.c_str());
        return Answer::None;
    }
    CheckCaller();
    if (kind != MessageKind::StatusLine)
        return ShowBox(kind, text, TextOrEmpty(caption));
    ShowInStatusLine(text);
    return Answer::None;
}

short xw_wr_message(short window, short kind, const char* text)
{
    return xw_message_box(window, kind, text, ApplicationName().c_str());
}

void kn::ShowWarning(const char* text)
{
    xw_wr_message(0, MessageKind::Warning, text);
}

void xw_beep()
{
    if (!InTestMode() && !base::InBackground())
        MessageBeep();
}

void xw_start_wait(const char* text)
{
    if (base::InBackground() || !base::OnPrimaryThread())
        return;
    if (!std::exchange(waiting, true))
        ShowWaitCursor(true);
    ShowStatusText(TextOrEmpty(text));
}

void xw_stop_wait()
{
    if (base::InBackground() || !base::OnPrimaryThread())
        return;
    ShowStatusText("");
    if (std::exchange(waiting, false))
        ShowWaitCursor(false);
}
