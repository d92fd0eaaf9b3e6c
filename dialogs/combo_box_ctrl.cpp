#include "dialogs/controls.h"
#include "dialogs/detail/context_menu.h"

namespace {

bool IsDropDownList(HWND box)
{
    return (GetWindowStyle(box) & CBS_DROPDOWNLIST) != CBS_DROPDOWN;
}

} // namespace

knComboBoxCtrl::knComboBoxCtrl()
    : edit_(std::make_unique<knEditCtrl>()), list_(std::make_unique<knListBoxCtrl>())
{}

knComboBoxCtrl::~knComboBoxCtrl() = default;

BOOL knComboBoxCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    editAttached_ = true;
    if (!CWnd::Create({.className = WC_COMBOBOX,
                       .style = style | WS_CHILD,
                       .rect = rect,
                       .parent = parent->m_hWnd,
                       .id = static_cast<int>(id)}))
        return FALSE;
    if (!IsDropDownList(m_hWnd))
        if (const HWND part = ComboBox_GetEdit(m_hWnd))
            edit_->Attach(part);
    return TRUE;
}

void knComboBoxCtrl::PreSubclassWindow()
{
    if (editAttached_ || IsDropDownList(m_hWnd))
        return;
    if (const HWND part = ComboBox_GetEdit(m_hWnd)) {
        edit_->Attach(part);
        editAttached_ = true;
    }
}

// Completes what was typed from the first item that begins with it. Only a text that grew is completed, so
// that Backspace and Delete shorten it.
BOOL knComboBoxCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (message != WM_COMMAND || HIWORD(wParam) != CBN_EDITUPDATE || !edit_->m_hWnd)
        return FALSE;
    const HWND edit = edit_->m_hWnd;
    const std::string text = GetWindowText(edit);
    const bool grew = text.size() > typed_.size();
    typed_ = text;
    *result = 0;
    if (!grew || text.empty())
        return TRUE;
    const int caret = Edit_GetSel(edit).end;
    const int found = List_FindString(m_hWnd, text);
    if (found < 0)
        return TRUE;
    List_SetCurSel(m_hWnd, found);
    const std::string completed = List_GetText(m_hWnd, found);
    if (GetWindowText(edit) != completed)
        SetWindowText(edit, completed);
    Edit_SetSel(edit, caret, -1);
    typed_ = GetWindowText(edit).substr(0, static_cast<size_t>(caret));
    return TRUE;
}

LRESULT knComboBoxCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace kn::dialogs;
    if (message != WM_CONTEXTMENU)
        return CWnd::WindowProc(message, wParam, lParam);
    const HWND owner = GetParent(m_hWnd);
    const HWND edit = edit_->m_hWnd;
    const HMENU menu = CreateMenu();
    if (!IsDropDownList(m_hWnd) && edit)
        AppendEditItems(menu, edit);
    if (OffersHelp(owner)) {
        if (GetMenuItemCount(menu) > 0)
            AppendMenu(menu, {});
        AppendWhatsThis(menu);
    }
    ExtendContextMenu(menu);
    RunContextMenu(menu, UnpackPoint(lParam), reinterpret_cast<HWND>(wParam), edit, owner);
    return 0;
}
