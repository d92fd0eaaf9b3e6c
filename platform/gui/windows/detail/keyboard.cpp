// Between Qt's keys and virtual keys.

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/input.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/sys/text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace kn::gui {
namespace {

struct KeyPair {
    int qt;
    UINT key;
};

constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},   {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Printer, VK_PRINT}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Menu, VK_APPS},     {Qt::Key_NumLock, VK_NUMLOCK},
};

// The native modifiers of X and Wayland.
constexpr quint32 kCapsLockMask = 0x02;
constexpr quint32 kNumLockMask = 0x10;

bool capsLock = false;
bool numLock = false;

// The display's answer serves every pane and idle pass for a while, and a lock key read here replaces it.
constexpr std::chrono::milliseconds kLocksKept{250};
struct KeptLocks {
    std::optional<KeyState> locks;
    std::chrono::steady_clock::time_point asked;
    bool valid = false;
};
KeptLocks keptLocks;

// The symbols of the numeric pad's decimal key: a point, or a comma where the layout's numbers have one.
constexpr quint32 kKeypadDecimalSymbol = 0xffae;
constexpr quint32 kKeypadSeparatorSymbol = 0xffac;

bool IsDecimalKey(const QKeyEvent& event)
{
    const quint32 symbol = event.nativeVirtualKey();
    return symbol == kKeypadDecimalSymbol || symbol == kKeypadSeparatorSymbol;
}

bool IsLetterOrDigit(int key)
{
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

UINT ToVirtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    const auto named = std::ranges::find(kNamedKeys, qtKey, &KeyPair::qt);
    return named != std::end(kNamedKeys) ? named->key : IsLetterOrDigit(qtKey) ? static_cast<UINT>(qtKey) : 0;
}

int ToQtKey(UINT key)
{
    const auto named = std::ranges::find(kNamedKeys, key, &KeyPair::key);
    if (named != std::end(kNamedKeys))
        return named->qt;
    return IsLetterOrDigit(static_cast<int>(key)) ? static_cast<int>(key) : Qt::Key_unknown;
}

// An event carries the locks as they were before it.
void NoteLocks(const QKeyEvent& event, UINT key)
{
    if (event.type() == QEvent::KeyPress) {
        capsLock = ((event.nativeModifiers() & kCapsLockMask) != 0) != (key == VK_CAPITAL);
        numLock = ((event.nativeModifiers() & kNumLockMask) != 0) != (key == VK_NUMLOCK);
        if (key == VK_CAPITAL || key == VK_NUMLOCK)
            keptLocks.valid = false;
    }
}

// The X server's answers are the caller's to free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Answer>
using Reply = std::unique_ptr<Answer, FreeReply>;

// Waits for the answer to a request; an error is freed here rather than left for the event queue.
template <typename Answer, typename Cookie>
Reply<Answer> Await(Answer* (*answerOf)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                    xcb_connection_t* connection, Cookie asked)
{
    xcb_generic_error_t* error = nullptr;
    Reply<Answer> answer(answerOf(connection, asked, &error));
    std::free(error);
    return answer;
}

constexpr xcb_keysym_t kNumLockSymbol = 0xff7f;
constexpr int kModifiers = 8;

// The modifiers whose keys carry Num Lock, as the server's maps have them: usually the second spare one,
// though a keyboard's map may give it another.
quint32 NumLockMask(const xcb_get_modifier_mapping_reply_t& modifiers,
                    const xcb_get_keyboard_mapping_reply_t& keys, xcb_keycode_t firstKey)
{
    const xcb_keycode_t* const keysOfModifiers = xcb_get_modifier_mapping_keycodes(&modifiers);
    const xcb_keysym_t* const symbols = xcb_get_keyboard_mapping_keysyms(&keys);
    const int symbolCount = xcb_get_keyboard_mapping_keysyms_length(&keys);
    const int symbolsPerKey = keys.keysyms_per_keycode;
    quint32 mask = 0;
    for (int modifier = 0; modifier < kModifiers; ++modifier) {
        for (int slot = 0; slot < modifiers.keycodes_per_modifier; ++slot) {
            // An unused slot holds 0, which lies below every key.
            const xcb_keycode_t key = keysOfModifiers[modifier * modifiers.keycodes_per_modifier + slot];
            const int first = (key - firstKey) * symbolsPerKey;
            if (key < firstKey || first + symbolsPerKey > symbolCount)
                continue;
            if (std::find(symbols + first, symbols + first + symbolsPerKey, kNumLockSymbol) !=
                symbols + first + symbolsPerKey)
                mask |= 1u << modifier;
        }
    }
    return mask;
}

