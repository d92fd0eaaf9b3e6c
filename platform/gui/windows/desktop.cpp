#include "platform/gui/windows/internal/desktop.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/windows.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"

#include <QApplication>
#include <QClipboard>
#include <QUrl>
#include <thread>

using namespace kn::gui;

namespace {

// Asking another program what it holds takes a round trip, so the answer is kept until there is a change.
std::optional<bool> knownToHaveText;

QClipboard& Clipboard()
{
    static QClipboard& clipboard = *[] {
        QClipboard* made = QtApplication().clipboard();
        QObject::connect(made, &QClipboard::dataChanged, [] { knownToHaveText.reset(); });
        return made;
    }();
    return clipboard;
}

// The exit codes of the desktop's opener.
constexpr int kOpenerFileMissing = 2, kOpenerHasNoWay = 3, kOpenerFailed = 4;

UINT ReasonOfOpener(int code)
{
    switch (code) {
    case kOpenerFileMissing: return SE_ERR_FNF;
    case kOpenerHasNoWay: return SE_ERR_NOASSOC;
    default: return 0;
    }
}

bool IsAddress(std::string_view text)
{
    const std::string lower = kn::ToLower(text);
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

} // namespace

void SetClipboardText(std::string_view text)
{
    Clipboard().setText(ToQtLines(text));
    knownToHaveText.reset();
}

std::optional<std::string> GetClipboardText()
{
    QString text = Clipboard().text();
    if (text.isEmpty())
        return {};
    std::optional<std::string> held = FromQStringExactly(text.replace("\r\n", "\n").replace("\n", "\r\n"));
    if (!held)
        MessageBeep();
    return held;
}

bool ClipboardHasText()
{
    if (!knownToHaveText)
        knownToHaveText = !Clipboard().text().isEmpty();
    return *knownToHaveText;
}

bool ShellOpen(std::string_view fileOrAddress)
{
    const bool isAddress = IsAddress(fileOrAddress);
    if (!isAddress && !kn::FileExists(fileOrAddress) && !kn::FolderExists(fileOrAddress))
        return false;
    // Neither form can begin with "-" and pass for an option.
    const std::string target = isAddress ? kn::ToUtf8(fileOrAddress) : kn::HostPathOf(fileOrAddress);
    const HANDLE opener = kn::StartHostProgram({"xdg-open", target});
    return opener != INVALID_HANDLE_VALUE && CloseHandle(opener);
}

UINT ShellOpenFile(std::string_view path, HWND told)
{
    constexpr UINT kOpened = 33;
    if (!kn::FileExists(path) && !kn::FolderExists(path))
        return SE_ERR_FNF;
    // As a local file's address, which no opener takes for an option.
    const QUrl address = QUrl::fromLocalFile(QString::fromStdString(kn::HostPathOf(path)));
    const HANDLE opener = kn::StartHostProgram({"xdg-open", address.toEncoded().toStdString()});
    if (opener == INVALID_HANDLE_VALUE)
        return SE_ERR_NOASSOC;
    // The opener may stay until the program that it started ends, so it is waited for beside the windows.
    std::thread([opener, told] {
        WaitForSingleObject(opener, INFINITE);
        const int code = GetExitCodeProcess(opener).value_or(kOpenerFailed);
        CloseHandle(opener);
        if (code != 0)
            PostMessage(told, WM_SHELLOPENFAILED, ReasonOfOpener(code), 0);
    }).detach();
    return kOpened;
}

bool WinHelp(std::string_view, UINT command, DWORD)
{
    if (command == HELP_QUIT)
        return true;
    MessageBox("Help is not available.", "Help", MB_OK | MB_ICONINFORMATION);
    return false;
}
