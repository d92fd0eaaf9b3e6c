#include "dialogs/detail/context_menu.h"
#include "dialogs/controls.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/internal/desktop.h"

namespace kn::dialogs {

bool OffersHelp(HWND window)
{
    return window && SendMessage(window, WM_HELPHITTEST, 0, 0) != 0;
}

void AppendEditItems(HMENU menu, HWND edit)
{
    const EditSelection selection = Edit_GetSel(edit);
    const int length = static_cast<int>(GetWindowText(edit).size());
    const bool selected = selection.start != selection.end;
    AppendMenu(menu, {.id = ID_EDIT_UNDO, .text = "&Undo", .enabled = Edit_CanUndo(edit)});
    AppendMenu(menu, {});
    AppendMenu(menu, {.id = ID_EDIT_CUT, .text = "&Cut", .enabled = selected});
    AppendMenu(menu, {.id = ID_EDIT_COPY, .text = "&Copy", .enabled = selected});
    AppendMenu(menu, {.id = ID_EDIT_PASTE, .text = "&Paste", .enabled = ClipboardHasText()});
    AppendMenu(menu, {.id = ID_EDIT_CLEAR, .text = "&Delete", .enabled = selected});
    AppendMenu(menu, {});
    const bool all = selection.start == 0 && selection.end == length;
    AppendMenu(menu, {.id = ID_EDIT_SELECT_ALL, .text = "Select &All", .enabled = length > 0 && !all});
}

void AppendWhatsThis(HMENU menu)
{
    AppendMenu(menu, {.id = ID_WHATS_THIS, .text = "&What's This?"});
}

void RunContextMenu(HMENU menu, POINT point, HWND clicked, HWND edit, HWND helpWindow)
{
    const UINT chosen = GetMenuItemCount(menu) > 0 ? TrackPopupMenu(menu, point, clicked) : 0;
    DestroyMenu(menu);
    switch (chosen) {
    case 0: return;
    case ID_EDIT_UNDO: SendMessage(edit, WM_UNDO); return;
    case ID_EDIT_CUT: SendMessage(edit, WM_CUT); return;
    case ID_EDIT_COPY: SendMessage(edit, WM_COPY); return;
    case ID_EDIT_PASTE: SendMessage(edit, WM_PASTE); return;
    case ID_EDIT_CLEAR: SendMessage(edit, WM_CLEAR); return;
    case ID_EDIT_SELECT_ALL: Edit_SetSel(edit, 0, -1); return;
    case ID_WHATS_THIS: {
        const POINT inside = ScreenToClient(helpWindow, point);
        const auto context =
            static_cast<DWORD>(SendMessage(helpWindow, WM_HELPHITTEST, 0, PackPoint(inside)));
        if (CWinApp* application = AfxGetApp())
            application->WinHelp(context, HELP_CONTEXTPOPUP);
        return;
    }
    }
    if (IsWindow(clicked))
        SendMessage(clicked, WM_COMMAND, chosen, 0);
}

} // namespace kn::dialogs

using namespace kn::dialogs;

LRESULT knButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CONTEXTMENU)
        return CWnd::WindowProc(message, wParam, lParam);
    const HWND owner = GetParent(m_hWnd);
    const HMENU menu = CreateMenu();
    if (OffersHelp(owner))
        AppendWhatsThis(menu);
    ExtendContextMenu(menu);
    RunContextMenu(menu, UnpackPoint(lParam), reinterpret_cast<HWND>(wParam), nullptr, owner);
    return 0;
}

LRESULT knListBoxCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CONTEXTMENU)
        return CWnd::WindowProc(message, wParam, lParam);
    const HWND owner = GetParent(m_hWnd);
    if (!dynamic_cast<CDialog*>(CWnd::FromHandle(owner))) {
        // The open list of a combo box: the box above it shows its own menu.
        const RECT place = GetWindowRect(m_hWnd);
        const HWND box = WindowFromPoint({place.right - 4, place.top - 8});
        if (box && box != m_hWnd)
            SendMessage(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), lParam);
        return 0;
    }
    const HMENU menu = CreateMenu();
    if (OffersHelp(owner))
        AppendWhatsThis(menu);
    ExtendContextMenu(menu);
    RunContextMenu(menu, UnpackPoint(lParam), reinterpret_cast<HWND>(wParam), nullptr, owner);
    return 0;
}
