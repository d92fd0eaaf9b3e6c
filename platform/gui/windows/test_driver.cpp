/*
 * Plays the user for a program that runs without a display: it turns strings of keys and mouse
 * gestures into queued input, answers message boxes, and reads back windows, menus and pixels. The
 * input calls only queue; Settle or a waiting loop of the program delivers. Steps given to Then
 * wait until a loop has nothing better to do and calls RunStep, so a test can act while a modal
 * loop runs. The hooks reach the driver through one global pointer. If the program waits with no
 * step left, a watchdog lists its windows and aborts.
 */
#include "platform/gui/windows/detail/test_driver.h"

#include "platform/gui/internal/display.h"
#include "platform/gui/windows/detail/driver_hooks.h"
#include "platform/gui/windows/detail/input.h"
#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/mnemonics.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_object.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <ranges>
#include <stdexcept>

namespace kn::gui {
namespace {

constexpr std::chrono::seconds kPatience{30};

// Set for the lifetime of the TestDriver. While it is null the hooks do nothing.
TestDriver* driver = nullptr;
// How many steps are on the stack; more than one when a step runs a loop that takes the next step.
int stepsRunning = 0;

void ListWindows(HWND parent, int depth)
{
    for (const HWND window : GetChildWindows(parent)) {
        // The empty string padded to twice the depth makes the indentation.
        std::fprintf(stderr, "%*s%s %d \"%s\"%s%s%s\n", 2 * depth, "", GetClassName(window).c_str(),
                     GetDlgCtrlID(window), GetWindowText(window).c_str(),
                     IsWindowVisible(window) ? "" : " hidden", IsWindowEnabled(window) ? "" : " disabled",
                     window == GetFocus() ? " focus" : "");
        ListWindows(window, depth + 1);
    }
}

[[noreturn]] void GiveUp()
{
    std::fputs("The program waits for input that the test does not give. Its windows:\n", stderr);
    ListWindows(nullptr, 1);
    if (!driver->Boxes().empty())
        std::fprintf(stderr, "The last message box: %s\n", driver->Boxes().back().text.c_str());
    std::abort();
}

QTimer& Watchdog()
{
    // Made on first use and never deleted. It fires only while Qt gets its turns, as it does in a
    // waiting loop.
    static QTimer& timer = *[] {
        auto* made = new QTimer;
        made->setInterval(kPatience);
        QObject::connect(made, &QTimer::timeout, GiveUp);
        return made;
    }();
    return timer;
}

// The inside of a pair of braces.
KeyInput ParseKey(std::string_view name)
{
    static constexpr std::pair<std::string_view, UINT> kNames[] = {
        {"Tab", VK_TAB},        {"Enter", VK_RETURN},  {"Esc", VK_ESCAPE},    {"Space", VK_SPACE},
        {"Backspace", VK_BACK}, {"Delete", VK_DELETE}, {"Insert", VK_INSERT}, {"Home", VK_HOME},
        {"End", VK_END},        {"PgUp", VK_PRIOR},    {"PgDn", VK_NEXT},     {"Left", VK_LEFT},
        {"Right", VK_RIGHT},    {"Up", VK_UP},         {"Down", VK_DOWN},     {"Alt", VK_MENU},
        {"Menu", VK_APPS},
    };
    KeyState state;
    const auto take = [&](std::string_view prefix, bool& held) {
        if (!name.starts_with(prefix))
            return false;
        name.remove_prefix(prefix.size());
        return held = true;
    };
    // Strips prefixes in whatever order they come: "Ctrl+Shift+F4" sets control and shift and
    // leaves "F4". "Ctrl++" leaves "+", which is then a key by itself.
    while (take("Ctrl+", state.control) || take("Shift+", state.shift) || take("Alt+", state.alt)) {
    }

    KeyInput input;
    const auto named = std::ranges::find_if(kNames, [&](const auto& entry) { return entry.first == name; });
    // Single characters go first, so "F" is the letter while "F4" becomes VK_F1 + 4 - 1. Shift
    // decides the case, whichever was written.
    if (name.size() == 1)
        input = KeyOfCharacter(state.shift ? AsciiUpper(name[0]) : AsciiLower(name[0]));
    else if (named != std::end(kNames))
        input.key = named->second;
    else if (name.starts_with('F') && ParseInt(name.substr(1)) > 0)
        input.key = VK_F1 + ParseInt(name.substr(1)) - 1;
    else
        throw std::invalid_argument("no such key: " + std::string(name));
    input.state = state;
    // Alt counts as held during its own press. The character is worked out from the state without
    // that.
    input.state.alt |= input.key == VK_MENU;
    input.character = CharacterOfKey(input.key, input.character, state);
    return input;
}

// "U+" and the hexadecimal code of any letter: the key of a keyboard that types it, as a display hands it on.
void PressLetter(std::string_view code)
{
    // "00E9" gives the letter é. Text that is no hexadecimal number makes stoul throw.
    const auto letter = static_cast<char32_t>(std::stoul(std::string(code), nullptr, 16));
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        if (const std::optional<KeyInput> input =
                ToKeyInput(QKeyEvent(type, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&letter, 1))))
            QueueInput(*input);
}

void Press(KeyInput input)
{
    QueueInput(input);
    // The same key again as a release, which types nothing. Releasing Alt itself also ends its
    // being held.
    input.down = false;
    input.character = '\0';
    input.state.alt &= input.key != VK_MENU;
    QueueInput(input);
}

struct Gesture {
    // Without a point, the gesture goes to the middle of the client area.
    QEvent::Type type;
    std::optional<POINT> point;
    Qt::MouseButton button = Qt::LeftButton;
    int wheelNotches = 0;
};

// The points are worked out when the first gesture's turn comes: the window may not be placed before.
void Perform(HWND handle, std::vector<Gesture> gestures, KeyState keys = {})
{
    QueueInput([=] {
        const WindowPtr window = FindWindow(handle);
        if (!window)
            return;
        const RECT client = GetClientRect(handle);
        // Each gesture is put at the very front, so going backwards leaves them in order: for a
        // click the release goes in, then the press before it. Both thus come ahead of input
        // queued after the click.
        for (const Gesture& gesture : gestures | std::views::reverse) {
            // In a client area of 200 by 100 the default is (100, 50).
            const POINT point = gesture.point.value_or(POINT{client.right / 2, client.bottom / 2});
            QueueInputFirst(
                MouseInput{.type = gesture.type,
                           .button = gesture.type == QEvent::MouseMove ? Qt::NoButton : gesture.button,
                           .held = gesture.type == QEvent::MouseButtonRelease ? Qt::NoButton : gesture.button,
                           .wheelNotches = gesture.wheelNotches,
                           .state = keys,
                           .topLevel = window->outer->window(),
                           .onScreen = ToQPoint(ClientToScreen(handle, point))});
        }
    });
}

constexpr QEvent::Type kDown = QEvent::MouseButtonPress;
constexpr QEvent::Type kUp = QEvent::MouseButtonRelease;

// A window that has just been shown takes Qt a second turn to paint.
void Drain()
{
    for (int turn = 0; turn < 2; ++turn)
        while (const std::optional<MSG> message = PeekMessage()) {
            TranslateMessage(*message);
            DispatchMessage(*message);
        }
}

} // namespace

