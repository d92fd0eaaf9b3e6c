/*
 * Starts Qt once, on a platform chosen from the environment, and converts text between single
 * bytes and QString. The platform is settled when QtApplication is first called, so
 * RunWithoutDisplay must come before that to affect it. Text goes to Qt through a table of 256
 * characters and comes back by way of UTF-8.
 */
#include "platform/gui/detail/qt_application.h"

#include "platform/gui/internal/display.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <QApplication>
#include <array>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>

namespace kn::gui {
namespace {

std::atomic<bool> displayRefused = false;

// xcb comes first because it lets popups place themselves.
const char* PlatformName()
{
    if (!HasDisplay())
        return "offscreen";
    return qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb";
}

// Qt keeps its sockets and locks there, and complains on standard error when the session has none. Ours
// lies under the root, the owner's alone, as Qt wants it.
void ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const std::string folder = HostRoot() + "/run/qt";
    mkdir((HostRoot() + "/run").c_str(), S_IRWXU | S_IRWXG | S_IRWXO);
    // A folder left from before is taken too. mkdir does not change the mode of such a folder, so
    // chmod sets it. If a step fails, the variable stays unset.
    if ((mkdir(folder.c_str(), S_IRWXU) == 0 || errno == EEXIST) && chmod(folder.c_str(), S_IRWXU) == 0)
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
}

QApplication* MakeApplication()
{
    ProvideRuntimeFolder();
    // Qt keeps references to both.
    static std::array<const char*, 4> arguments = {"kncore", "-platform", PlatformName(), nullptr};
    // The closing null is not counted: 4 - 1 = 3.
    static int count = arguments.size() - 1;
    auto* application = new QApplication(count, const_cast<char**>(arguments.data()));
    QApplication::setQuitOnLastWindowClosed(false);
    return application;
}

const std::array<QChar, 256>& CodePage()
{
    static const auto characters = [] {
        std::array<QChar, 256> table;
        // Byte 0 is skipped and keeps the null character with which a QChar starts.
        for (size_t byte = 1; byte < table.size(); ++byte)
            table[byte] = QString::fromStdString(ToUtf8(std::string(1, static_cast<char>(byte)))).front();
        return table;
    }();
    return characters;
}

} // namespace

void RunWithoutDisplay()
{
    displayRefused = true;
}

bool HasDisplay()
{
    if (displayRefused || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool WindowsMayOpen()
{
    // Running without a display on request counts as well. False remains for when one was wanted
    // but neither display variable is set.
    return HasDisplay() || displayRefused || qgetenv("QT_QPA_PLATFORM") == "offscreen";
}

void StartGraphics()
{
    QtApplication();
}

QApplication& QtApplication()
{
    static QApplication* const application = MakeApplication();
    return *application;
}

QString ToQString(std::string_view text)
{
    const auto& characters = CodePage();
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    // Where char is signed, the cast keeps high bytes from becoming negative indexes: 0xE9 is
    // entry 233.
    std::ranges::transform(text, result.data(), [&](char c) { return characters[static_cast<uint8_t>(c)]; });
    return result;
}

std::string FromQString(const QString& text)
{
    return FromUtf8(text.toStdString());
}

std::optional<std::string> FromQStringExactly(const QString& text)
{
    std::string converted = FromQString(text);
    // A character that became '?' comes back as '?' and so differs from the original, while a real
    // '?' survives the round trip.
    if (ToQString(converted) != text)
        return std::nullopt;
    return converted;
}

} // namespace kn::gui
