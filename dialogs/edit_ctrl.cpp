#include "base/formatters.h"
#include "dialogs/controls.h"
#include "dialogs/detail/context_menu.h"
#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/text.h"
#include "screen/input.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char kBackspace = 8;
// Posted to itself, so that the focus goes back once the move away has ended.
constexpr UINT kTakeFocusBack = WM_USER + 0x231;

// The text of an edit control without the formatting that WM_SETTEXT adds.
CString TextOf(HWND edit)
{
    return GetWindowText(edit);
}

bool IsControlKey(char character)
{
    return static_cast<unsigned char>(character) < ' ' && character != kBackspace;
}

bool Overtyping()
{
    return io_replace_mode() != 0;
}

// The style that gives letters the case that the formatter gives them.
DWORD CaseStyleOf(const knFormatter* formatter)
{
    if (dynamic_cast<const knAlphaFormatter*>(formatter)) {
        if (formatter->HasStyle(knAlphaFormatter::kUpperCase))
            return ES_UPPERCASE;
        if (formatter->HasStyle(knAlphaFormatter::kLowerCase))
            return ES_LOWERCASE;
    }
    if (dynamic_cast<const knAccountFormatter*>(formatter) &&
        formatter->HasStyle(knAccountFormatter::kCapitals))
        return ES_UPPERCASE;
    return 0;
}

// The decimals that the number holds, when laying it out has cut off a typed digit that was not a trailing
// zero; else -1. Trailing zeros may go: typing into the zeros of 12.00 gives 12.50.
int LostDecimals(const CString& before, EditSelection selection, char character, const CString& after)
{
    if (!kn::IsDigit(character))
        return -1;
    std::string typed = before.str();
    const bool overtype =
        selection.start == selection.end && Overtyping() && selection.start < before.GetLength();
    typed.replace(selection.start, selection.end - selection.start + overtype, 1, character);
    const auto decimalsOf = [](std::string_view text) {
        const size_t point = text.find('.');
        std::string digits;
        if (point != text.npos)
            std::ranges::copy_if(text.substr(point + 1), std::back_inserter(digits), kn::IsDigit);
        return digits;
    };
    const std::string wanted = decimalsOf(typed);
    const std::string kept = decimalsOf(after.str());
    if (wanted.size() <= kept.size() || wanted.find_first_not_of('0', kept.size()) == std::string::npos)
        return -1;
    return static_cast<int>(kept.size());
}

} // namespace

knEditCtrl::knEditCtrl() = default;

knEditCtrl::knEditCtrl(knFormatter* formatter, knSpinButtonCtrl* spin) : formatter_(formatter), spin_(spin) {}

knEditCtrl::~knEditCtrl()
{
    formatter_.reset();
    spin_.reset();
}

BOOL knEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (formatter_)
        style |= formatter_->justifiedStyle();
    // A right-aligned field asks for several lines only so as to be right-aligned; here one line is, and
    // keeps its end in view by itself.
    if (style & ES_RIGHT)
        style &= ~ES_MULTILINE;
    // A border is the control's own frame here.
    if (!CWnd::Create({.className = WC_EDIT,
                       .style = style | WS_CHILD,
                       .rect = rect,
                       .parent = parent->m_hWnd,
                       .id = static_cast<int>(id)}))
        return FALSE;
    SetWindowFont(m_hWnd, GetScreenFont());
    Edit_LimitText(m_hWnd, formatter_ ? formatter_->maxLength() : 0);
    if (formatter_ && formatter_->HasSmartFields() && !(style & ES_READONLY)) {
        if (!spin_)
            spin_ = std::make_unique<knSpinButtonCtrl>();
        if (!spin_->Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, rect, parent, id + 1)) {
            DestroyWindow(m_hWnd);
            return FALSE;
        }
        spin_->SetBuddy(m_hWnd);
    }
    return TRUE;
}

void knEditCtrl::SetFormatter(knFormatter* formatter)
{
    formatter_.reset(formatter);
}

void knEditCtrl::RemoveSpinButton()
{
    spin_.reset();
}

bool knEditCtrl::AttachSpinButton()
{
    if (!spin_)
        return false;
    spin_->SetBuddy(m_hWnd);
    return true;
}

