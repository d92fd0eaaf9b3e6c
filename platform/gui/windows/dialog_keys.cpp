/*
 * Works a dialog's keyboard: Tab, arrows, Enter, Esc and mnemonic letters. IsDialogMessage takes a
 * message meant for the dialog or a window in it, tries it as a dialog key, and otherwise
 * dispatches it itself. CollectControls or GetDlgGroup lists the candidates, and Following walks
 * that list in a circle from the focus until one passes the test. By its answer to WM_GETDLGCODE a
 * control can keep keys for itself, though not letters typed with Alt.
 */
#include "platform/gui/windows/internal/dialog_keys.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/mnemonics.h"

namespace {

bool IsButtonOfKind(HWND control, DWORD kind)
{
    // The type bits hold one number, not flags, so they are compared as a whole.
    return kn::EqualNoCase(GetClassName(control), WC_BUTTON) &&
           (GetWindowStyle(control) & BS_TYPEMASK) == kind;
}

bool IsPushButton(HWND control)
{
    return IsButtonOfKind(control, BS_PUSHBUTTON) || IsButtonOfKind(control, BS_DEFPUSHBUTTON);
}

bool IsLabel(HWND control)
{
    return kn::EqualNoCase(GetClassName(control), WC_STATIC) || IsButtonOfKind(control, BS_GROUPBOX);
}

bool IsUsable(HWND control)
{
    // Looks at the control's own style alone. A control on a hidden page can still pass, which is
    // why CollectControls skips such pages whole.
    return (GetWindowStyle(control) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// In tab order, with the controls of the usable pages in place of those.
void CollectControls(HWND parent, std::vector<HWND>& controls)
{
    for (const HWND child : GetChildWindows(parent)) {
        if (!(GetWindowExStyle(child) & WS_EX_CONTROLPARENT))
            controls.push_back(child);
        else if (IsUsable(child))
            CollectControls(child, controls);
    }
}

// The next usable one that passes the test, going round and ending with the start itself.
HWND Following(std::vector<HWND> controls, HWND start, bool previous, const std::function<bool(HWND)>& passes)
{
    if (previous)
        std::ranges::reverse(controls);
    // The focus may be in an inner part of a listed control, so the control around it counts as
    // the start too.
    const auto at = std::ranges::find_if(controls, [&](HWND c) { return c == start || IsChild(c, start); });
    // Puts the start last: from B, the list A B C D becomes C D A B, or A D C B going back. If the
    // start is not in the list, the search begins at the list's first control.
    if (at != controls.end())
        std::ranges::rotate(controls, at + 1);
    const auto found = std::ranges::find_if(controls, [&](HWND c) { return IsUsable(c) && passes(c); });
    return found == controls.end() ? nullptr : *found;
}

HWND FollowingIn(HWND dialog, HWND start, bool previous, const std::function<bool(HWND)>& passes)
{
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    return Following(std::move(controls), start, previous, passes);
}

// A group of radio buttons is one stop: the checked one.
HWND CheckedRadioOf(HWND control)
{
    // With none checked, the control itself is the answer, so the radio buttons of such a group
    // stay separate stops.
    if (IsButtonOfKind(control, BS_AUTORADIOBUTTON))
        for (const HWND other : GetDlgGroup(control))
            if (IsButtonOfKind(other, BS_AUTORADIOBUTTON) && Button_GetCheck(other) && IsUsable(other))
                return other;
    return control;
}

void MoveInGroup(HWND control, bool previous)
{
    const HWND next = Following(GetDlgGroup(control), control, previous, std::not_fn(IsLabel));
    GotoDlgCtrl(next);
    if (IsButtonOfKind(next, BS_AUTORADIOBUTTON) && !Button_GetCheck(next))
        Button_Click(next);
}

void SendCommand(HWND dialog, int id)
{
    // A missing button still sends its command, with a null handle, so Esc works in a dialog
    // without a Cancel button.
    const HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button))
        MessageBeep();
    else
        SendMessage(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The focused push button comes first, then the first usable default button of the dialog, then
// IDOK.
void PressEnter(HWND dialog, HWND control)
{
    if (!IsPushButton(control))
        control =
            FollowingIn(dialog, nullptr, false, [](HWND c) { return IsButtonOfKind(c, BS_DEFPUSHBUTTON); });
    if (control)
        Button_Click(control);
    else
        SendCommand(dialog, IDOK);
}

// The page that holds the control, or the page that holds that one, up to the dialog.
HWND EnclosingPage(HWND dialog, HWND control)
{
    HWND page = control == dialog ? dialog : GetParent(control);
    while (page && page != dialog && !(GetWindowExStyle(page) & WS_EX_CONTROLPARENT))
        page = GetParent(page);
    return page ? page : dialog;
}

// The letter is looked for on the page of the focus first, and then further out: on a page of a property
// sheet its own "&Open..." comes before the sheet's "&OK".
bool FollowMnemonic(HWND dialog, HWND control, char letter)
{
    const auto matches = [&](HWND c) {
        const bool showsMnemonic =
            IsLabel(c) ? !(GetWindowStyle(c) & SS_NOPREFIX) : kn::EqualNoCase(GetClassName(c), WC_BUTTON);
        return showsMnemonic && kn::gui::HasMnemonic(GetWindowText(c), letter);
    };
    HWND target = nullptr;
    for (HWND page = EnclosingPage(dialog, control); !target; page = EnclosingPage(dialog, page)) {
        // The control with the focus is tried last, so where two share a letter, pressing it again
        // reaches the other.
        target = FollowingIn(page, control, false, matches);
        // The dialog counts as its own enclosing page, so without this a letter that matches
        // nothing would loop forever.
        if (page == dialog)
            break;
    }
    // A label only points the way: the focus goes to the next usable control that is no label, and
    // nothing is clicked.
    if (IsLabel(target)) {
        GotoDlgCtrl(CheckedRadioOf(FollowingIn(dialog, target, false, std::not_fn(IsLabel))));
    } else if (target) {
        GotoDlgCtrl(target);
        Button_Click(target);
    }
    return target != nullptr;
}

// The range test relies on the arrow keys having successive codes from VK_LEFT to VK_DOWN. The
// dialog itself is kept out of MoveInGroup, which would otherwise go through the dialog's own
// siblings.
bool HandleKey(HWND dialog, HWND control, WPARAM key)
{
    const LRESULT wants = SendMessage(control, WM_GETDLGCODE);
    if (key == VK_TAB && !(wants & DLGC_WANTTAB))
        GotoDlgCtrl(GetNextDlgTabItem(dialog, control, GetKeyState().shift));
    else if (key >= VK_LEFT && key <= VK_DOWN && !(wants & DLGC_WANTARROWS) && control != dialog)
        MoveInGroup(control, key == VK_LEFT || key == VK_UP);
    else if (key == VK_RETURN && !(wants & DLGC_WANTRETURN))
        PressEnter(dialog, control);
    else if (key == VK_ESCAPE && !(wants & DLGC_WANTESCAPE))
        SendCommand(dialog, IDCANCEL);
    else
        return false;
    return true;
}

bool HandleMessage(HWND dialog, const MSG& message)
{
    if (message.message == WM_KEYDOWN)
        return HandleKey(dialog, message.hwnd, message.wParam);
    // Without Alt, a letter counts only where the focus does not want characters, so that typing
    // text presses no buttons.
    const bool isMnemonic =
        message.message == WM_SYSCHAR ||
        (message.message == WM_CHAR && !(SendMessage(message.hwnd, WM_GETDLGCODE) & DLGC_WANTCHARS));
    return isMnemonic && FollowMnemonic(dialog, message.hwnd, static_cast<char>(message.wParam));
}

} // namespace

// True means that the message is done with, dispatched here if it was no dialog key, so the caller
// must not dispatch it again.
bool IsDialogMessage(HWND dialog, const MSG& message)
{
    if (!dialog || (message.hwnd != dialog && !IsChild(dialog, message.hwnd)))
        return false;
    if (!HandleMessage(dialog, message)) {
        TranslateMessage(message);
        DispatchMessage(message);
    }
    return true;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous)
{
    // Buttons that share the checked radio button with the start are skipped: from the checked R2
    // among R1, R2 and R3, Tab passes R3 and leaves the group. Arriving at any of the three from
    // outside lands on R2.
    return CheckedRadioOf(FollowingIn(dialog, control, previous, [&](HWND c) {
        return GetWindowStyle(c) & WS_TABSTOP &&
               (c == control || CheckedRadioOf(c) != CheckedRadioOf(control));
    }));
}

// A group runs from a sibling with WS_GROUP up to the next such one: in A* B C D* E, where * marks
// the style, B gives A B C. Empty if the control is not among its parent's children.
std::vector<HWND> GetDlgGroup(HWND control)
{
    std::vector<HWND> group;
    bool found = false;
    for (const HWND sibling : GetChildWindows(GetParent(control))) {
        if (GetWindowStyle(sibling) & WS_GROUP) {
            if (found)
                break;
            group.clear();
        }
        group.push_back(sibling);
        found = found || sibling == control;
    }
    return found ? group : std::vector<HWND>();
}

void GotoDlgCtrl(HWND control)
{
    if (SendMessage(control, WM_GETDLGCODE) & DLGC_HASSETSEL)
        Edit_SetSel(control, 0, -1);
    SetFocus(control);
}