bool DriverHooks::IsDriven()
{
    return driver != nullptr;
}

bool DriverHooks::RunStep()
{
    if (!driver)
        return false;
    if (driver->steps_.empty()) {
        // Started only once. Starting it again at each wait would put the deadline off for ever.
        if (!Watchdog().isActive())
            Watchdog().start();
        return false;
    }
    Watchdog().stop();
    // Moved out and removed before it runs, because the step may open a modal loop that comes back
    // here for the next one.
    const std::function<void()> step = std::move(driver->steps_.front());
    driver->steps_.pop_front();
    ++stepsRunning;
    step();
    --stepsRunning;
    return true;
}

std::optional<int> DriverHooks::AnswerFor(const ShownBox& box)
{
    if (!driver)
        return {};
    driver->boxes_.push_back(box);
    // Boxes with only an OK button use up no prepared answer once AcknowledgeBoxes was called. The
    // box is recorded in either case.
    if (driver->acknowledges_ && (box.style & MB_TYPEMASK) == MB_OK)
        return IDOK;
    // Nothing prepared: the empty result says that the driver has no answer.
    if (driver->answers_.empty())
        return {};
    const int answer = driver->answers_.front();
    driver->answers_.pop_front();
    return answer;
}

void DriverHooks::CountBeep()
{
    if (driver)
        ++driver->beeps_;
}

TestDriver::TestDriver()
{
    RunWithoutDisplay();
    StartWindowing();
    driver = this;
}

TestDriver::~TestDriver()
{
    // Stopped before the pointer is cleared, since GiveUp reads the driver.
    Watchdog().stop();
    driver = nullptr;
}

void TestDriver::Type(std::string_view keys)
{
    // New input is on its way, so the count starts over at the next idle wait.
    Watchdog().stop();
    for (size_t at = 0; at < keys.size(); ++at) {
        // The search skips the character after the brace, so "{}}" names the key "}" and "{{}" the
        // key "{". A brace that is never closed is typed as it stands.
        const size_t close = keys[at] == '{' ? keys.find('}', at + 2) : keys.npos;
        if (close == keys.npos) {
            Press(KeyOfCharacter(keys[at]));
        } else if (keys.substr(at + 1).starts_with("U+")) {
            // In "{U+00E9}" the closing brace is at 7, so four characters from 3 on are the code.
            // Setting at to the brace lets the loop step past it.
            PressLetter(keys.substr(at + 3, close - at - 3));
            at = close;
        } else {
            Press(ParseKey(keys.substr(at + 1, close - at - 1)));
            at = close;
        }
    }
}

