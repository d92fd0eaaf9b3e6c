/*
 * Turns key and character messages into events of the active window. Moving and editing keys get
 * their codes when they go down, while text waits for its character message. Escape, F2 to F9 and
 * Alt with a letter press buttons instead, through PressButton. DeliverKey lets the edited field
 * see a key before the window gets it. An answer of true ends the message here, even where all it
 * led to was a beep.
 */
#include "screen/detail/keyboard.h"

#include "screen/buttons.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/fields/entry_rules.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"
#include "screen/message_box.h"

namespace kn::screen {

namespace {

// A 0 in withControl makes KeyCodeOf answer as for an unknown key. Ctrl+Enter therefore sends no
// key event, and OnKeyDown still answers true for it.
struct KeyMeaning {
    UINT key;
    short plain;
    short withControl;
};

constexpr KeyMeaning kKeys[] = {
    {VK_TAB, KeyCode::Tab, KeyCode::CtrlTab},
    {VK_HOME, KeyCode::Home, KeyCode::CtrlHome},
    {VK_END, KeyCode::End, KeyCode::CtrlEnd},
    {VK_UP, KeyCode::Up, KeyCode::CtrlUp},
    {VK_DOWN, KeyCode::Down, KeyCode::CtrlDown},
    {VK_LEFT, KeyCode::Left, KeyCode::CtrlLeft},
    {VK_RIGHT, KeyCode::Right, KeyCode::CtrlRight},
    {VK_PRIOR, KeyCode::PageUp, KeyCode::CtrlPageUp},
    {VK_NEXT, KeyCode::PageDown, KeyCode::CtrlPageDown},
    {VK_DELETE, KeyCode::Delete, KeyCode::CtrlDelete},
    {VK_BACK, KeyCode::Backspace, 0},
    {VK_INSERT, KeyCode::Insert, 0},
    {VK_PRINT, KeyCode::Print, 0},
    {VK_RETURN, KeyCode::Enter, 0},
};

// 0 when it has none.
short KeyCodeOf(UINT key, KeyState state)
{
    const auto found = std::ranges::find(kKeys, key, &KeyMeaning::key);
    if (found == std::end(kKeys))
        return 0;
    // Control is tested first, so Ctrl+Shift+Tab counts as CtrlTab.
    return state.control                  ? found->withControl
           : key == VK_TAB && state.shift ? short{KeyCode::ShiftTab}
                                          : found->plain;
}

// In the active window, and then among the body buttons of the rest of its group. Beeps when there is none.
template <class Matches>
bool PressButton(const WindowRef& active, char hotKey, Matches matches)
{
    const WindowRef group = Windows().GroupOf(*active);
    std::vector<WindowRef> windows = Windows().RelatedTo(*group);
    // The active window goes first, so its buttons win. It may stand in the list more than once,
    // but the search ends at the first match, so a button is pressed once.
    windows.insert(windows.begin(), {active, group});
    for (const WindowRef& window : windows) {
        for (const Button& button : window->buttons.All()) {
            const bool reachable = window == active || (!window->def.hidden && !button.OnBar());
            if (reachable && button.id != 0 && !button.disabled && matches(button)) {
                Deliver(*window, Event::OfButton(button.id, hotKey));
                return true;
            }
        }
    }
    xw_beep();
    return false;
}

// In a number the numeric pad's decimal key is the point, whatever the layout types with it: a comma there
// would be taken for a thousands separator.
Event AsTypedIn(const Field& field, Event event, const MSG& message)
{
    if ((message.lParam & KF_DECIMALKEY) && event.Key() == KeyCode::Character &&
        field.Def().type == FieldType::Numeric)
        event.a4 = '.';
    return event;
}

void DeliverKey(const WindowRef& active, Event event, const MSG& message)
{
    // Enter has to come before Edited is asked. The event is corrected before the preview, so that
    // field and window see the same character; without an edited field the window still gets it.
    active->fields.Enter();
    if (const FieldRef field = active->fields.Edited()) {
        event = AsTypedIn(*field, event, message);
        field->PreviewKey(event, message);
    }
    Deliver(*active, event);
}

bool OnKeyDown(const WindowRef& active, const MSG& message)
{
    RestoreFocus();
    if (active->keyboardDisabled) {
        xw_beep();
        return true;
    }
    // Keys held with Alt are left to the platform here; the hot keys among them come back as
    // WM_SYSCHAR.
    if (message.lParam & KF_ALTDOWN)
        return false;

    const auto key = static_cast<UINT>(message.wParam);
    const KeyState state = GetKeyState();
    if (const short code = KeyCodeOf(key, state)) {
        if (code == KeyCode::Insert)
            SetOvertyping(!IsOvertyping());
        DeliverKey(active, Event::OfKey(code, state.shift), message);
    } else if (!state.control && (key == VK_ESCAPE || (key >= VK_F2 && key <= VK_F9))) {
        // The button ids from Ok on must run in the order of the keys: F2 gives Ok, and F5 gives
        // Ok + 3.
        const int id = key == VK_ESCAPE ? ButtonId::Cancel : ButtonId::Ok + static_cast<int>(key - VK_F2);
        PressButton(active, 0, [id](const Button& button) { return button.id == id; });
    } else {
        // A radio button makes its click of the space bar.
        return state.control || (key != VK_F1 && key != VK_F10 && key != VK_APPS && key != VK_SPACE);
    }
    return true;
}

// Ctrl+A selects the whole text, as the desktop's fields do.
void OnControlCharacter(const WindowRef& active, char character)
{
    constexpr std::pair<char, EditAction> kShortcuts[] = {{'C', EditAction::Copy},
                                                          {'X', EditAction::Cut},
                                                          {'V', EditAction::Paste},
                                                          {'Y', EditAction::Redo},
                                                          {'U', EditAction::Undo}};
    // Ctrl with a letter arrives as a number from 1 to 26: Ctrl+C is 3, and 3 + '@', which is 64,
    // makes 67, the letter C. Letters outside the table, A apart, end in a beep.
    const auto found = std::ranges::find(kShortcuts, character + '@', &std::pair<char, EditAction>::first);
    if (character + '@' == 'A') {
        active->fields.Enter();
        if (const FieldRef field = active->fields.Edited())
            field->SelectAll();
        else
            xw_beep();
    } else if (found == std::end(kShortcuts) || !InvokeAction(found->second)) {
        xw_beep();
    }
    AfterEvent();
}

void OnCharacter(const WindowRef& active, const MSG& message)
{
    const auto character = static_cast<char>(message.wParam);
    const KeyState state = GetKeyState();
    // Ctrl+Tab was delivered when the key went down, so its tab character is dropped. So are
    // unprintable characters typed without Ctrl, such as that of Enter, whose key has a code of
    // its own.
    if (active->keyboardDisabled || (state.control && character == '\t'))
        return;
    if (state.control)
        OnControlCharacter(active, character);
    else if (IsPrintable(character))
        DeliverKey(active, Event::OfKey(KeyCode::Character, state.shift || state.capsLock, character),
                   message);
}

// Refused as a field refuses a character of the code page that it does not take; a display-only field only
// beeps, as it does at any character.
void OnCharacterNotHeld(const WindowRef& active)
{
    xw_beep();
    if (active->keyboardDisabled)
        return;
    active->fields.Enter();
    if (const FieldRef field = active->fields.Edited(); field && !field->Def().display_only)
        xw_wr_message(0, MessageKind::StatusLine, kInvalidCharacter);
    AfterEvent();
}

// The frame's menus are out of reach while a popup is active.
bool OnHotKey(const WindowRef& active, char letter)
{
    // A tilde in the button's text marks its letter: S looks for ~S, which fits ~Save. The letter
    // must come in capitals, as the text is put in capitals for the search.
    const std::string mark{'~', letter};
    return active->keyboardDisabled ||
           PressButton(
               active, letter,
               [&](const Button& button) { return ToUpper(button.text).find(mark) != std::string::npos; }) ||
           active->def.popup;
}

} // namespace

bool HandleKeyboard(const MSG& message)
{
    const WindowRef active = Windows().Active();
    if (!active)
        return false;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return OnKeyDown(active, message);
    case WM_CHAR: OnCharacter(active, message); return true;
    case WM_UNICHAR: OnCharacterNotHeld(active); return true;
    case WM_SYSCHAR: return OnHotKey(active, ToUpper(static_cast<char>(message.wParam)));
    case WM_SYSKEYUP:
        // Alt pressed and let go on its own would open the frame's menu, so a popup takes the
        // message and beeps.
        if (message.wParam != VK_MENU || !active->def.popup)
            return false;
        xw_beep();
        return true;
    default: return false;
    }
}

} // namespace kn::screen