LRESULT knEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR: OnChar(wParam, lParam); return 0;
    case WM_KEYDOWN: OnKeyDown(wParam, lParam); return 0;
    case WM_SETFOCUS: OnSetFocus(wParam); return 0;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_SETTEXT: return OnSetText(reinterpret_cast<const char*>(lParam));
    case WM_CONTEXTMENU: OnContextMenu(reinterpret_cast<HWND>(wParam), UnpackPoint(lParam)); return 0;
    case WM_PASTE:
        if (formatter_ && formatter_->HasCommas())
            PasteIntoNumber();
        else if (!formatter_ || PasteFits())
            return PutInCased(message, wParam, lParam);
        return 0;
    case WM_MOVE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        FollowMove();
        return result;
    }
    case WM_SHOWWINDOW: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (spin_ && spin_->m_hWnd && lParam == 0)
            ShowWindow(spin_->m_hWnd, wParam ? SW_SHOWNORMAL : SW_HIDE);
        return result;
    }
    case kTakeFocusBack:
        // Not when a box or another window has taken the keyboard meanwhile.
        if (const HWND now = GetFocus(); now == m_hWnd || InsideSameDialog(now)) {
            SetFocus(m_hWnd);
            Edit_SetSel(m_hWnd, LOWORD(wParam), HIWORD(wParam));
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void knEditCtrl::OnChar(WPARAM wParam, LPARAM lParam)
{
    // In a number the numeric pad's decimal key is the point, whatever the layout types with it.
    if ((lParam & KF_DECIMALKEY) && formatter_ && formatter_->HasCommas())
        wParam = '.';
    const auto character = static_cast<char>(wParam);
    // Tab, Enter and the edit commands (Ctrl+C is character 3) are the control's, not characters typed.
    if (IsControlKey(character)) {
        Default(WM_CHAR, wParam, lParam);
        return;
    }
    const CString text = TextOf(m_hWnd);
    const EditSelection selection = Edit_GetSel(m_hWnd);
    const bool caret = selection.start == selection.end;
    const auto overtypeThenInsert = [&] {
        if (caret && Overtyping() && character != kBackspace)
            Edit_SetSel(m_hWnd, selection.start, selection.start + 1);
        PutInCased(WM_CHAR, wParam, lParam);
    };
    if (!formatter_)
        return overtypeThenInsert();

    // A limit of 0 is none, as it is for the control itself.
    const int limit = formatter_->maxLength();
    if (limit > 0 && text.GetLength() + 1 > limit && character != kBackspace && caret && !Overtyping())
        return RefuseAsFull();
    CString copy = text;
    Range range{selection.start, selection.end};
    if (formatter_->smartField(copy, range, static_cast<unsigned char>(character)) && !caret &&
        (character == '+' || character == '-'))
        return;
    if (!formatter_->IsValidChar(character))
        return;
    // Signs and points are laid out here rather than by the control, which keeps a read-only text as it is.
    if (GetWindowStyle(m_hWnd) & ES_READONLY) {
        Default(WM_CHAR, wParam, lParam);
        return;
    }
    if (formatter_->HasCommas() && (character == '-' || character == '+'))
        return TypeSign(text, selection, character);
    if (formatter_->HasCommas() && character == '.' && !TakesPoint(text, selection))
        return;
    overtypeThenInsert();
    if (!IsWindow(m_hWnd) || !formatter_->HasCommas())
        return;
    Regroup(false, false);
    const CString now = TextOf(m_hWnd);
    if (const int decimals = LostDecimals(text, selection, character, now); decimals >= 0) {
        SetWindowText(m_hWnd, std::string_view(text));
        Edit_SetSel(m_hWnd, selection.start, selection.end);
        formatter_->Beep();
        formatter_->DisplayStatus(kn::Format("There must be %d or less digits after the decimal", decimals));
        return;
    }
    // A character that the number drops, typed in insert mode, leaves the caret where it was, or the digits
    // typed next would land elsewhere, behind the point.
    if (caret && !Overtyping() && character != kBackspace && now == text)
        Edit_SetSel(m_hWnd, selection.start, selection.start);
}

// The window puts typed and pasted letters in by itself, which the formatter never sees: lent the formatter's
// case for the one message, it gives them the capitals or small letters that the formatter gives a text set
// from outside. Asked at each message, the formatter counts also where it was set after the window was made
// or taken over.
LRESULT knEditCtrl::PutInCased(UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD style = GetWindowStyle(m_hWnd);
    const DWORD lent = CaseStyleOf(formatter_.get());
    // A case that the window was given is its own.
    if (lent == 0 || style & (ES_UPPERCASE | ES_LOWERCASE))
        return Default(message, wParam, lParam);
    SetWindowStyle(m_hWnd, style | lent);
    const LRESULT result = Default(message, wParam, lParam);
    if (IsWindow(m_hWnd))
        SetWindowStyle(m_hWnd, GetWindowStyle(m_hWnd) & ~lent);
    return result;
}

// A point that the number has already, or has no place for, is not put in to be dropped again as the text is
// laid out: it would take the digits behind it along.
bool knEditCtrl::TakesPoint(const CString& text, EditSelection selection)
{
    CString kept = text;
    kept.Delete(selection.start, selection.end - selection.start);
    Range range{selection.start, selection.end};
    if (range.start == range.end && Overtyping() && range.start < text.GetLength())
        ++range.end;
    CString tried = text;
    const char point = '.';
    if (!formatter_->addChars(tried, &point, 1, range))
        return false;
    if (kept.Find(point) < 0) {
        if (tried.Find(point) >= 0)
            return true;
        formatter_->Beep();
        formatter_->DisplayStatus("'.' is not a valid character");
        return false;
    }
    // Typed again, it steps over the one there is.
    if (selection.start != selection.end)
        SetWindowText(m_hWnd, std::string_view(tried));
    const int place = TextOf(m_hWnd).Find(point) + 1;
    Edit_SetSel(m_hWnd, place, place);
    return false;
}

// A sign goes where the number has it, in front, and takes no digit's place, not even in overtype mode: put
// in at the caret and laid out again, it had the digits behind it dropped (12.34 with a "-" typed after the
// point became -12.30). The formatter says why it refuses one where it has a reason.
void knEditCtrl::TypeSign(const CString& text, EditSelection selection, char sign)
{
    CString signedText = text;
    Range range{selection.start, selection.end};
    if (!formatter_->addChars(signedText, &sign, 1, range))
        return;
    SetWindowText(m_hWnd, std::string_view(signedText));
    Edit_SetSel(m_hWnd, range.start, range.end);
}

void knEditCtrl::RefuseAsFull()
{
    formatter_->Beep();
    formatter_->DisplayStatus(kn::Format("This field can only hold %d characters.", formatter_->maxLength()));
}

// A paste that the field cannot hold whole is refused, as a character is: cut to fit, a phone number or a
// code would become another. A window of one line pastes the first line.
bool knEditCtrl::PasteFits()
{
    const std::optional<std::string> clipboard = GetClipboardText();
    const int limit = formatter_->maxLength();
    const DWORD style = GetWindowStyle(m_hWnd);
    if (limit <= 0 || !clipboard || style & ES_READONLY)
        return true;
    const EditSelection selection = Edit_GetSel(m_hWnd);
    const auto pasted = static_cast<int>(
        style & ES_MULTILINE ? clipboard->size() : std::min(clipboard->find('\r'), clipboard->size()));
    if (TextOf(m_hWnd).GetLength() - (selection.end - selection.start) + pasted <= limit)
        return true;
    RefuseAsFull();
    return false;
}

// Pasted into a number, a text is typed through the formatter, which keeps what the number takes of it and
// refuses the rest aloud; put in as it stood, letters went in too. The formatter selects what it laid out.
void knEditCtrl::PasteIntoNumber()
{
    const std::optional<std::string> clipboard = GetClipboardText();
    if (GetWindowStyle(m_hWnd) & ES_READONLY || !clipboard || clipboard->empty())
        return;
    const std::string pasted = clipboard->substr(0, clipboard->find('\r'));
    CString text = TextOf(m_hWnd);
    const EditSelection selection = Edit_GetSel(m_hWnd);
    Range range{selection.start, selection.end};
    if (pasted.empty() || !formatter_->addChars(text, pasted.data(), static_cast<int>(pasted.size()), range))
        return;
    SetWindowText(m_hWnd, std::string_view(text));
    Edit_SetSel(m_hWnd, range.start, range.end);
}

void knEditCtrl::Regroup(bool afterDelete, bool separatorDeleted)
{
    CString text = TextOf(m_hWnd);
    int caret = Edit_GetSel(m_hWnd).start;
    Range range{0, afterDelete ? text.GetLength() : text.GetLength() - 1};
    caret -= formatter_->StripCommas(text, range);
    range = {0, afterDelete ? text.GetLength() : text.GetLength() - 1};
    caret += formatter_->AddCommas(text, range);
    if (separatorDeleted)
        --caret;
    SetWindowText(m_hWnd, std::string_view(text));
    Edit_SetSel(m_hWnd, caret, caret);
}

void knEditCtrl::OnKeyDown(WPARAM key, LPARAM lParam)
{
    // Shift+Insert and Ctrl+Insert are the window's paste and copy.
    if (const KeyState held = GetKeyState(); key == VK_INSERT && !held.shift && !held.control)
        io_set_typing(!Overtyping());
    CString text = TextOf(m_hWnd);
    const EditSelection selection = Edit_GetSel(m_hWnd);
    const bool separatorDeleted = selection.start == selection.end && key == VK_DELETE && !text.IsEmpty() &&
                                  selection.start < text.GetLength() && text[selection.start] == ',';
    // A read-only text is not stepped: the arrow keys only move in it.
    if (formatter_ && !(GetWindowStyle(m_hWnd) & ES_READONLY)) {
        Range range{selection.start, selection.end};
        if (formatter_->smartField(text, range, static_cast<int>(key))) {
            SetWindowText(m_hWnd, std::string_view(text));
            Edit_SetSel(m_hWnd, range.start, range.end);
            return;
        }
    }
    Edit_SetSel(m_hWnd, selection.start, selection.end);
    Default(WM_KEYDOWN, key, lParam);
    if (key == VK_DELETE && formatter_ && IsWindow(m_hWnd) && formatter_->HasCommas())
        Regroup(true, separatorDeleted);
}

void knEditCtrl::OnSetFocus(WPARAM wParam)
{
    Default(WM_SETFOCUS, wParam);
    if (!IsWindow(m_hWnd) || !formatter_)
        return;
    Edit_LimitText(m_hWnd, formatter_->maxLength());
    if (formatter_->IsEmpty(TextOf(m_hWnd)))
        SetWindowText(m_hWnd, std::string_view(formatter_->textIfEmpty()));
    Edit_SetSel(m_hWnd, 0, -1);
}

bool knEditCtrl::PassesExitCheck()
{
    CString text = TextOf(m_hWnd);
    if (text.IsEmpty())
        return true;
    Range range{0, text.GetLength() - 1};
    if (!formatter_->IsValidExitField(text, range))
        return false;
    SetWindowText(m_hWnd, std::string_view(text));
    return true;
}

// The dialog is the top-level window: pages and their sheet count as one.
bool knEditCtrl::InsideSameDialog(HWND window) const
{
    if (!window)
        return false;
    const HWND dialog = GetTopLevelWindow(m_hWnd);
    return window == dialog || IsChild(dialog, window);
}

void knEditCtrl::OnKillFocus(HWND gaining)
{
    const EditSelection saved = Edit_GetSel(m_hWnd);
    bool stays = false;
    if (formatter_) {
        Edit_SetSel(m_hWnd, 0, 0);
        if (formatter_->IsEmpty(TextOf(m_hWnd)))
            SetWindowText(m_hWnd, "");
        else
            stays = InsideSameDialog(gaining) && !PassesExitCheck();
    }
    Default(WM_KILLFOCUS, reinterpret_cast<WPARAM>(gaining));
    if (stays && IsWindow(m_hWnd))
        PostMessage(m_hWnd, kTakeFocusBack, MAKELONG(saved.start, saved.end));
}

LRESULT knEditCtrl::OnSetText(const char* text)
{
    if (!formatter_)
        return Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    CString shown = text ? text : "";
    formatter_->FormatString(shown);
    return Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

void knEditCtrl::FollowMove()
{
    if (!spin_ || !spin_->m_hWnd)
        return;
    const RECT place = GetWindowPlace(m_hWnd);
    const RECT spin = GetWindowPlace(spin_->m_hWnd);
    MoveWindow(spin_->m_hWnd, spin.Offset(place.right - 2 - spin.left, place.top - spin.top));
}

void knEditCtrl::OnContextMenu(HWND clicked, POINT point)
{
    using namespace kn::dialogs;
    HWND helpWindow = GetParent(m_hWnd);
    // The edit part of a combo box asks the box's owner.
    if (dynamic_cast<knComboBoxCtrl*>(CWnd::FromHandle(helpWindow)))
        helpWindow = GetParent(helpWindow);
    const HMENU menu = CreateMenu();
    AppendEditItems(menu, m_hWnd);
    if (OffersHelp(helpWindow)) {
        AppendMenu(menu, {});
        AppendWhatsThis(menu);
    }
    ExtendContextMenu(menu);
    RunContextMenu(menu, point, clicked, m_hWnd, helpWindow);
}

LRESULT knSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND buddy = GetBuddy();
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!buddy || GetWindowStyle(buddy) & ES_READONLY)
            return 0;
        const std::string text = GetWindowText(buddy);
        const EditSelection selection = Edit_GetSel(buddy);
        CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        // The arrows' own step must not change the buddy behind the formatter's back.
        if (GetWindowText(buddy) != text)
            SetWindowText(buddy, text);
        Edit_SetSel(buddy, selection.start, selection.end);
        key_ = UnpackPoint(lParam).y < GetClientRect(m_hWnd).Height() / 2 ? VK_UP : VK_DOWN;
        SendMessage(buddy, WM_KEYDOWN, key_);
        return 0;
    }
    case WM_TIMER:
        if (!buddy)
            break;
        SendMessage(buddy, WM_KEYDOWN, key_);
        return 0;
    case WM_LBUTTONUP: {
        const EditSelection selection = buddy ? Edit_GetSel(buddy) : EditSelection{};
        const LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        if (buddy)
            Edit_SetSel(buddy, selection.start, selection.end);
        return result;
    }
    }
    return CSpinButtonCtrl::WindowProc(message, wParam, lParam);
}