void TestDriver::Click(HWND window, std::optional<POINT> point, KeyState keys)
{
    Perform(window, {{kDown, point}, {kUp, point}}, keys);
}

void TestDriver::DoubleClick(HWND window, std::optional<POINT> point)
{
    // Qt reports the second press as a double click in place of a press, so the sequence does too.
    Perform(window, {{kDown, point}, {kUp, point}, {QEvent::MouseButtonDblClick, point}, {kUp, point}});
}

void TestDriver::RightClick(HWND window, std::optional<POINT> point)
{
    Perform(window, {{kDown, point, Qt::RightButton}, {kUp, point, Qt::RightButton}});
}

void TestDriver::MoveMouse(HWND window, POINT point)
{
    Perform(window, {{QEvent::MouseMove, point, Qt::NoButton}});
}

void TestDriver::Drag(HWND window, POINT from, POINT to)
{
    Perform(window, {{kDown, from}, {QEvent::MouseMove, to}, {kUp, to}});
}

void TestDriver::TurnWheel(HWND window, int notches)
{
    Perform(window, {{QEvent::Wheel, {}, Qt::NoButton, notches}});
}

void TestDriver::ClickCloseBox(HWND handle)
{
    QueueCloseRequest(handle);
}

void TestDriver::Resize(HWND handle, SIZE clientSize)
{
    QueueInput([=] {
        // Measured when its turn comes, after earlier input has had its effect. The outer widget
        // grows by what the client area lacks: from 300 by 200 to 400 by 250 adds 100 by 50,
        // whatever the frame takes.
        const SIZE now = GetClientRect(handle).Size();
        if (const WindowPtr window = FindWindow(handle))
            window->outer->resize(window->outer->size() +
                                  QSize(clientSize.cx - now.cx, clientSize.cy - now.cy));
    });
}

void TestDriver::Then(std::function<void()> step)
{
    steps_.push_back(std::move(step));
}

void TestDriver::Settle()
{
    // Drains before each step, so a step finds the effects of the one before. Called from within a
    // step it drains once and leaves the remaining steps alone. The last RunStep, finding none,
    // has started the watchdog, hence the stop.
    do
        Drain();
    while (stepsRunning == 0 && DriverHooks::RunStep());
    Watchdog().stop();
}

void TestDriver::AnswerBox(int answer)
{
    answers_.push_back(answer);
}

void TestDriver::AcknowledgeBoxes()
{
    acknowledges_ = true;
}

HWND TestDriver::Find(std::string_view text, HWND inside)
{
    // Depth first, a window before its children. A hidden window is passed over with everything in
    // it. The text matches with or without the mnemonic mark.
    for (const HWND window : GetChildWindows(inside)) {
        if (!IsWindowVisible(window))
            continue;
        if (GetWindowText(window) == text || WithoutMnemonic(GetWindowText(window)) == text)
            return window;
        if (const HWND found = Find(text, window))
            return found;
    }
    return nullptr;
}

std::vector<std::string> TestDriver::OpenMenu()
{
    std::vector<std::string> items;
    if (const QWidget* popup = QApplication::activePopupWidget())
        for (const QAction* action : popup->actions()) {
            const std::string text = WithoutMnemonic(FromQString(action->text()));
            // A separator reads "-" and a disabled item stands in brackets, as in "[Paste]". With
            // no popup open the list is empty.
            items.push_back(action->isSeparator() ? "-" : action->isEnabled() ? text : "[" + text + "]");
        }
    return items;
}

COLORREF TestDriver::Pixel(HWND handle, POINT point)
{
    const WindowPtr window = FindWindow(handle);
    if (!window)
        throw std::invalid_argument("no such window");
    // From the top, so that what lies over or shines through the window counts.
    QWidget* top = window->outer->window();
    // From screen to top-level coordinates: a point at (130, 90) under a window at (100, 50) is
    // (30, 40). Only that one pixel is grabbed.
    const QRect spot(ToQPoint(ClientToScreen(handle, point)) - ToScreen(top), QSize(1, 1));
    return FromQColor(top->grab(spot).toImage().pixelColor(0, 0));
}

bool TestDriver::SaveScreenshot(HWND handle, const std::string& hostPath)
{
    const WindowPtr window = FindWindow(handle);
    // False when the window is gone or the file cannot be written. The picture takes in the outer
    // widget, not just the client area.
    return window && window->outer->grab().save(QString::fromStdString(hostPath), "PNG");
}

} // namespace kn::gui
