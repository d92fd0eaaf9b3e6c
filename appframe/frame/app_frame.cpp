/*
 * Builds the application's main window, fits its menus to the operator and to the installed
 * applications, and keeps its place and bar docking between runs. OnCreate works in a fixed order:
 * place, caption, menus, bars, saved docking. Both kinds of state are saved on either way out: a
 * close followed by the window's destruction, or the end of the session. Status messages and tool
 * tips come from the command with the same id, if the application has one.
 */
#include "appframe/frame.h"

#include "appframe/application.h"
#include "appframe/command.h"
#include "appframe/internal/hooks.h"
#include "base/preferences.h"
#include "base/values.h"
#include "platform/gui/drawing.h"
#include "screen/layer.h"

#include <algorithm>
#include <cstring>

namespace {

// Loading and saving must use the same name, or the docking saved by one run is not found by the
// next.
constexpr char kBarState[] = "ControlBar";
constexpr SIZE kStandardSize{440, 302}; // dialog units

constexpr UINT kNewIssue = 7098;
constexpr UINT kFormulaSetup = 7100;
constexpr UINT kMacros = 7110;
constexpr UINT kFirstToolOfYH = 7090;
constexpr UINT kWindowArrangements[] = {8010, 8020, 8030}; // Cascade, Tile, Arrange Icons

// The item goes before whichever of the three tools comes first in the menu, and is not added if
// none is there. The check at the top keeps a repeated call from adding it twice.
void OfferNewIssue(CMenu tools)
{
    if (FindMenuCommand(tools.m_hMenu, kNewIssue))
        return;
    const std::vector<MenuItem> items = tools.Items();
    const auto next = std::ranges::find_if(items, [](const MenuItem& item) {
        return item.id == kFormulaSetup || item.id == kMacros ||
               (item.id == kFirstToolOfYH && KNGetApplication()->Abbr() == "YH");
    });
    if (next != items.end())
        tools.InsertMenu(static_cast<int>(next - items.begin()), MF_STRING, kNewIssue, "&New Issue...");
}

bool HidesForbiddenCommands()
{
    if (!kn::framework::featureHooks.restrictedOperator())
        return false;
    // A missing setting hides the commands, as "1" does; a setting such as "0" leaves them in the
    // menus.
    const auto setting = kn::PreferenceText(kn::PrefStore::SystemFolder, "General", "Security Display");
    return !setting || std::atoi(setting->c_str()) == 1;
}

CString Caption()
{
    const CString name = kn::framework::featureHooks.companyName();
    return KNGetApplication()->Name() + (name.IsEmpty() ? name : " - " + name);
}

const knCommand* CommandOf(UINT id)
{
    // The test needs the full id, because the cast keeps only 16 bits: 65546 would become 10.
    return knApplication::IsCommandId(id) ? KNGetApplication()->FindCommand(static_cast<unsigned short>(id))
                                          : nullptr;
}

} // namespace

knAppFrame* knApplication::MainWindow() const
{
    return dynamic_cast<knAppFrame*>(m_pMainWnd);
}

HFONT knAppFrame::AppFont()
{
    return GetScreenFont();
}

BOOL knAppFrame::PreCreateWindow(CREATESTRUCT& create)
{
    create.style |= WS_HSCROLL | WS_VSCROLL;
    return TRUE;
}

BOOL knAppFrame::OnCreate()
{
    // What follows looks for the frame there, and the application may not have said so yet.
    if (!AfxGetMainWnd())
        AfxGetApp()->m_pMainWnd = this;
    // The default place comes first, because windowState_ moves the window only if it has a stored
    // place on the screen.
    MoveWindow(m_hWnd, DefaultPosition());
    if (windowState_.emplace(this, "Window").Maximized())
        AfxGetApp()->m_nCmdShow = SW_SHOWMAXIMIZED;
    SetWindowText(m_hWnd, Caption());
    UpdateMenus();
    statusBar_.Create(this);
    toolBar_.Create(this);
    // Both bars must exist before their docking can be restored.
    LoadBarState(kBarState);
    return TRUE;
}

RECT knAppFrame::DefaultPosition() const
{
    const SIZE room = kn::MaximizedInterior();
    const knDialogUnit standard(kStandardSize.cx, kStandardSize.cy);
    const LONG width = defaultSize_.cx != 0 ? defaultSize_.cx : std::min(room.cx, standard.cx);
    const LONG height = defaultSize_.cy != 0 ? defaultSize_.cy : std::min(room.cy, standard.cy);
    // Centred in the room. A size given to the constructor is not cut down to it: a width of 1200
    // in a room of 1000 starts at -100.
    return RECT{0, 0, width, height}.Offset((room.cx - width) / 2, (room.cy - height) / 2);
}

void knAppFrame::UpdateMenus()
{
    if (!GetMenu())
        return;
    // Adding comes before removing, so that the new item goes again if its command is forbidden.
    if (kn::framework::featureHooks.applicationInstalled("UJ"))
        OfferNewIssue(KNGetSubMenu(GetMenu(), "Tools"));
    if (HidesForbiddenCommands())
        for (const auto& [id, command] : KNGetApplication()->Commands())
            if (!command->SecurityAccessAllowed())
                KNDeleteMenu(GetMenu(), id);
}

HMENU knAppFrame::GetWindowMenuPopup(HMENU bar) const
{
    for (const UINT id : kWindowArrangements)
        if (const std::optional<MenuPlace> place = FindMenuCommand(bar, id))
            return place->menu;
    return nullptr;
}

CString knAppFrame::GetMessageString(UINT id) const
{
    const knCommand* command = CommandOf(id);
    if (!command || command->Description().IsEmpty())
        return CMDIFrameWnd::GetMessageString(id);
    return knAlpha(command->Description()).ReplaceCustomDescriptions();
}

CString knAppFrame::GetToolTipText(UINT id) const
{
    const CString tip = CMDIFrameWnd::GetToolTipText(id);
    const knCommand* command = CommandOf(id);
    if (!command)
        return tip;
    return tip.IsEmpty() || command->VariableID() ? command->Name()
                                                  : knAlpha(tip).ReplaceCustomDescriptions();
}

void knAppFrame::OnClose()
{
    if (KNGetApplication()->ActiveTasks()) {
        AfxMessageBox("Cannot exit with active tasks.");
        return;
    }
    SaveBarState(kBarState);
    CMDIFrameWnd::OnClose();
}

void knAppFrame::OnEndSession(BOOL ending)
{
    // The process may end after this message without OnClose or OnDestroy, so both parts are saved
    // here.
    if (ending) {
        if (windowState_)
            windowState_->SaveState();
        SaveBarState(kBarState);
    }
    CMDIFrameWnd::OnEndSession(ending);
}

void knAppFrame::OnDestroy()
{
    // The window handle is still valid here, so the place can be read. It is empty if OnCreate
    // never got that far.
    if (windowState_)
        windowState_->SaveState();
}

void knAppFrame::OnSysColorChange()
{
    _xw_load_sys_colors();
}
