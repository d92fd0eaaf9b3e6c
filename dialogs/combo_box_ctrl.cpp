#include "dialogs/controls.h"
#include "dialogs/detail/context_menu.h"

namespace {

// The edit part lies at this point of an editable box.
constexpr POINT kEditPart{4, 4};
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

bool IsDropDownList(HWND box)
{
    return (GetWindowStyle(box) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
}

// Null when the box has no window there.
HWND ChildAt(HWND box, POINT point)
{
    const HWND found = WindowFromPoint(ClientToScreen(box, point));
    return found && found != box && IsChild(box, found) ? found : nullptr;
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
        if (const HWND part = ChildAt(m_hWnd, kEditPart))
            edit_->Attach(part);
    return TRUE;
}

void knComboBoxCtrl::PreSubclassWindow()
{
    if (editAttached_ || IsDropDownList(m_hWnd))
        return;
    if (const HWND part = ChildAt(m_hWnd, kEditPart)) {
        edit_->Attach(part);
        editAttached_ = true;
    }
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
