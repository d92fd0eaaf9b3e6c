/*
 * Copies values between a dialog's controls and variables, in the direction that
 * m_bSaveAndValidate gives. The DDX functions get their control from PrepareCtrl, which remembers
 * it so that Fail can move the focus there. The numeric ones share ExchangeNumber, and those for
 * combo boxes forward to those for list boxes. A refused number throws out of the whole exchange:
 * variables saved before it keep their new values, and later ones are not reached.
 */
#include "platform/gui/classes.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/dialog_keys.h"

#include <charconv>
#include <cmath>

namespace {

template <typename Number>
void ExchangeNumber(CDataExchange* exchange, int id, Number& number, std::string_view complaint)
{
    const HWND control = exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        // The shortest text that reads back as the same number, with an exponent only when it is very long.
        char text[32];
        char* end = std::to_chars(text, std::end(text), number).ptr;
        if constexpr (std::floating_point<Number>) {
            // Fixed notation is tried first. For 1e300 it would need some 300 digits, to_chars
            // reports that they do not fit, and the general form gives 1e+300.
            const auto plain = std::to_chars(text, std::end(text), number, std::chars_format::fixed);
            end = plain.ec == std::errc() ? plain.ptr : std::to_chars(text, std::end(text), number).ptr;
        }
        SetWindowText(control, {text, end});
        return;
    }
    CString text = GetWindowText(control);
    text.TrimLeft();
    text.TrimRight();
    const char* const end = text.c_str() + text.GetLength();
    Number typed{};
    // from_chars takes no leading plus, so one is skipped: "+5" reads as 5. In "+-5" the plus
    // stays, and the text is refused.
    const auto read = std::from_chars(text.c_str() + (text[0] == '+' && text[1] != '-'), end, typed);
    // The end test refuses "12x", and isfinite refuses "inf" and "nan", which from_chars accepts
    // for a double. A number too large for the type, such as 40000 for a short, comes back as an
    // error code. Fail does not return, so the variable is set only from a good value.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(typed))
        exchange->Fail(complaint);
    number = typed;
}

int FindItem(HWND list, const CString& text)
{
    // An exact match goes first, because a search by beginning could stop at "Arial Black" when
    // "Arial" stands further down. An empty text would begin every item, so it selects none unless
    // an item is itself empty.
    for (int index = 0; index < List_GetCount(list); ++index)
        if (List_GetText(list, index) == text.str())
            return index;
    return text.IsEmpty() ? -1 : List_FindString(list, text);
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    return last_ = GetDlgItem(dialog_, id);
}

void CDataExchange::Fail(std::string_view message) const
{
    AfxMessageBox(message);
    GotoDlgCtrl(last_);
    throw Failure();
}

void DDX_Check(CDataExchange* exchange, int id, int& checked)
{
    const HWND button = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        checked = Button_GetCheckState(button);
    else
        Button_SetCheckState(button, checked);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    const HWND window = exchange->PrepareCtrl(id);
    // UpdateData runs the exchange again and again, so an object that already has a window is left
    // alone.
    if (!control.m_hWnd && window)
        control.Attach(window);
}

void DDX_Text(CDataExchange* exchange, int id, CString& text)
{
    const HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        text = GetWindowText(control);
    else
        SetWindowText(control, text);
}

void DDX_Text(CDataExchange* exchange, int id, double& number)
{
    ExchangeNumber(exchange, id, number, "Enter a number.");
}

void DDX_Text(CDataExchange* exchange, int id, int32_t& number)
{
    ExchangeNumber(exchange, id, number, "Enter a whole number.");
}

void DDX_Text(CDataExchange* exchange, int id, short& number)
{
    ExchangeNumber(exchange, id, number, "Enter a whole number from -32768 to 32767.");
}

void DDX_Radio(CDataExchange* exchange, int id, int& index)
{
    std::vector<HWND> buttons = GetDlgGroup(exchange->PrepareCtrl(id));
    // Other controls in the group must not count: with a label before two radio buttons, the
    // buttons still have positions 0 and 1.
    std::erase_if(buttons, [](HWND control) {
        const DWORD kind = GetWindowStyle(control) & BS_TYPEMASK;
        return GetClassName(control) != WC_BUTTON || (kind != BS_AUTORADIOBUTTON && kind != BS_RADIOBUTTON);
    });
    if (exchange->m_bSaveAndValidate)
        index = -1;
    for (int position = 0; position < std::ssize(buttons); ++position) {
        if (!exchange->m_bSaveAndValidate)
            Button_SetCheck(buttons[position], position == index);
        else if (Button_GetCheck(buttons[position]))
            index = position;
    }
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& index)
{
    const HWND list = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        index = List_GetCurSel(list);
    else
        List_SetCurSel(list, index);
}

void DDX_LBString(CDataExchange* exchange, int id, CString& text)
{
    const HWND list = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        text = List_GetText(list, List_GetCurSel(list));
    else
        List_SetCurSel(list, FindItem(list, text));
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index)
{
    DDX_LBIndex(exchange, id, index);
}

void DDX_CBString(CDataExchange* exchange, int id, CString& text)
{
    DDX_LBString(exchange, id, text);
}