// As the X server has them now; none without an X display.
std::optional<KeyState> LocksOfDisplay()
{
    auto* const x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const xcb_setup_t* const setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // Asked together, the three cost one round trip.
    const xcb_query_pointer_cookie_t pointerAsked = xcb_query_pointer(connection, root);
    const xcb_get_modifier_mapping_cookie_t modifiersAsked = xcb_get_modifier_mapping(connection);
    const xcb_get_keyboard_mapping_cookie_t keysAsked =
        xcb_get_keyboard_mapping(connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1);
    const auto pointer = Await(xcb_query_pointer_reply, connection, pointerAsked);
    const auto modifiers = Await(xcb_get_modifier_mapping_reply, connection, modifiersAsked);
    const auto keys = Await(xcb_get_keyboard_mapping_reply, connection, keysAsked);
    if (!pointer || !modifiers || !keys)
        return {};
    return KeyState{.capsLock = (pointer->mask & kCapsLockMask) != 0,
                    .numLock = (pointer->mask & NumLockMask(*modifiers, *keys, setup->min_keycode)) != 0};
}

} // namespace

char CharacterOfKey(UINT key, char plain, KeyState state)
{
    if (state.control)
        return key >= 'A' && key <= 'Z' && !state.alt ? static_cast<char>(key - 'A' + 1) : '\0';
    const bool typesItself =
        key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE;
    return typesItself ? static_cast<char>(key) : plain;
}

KeyInput KeyOfCharacter(char character)
{
    const UINT key =
        IsAlnum(character) || character == ' ' ? static_cast<UINT>(AsciiUpper(character)) : VK_OEM;
    return {key, character, true, {.shift = IsUpper(character)}};
}

std::optional<KeyInput> ToKeyInput(const QKeyEvent& event)
{
    // One character. A letter that the code page lacks goes on as such, for the window to refuse it as it
    // refuses what it cannot hold: stored as another letter, it would be wrong everywhere it is shown or
    // printed.
    const QList<uint> typed = event.text().toUcs4();
    const bool printable = typed.size() == 1 && QChar::isPrint(char32_t{typed.front()});
    const std::optional<std::string> held = printable ? FromQStringExactly(event.text()) : std::nullopt;
    if (printable && !held) {
        if (event.type() != QEvent::KeyPress)
            return {};
        return KeyInput{.state = ToKeyState(event.modifiers()), .lacking = typed.front()};
    }
    const char plain = held ? held->front() : '\0';
    KeyInput input{.key = ToVirtualKey(event.key()), .down = event.type() == QEvent::KeyPress};
    if (!input.key && plain)
        input.key = VK_OEM;
    NoteLocks(event, input.key);
    if (!input.key || (!input.down && event.isAutoRepeat()))
        return {};

    input.state = ToKeyState(event.modifiers());
    input.decimalKey = IsDecimalKey(event);
    if (input.key == VK_MENU)
        input.state.alt = input.down;
    if (input.down)
        input.character = CharacterOfKey(input.key, plain, input.state);
    return input;
}

KeyState ToKeyState(Qt::KeyboardModifiers modifiers)
{
    return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::AltModifier), capsLock, numLock};
}

Qt::KeyboardModifiers ToModifiers(KeyState state)
{
    return Qt::KeyboardModifiers()
        .setFlag(Qt::ShiftModifier, state.shift)
        .setFlag(Qt::ControlModifier, state.control)
        .setFlag(Qt::AltModifier, state.alt);
}

void SendKeyToWidget(QWidget* widget, const KeyInput& input)
{
    const QString text = input.character ? ToQString({&input.character, 1}) : QString();
    QKeyEvent event(QEvent::KeyPress, ToQtKey(input.key), ToModifiers(input.state), text);
    const InsideQt inside;
    static_cast<QObject*>(widget)->event(&event);
}

} // namespace kn::gui

KeyState GetKeyboardLocks()
{
    using kn::gui::keptLocks;
    const auto now = std::chrono::steady_clock::now();
    if (!keptLocks.valid || now - keptLocks.asked >= kn::gui::kLocksKept)
        keptLocks = {.locks = kn::gui::LocksOfDisplay(), .asked = now, .valid = true};
    KeyState state = GetKeyState();
    if (const std::optional<KeyState>& locks = keptLocks.locks) {
        state.capsLock = locks->capsLock;
        state.numLock = locks->numLock;
    }
    return state;
}
