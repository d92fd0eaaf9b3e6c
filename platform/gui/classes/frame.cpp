/*
 * Runs the main window of a multiple-document program and the frames of its documents: commands,
 * menus, status text and help. Menu choices, keys and updates meet in OnCmdMsg, which stops at the
 * first object that takes the command. A document frame lends its menu to the main frame while it
 * is active and takes it back before it is destroyed. The document list in a menu and the command
 * that activates a row both number the windows through ListedDocuments, so the two must keep
 * sharing it.
 */
#include "platform/gui/classes.h"

#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/gui/windows/internal/frames.h"

namespace {

const Resource<StringResource> kIdleMessage(AFX_IDS_IDLEMESSAGE, {"For Help, press F1"});
const Resource<StringResource> kCapsLock(ID_INDICATOR_CAPS, {"CAP"});
const Resource<StringResource> kNumLock(ID_INDICATOR_NUM, {"NUM"});

CString LineOfString(UINT id, int line)
{
    CString text = LoadString(id);
    for (; line > 0; --line)
        text = text.Find('\n') < 0 ? CString() : text.Mid(text.Find('\n') + 1);
    return text.Find('\n') < 0 ? text : text.Left(text.Find('\n'));
}

// Waits for the left button while the window holds the mouse. None when anything else is pressed.
std::optional<POINT> PickPoint(HWND window)
{
    // With the capture, clicks over other windows come here too, in this window's client
    // coordinates, hence the conversion to the screen below.
    SetCapture(window);
    SetWindowCursor(window, Cursor::Help);
    std::optional<POINT> picked;
    MessageLoop loop(window);
    while (const std::optional<MSG> message = loop.Next()) {
        if (message->message == WM_LBUTTONDOWN)
            picked = ClientToScreen(window, UnpackPoint(message->lParam));
        // The message that ends the wait is not dispatched, so the click does not also press what
        // it points at. Losing the capture ends it as well, since clicks elsewhere would no longer
        // arrive.
        if (picked || message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN ||
            message->message == WM_RBUTTONDOWN || GetCapture() != window)
            loop.End();
        else
            DispatchMessage(*message);
    }
    SetWindowCursor(window, Cursor::Arrow);
    ReleaseCapture();
    return picked;
}

bool IsListed(UINT id)
{
    // These numbers belong to the document list alone: ListDocuments deletes trailing rows by
    // them, and WindowProc keeps them from the ordinary command route.
    return id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_FIRST_MDICHILD + kMdiListLength;
}

// The shown documents in the order of their opening, as the list numbers them.
std::vector<HWND> ListedDocuments(HWND client)
{
    std::vector<HWND> documents = GetChildWindows(client);
    // Only direct children of the client are documents; windows inside them and hidden ones are
    // left out.
    std::erase_if(documents,
                  [&](HWND document) { return GetParent(document) != client || !IsWindowVisible(document); });
    // Further documents get no row, which keeps the numbers within the range that IsListed
    // accepts.
    if (documents.size() > kMdiListLength)
        documents.resize(kMdiListLength);
    return documents;
}

} // namespace

CMDIFrameWnd::CMDIFrameWnd()
{
    for (const UINT id : {ID_HELP_FINDER, ID_DEFAULT_HELP})
        HandleCommand(id, [] { AfxGetApp()->WinHelp(0, HELP_FINDER); });
    // Help from the keyboard has no point, so the search starts at the window with the focus.
    HandleCommand(ID_HELP, [this] { ShowHelpOn(GetFocus(), 0); });
    HandleCommand(ID_CONTEXT_HELP, [this] { OnContextHelp(); });
    HandleUpdate(ID_INDICATOR_CAPS, [](CCmdUI* pane) { pane->Enable(GetKeyboardLocks().capsLock); });
    HandleUpdate(ID_INDICATOR_NUM, [](CCmdUI* pane) { pane->Enable(GetKeyboardLocks().numLock); });
}

bool CMDIFrameWnd::LoadFrame(UINT resourceId)
{
    // MakeWindow loads the menu by this number, so it must be set before Create.
    resourceId_ = resourceId;
    if (const HICON icon = LoadIcon(resourceId))
        SetApplicationIcon(icon);
    return Create({.text = AfxGetApp()->m_pszAppName});
}

HWND CMDIFrameWnd::MakeWindow(const CREATESTRUCT& create)
{
    const HWND window = CreateFrameWindow(create);
    SetMenu(window, CMenu::LoadMenu(resourceId_).m_hMenu);
    return window;
}

void CMDIFrameWnd::ShowDocumentMenu(CMenu menu)
{
    // The frame's own menu is saved only when no document's menu is up. Going from document A to B
    // therefore keeps the frame's menu in hiddenMenu_, not A's, and null later restores the right
    // one.
    if (!showsDocumentMenu_)
        hiddenMenu_ = GetMenu();
    showsDocumentMenu_ = static_cast<bool>(menu);
    SetMenu(m_hWnd, (menu ? menu : hiddenMenu_).m_hMenu);
}

HWND CMDIFrameWnd::MdiClient() const
{
    return GetMdiClient(m_hWnd);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, CCmdUI* item)
{
    CWnd* const document = FromHandle(MdiGetActive(MdiClient()));
    return (document && document->OnCmdMsg(id, item)) || CWnd::OnCmdMsg(id, item) ||
           (AfxGetApp() && AfxGetApp()->OnCmdMsg(id, item));
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* message)
{
    // The frame's own table serves throughout, even while a document's menu is shown. The MDI
    // keys, such as Ctrl+F6, are tried only if it does not take the message.
    const auto* const table = FindResource<AcceleratorTable>(resourceId_);
    return (table && TranslateAccelerator(m_hWnd, *table, *message)) ||
           TranslateMDISysAccel(MdiClient(), *message);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    for (const HWND child : GetChildWindows(m_hWnd))
        if (CWnd* bar = FromHandle(child); bar && IsWindowVisible(child))
            bar->OnIdleUpdateCmdUI();
}

CString CMDIFrameWnd::GetMessageString(UINT id) const
{
    return LineOfString(id, 0);
}

CString CMDIFrameWnd::GetToolTipText(UINT id) const
{
    return LineOfString(id, 1);
}

void CMDIFrameWnd::SetMessageText(std::string_view text)
{
    // Without a status bar, or with another kind of window under that number, the cast gives null
    // and the text is dropped.
    if (auto* bar = dynamic_cast<CStatusBar*>(FromHandle(GetDlgItem(AFX_IDW_STATUS_BAR))))
        bar->SetPaneText(0, text);
}

void CMDIFrameWnd::OnContextHelp()
{
    const std::optional<POINT> point = PickPoint(m_hWnd);
    if (const HWND window = point ? WindowFromPoint(*point) : nullptr)
        ShowHelpOn(window, PackPoint(*point));
}

// The innermost window that knows a context. The point is on the screen, or 0 for none.
void CMDIFrameWnd::ShowHelpOn(HWND window, LPARAM point)
{
    // Climbs from the window to its parents until one answers with a context other than 0. A view
    // that answers 0 thus leaves the question to its document frame. The point is converted anew
    // for each window, as each has its own origin.
    for (; window; window = GetParent(window)) {
        const LPARAM inside = point != 0 ? PackPoint(ScreenToClient(window, UnpackPoint(point))) : 0;
        if (const LRESULT context = SendMessage(window, WM_HELPHITTEST, 0, inside))
            return AfxGetApp()->WinHelp(static_cast<DWORD>(context), HELP_CONTEXT);
    }
    // Reached when no window knew a context, or when there was no window to start from.
    AfxGetApp()->WinHelp(0, HELP_FINDER);
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU) const
{
    // With null, UpdateMenu takes no popup for the one that lists the documents.
    return nullptr;
}

void CMDIFrameWnd::UpdateMenu(CMenu popup)
{
    // Compared with the menu on the window now, which may be a document's. The first test keeps a
    // null popup from matching a null result.
    const bool windowMenu = popup.m_hMenu && popup.m_hMenu == GetWindowMenuPopup(::GetMenu(m_hWnd));
    for (int position = 0; position < popup.GetMenuItemCount(); ++position) {
        MenuItem item = popup.GetItem(position);
        // Neither a submenu nor a separator stands for a command whose state could be asked.
        if (item.submenu || item.IsSeparator())
            continue;
        item.enabled = IsCommandEnabled(item.id, item.enabled);
        SetMenuItem(popup.m_hMenu, position, item);
    }
    // Listed after the loop, so that the new rows are not put through the command test and stay as
    // ListDocuments made them.
    if (windowMenu)
        ListDocuments(popup.m_hMenu);
}

// The list that the last opening left goes, with the separator before it, and the present one follows.
void CMDIFrameWnd::ListDocuments(HMENU popup) const
{
    const int count = GetMenuItemCount(popup);
    int end = count;
    // Deletes from the end, so the positions still to be looked at do not shift. From Cascade, a
    // separator and two documents, end goes from 4 to 2; the separator at 1 goes next, and Cascade
    // is left.
    for (; end > 0 && IsListed(GetMenuItem(popup, end - 1).id); --end)
        DeleteMenu(popup, end - 1);
    // Only when rows were removed: a separator that ends the menu without a list after it is the
    // menu's own.
    if (end < count && end > 0 && GetMenuItem(popup, end - 1).IsSeparator())
        DeleteMenu(popup, end - 1);
    const std::vector<HWND> documents = ListedDocuments(MdiClient());
    if (documents.empty())
        return;
    AppendMenu(popup, {});
    const HWND active = MdiGetActive(MdiClient());
    // The third document, titled Notes, becomes "&3 Notes" with the number AFX_IDM_FIRST_MDICHILD
    // + 2; the ampersand makes the 3 its key.
    for (UINT number = 0; number < documents.size(); ++number)
        AppendMenu(popup, {.id = AFX_IDM_FIRST_MDICHILD + number,
                           .text = "&" + std::to_string(number + 1) + " " + GetWindowText(documents[number]),
                           .checked = documents[number] == active});
}

void CMDIFrameWnd::ActivateListed(UINT id) const
{
    const std::vector<HWND> documents = ListedDocuments(MdiClient());
    const size_t number = id - AFX_IDM_FIRST_MDICHILD;
    // The list is taken afresh, and a document may have closed since the menu was filled.
    if (number >= documents.size())
        return;
    // Raising a minimized window would leave it an icon, so it is restored first.
    if (IsIconic(documents[number]))
        ShowWindow(documents[number], SW_SHOWNORMAL);
    BringWindowToTop(documents[number]);
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITMENUPOPUP: UpdateMenu(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_MENUSELECT:
        // A wParam of 0 names no command and brings the idle text back.
        SetMessageText(GetMessageString(wParam != 0 ? static_cast<UINT>(wParam) : AFX_IDS_IDLEMESSAGE));
        return 0;
    // Sent along the command route, so the active document may answer before the frame's own
    // handler does.
    case WM_HELP: OnCmdMsg(ID_HELP, nullptr); return TRUE;
    case WM_COMMAND:
        if (IsListed(LOWORD(wParam))) {
            ActivateListed(LOWORD(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CMDIFrameWnd::OnEndSession(BOOL ending)
{
    // The program may be ended once this message is answered, without leaving its message loop, so
    // the closing work is done here. If the session goes on after all, ending is false and nothing
    // is closed.
    if (ending && AfxGetApp())
        AfxGetApp()->ExitInstance();
}

bool CMDIChildWnd::LoadFrame(UINT resourceId, std::string_view title)
{
    constexpr DWORD kStyle =
        WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    resourceId_ = resourceId;
    const CWnd* const frame = AfxGetMainWnd();
    if (!Create({.text = title, .style = kStyle, .parent = frame ? GetMdiClient(frame->m_hWnd) : nullptr}))
        return false;
    // Loaded only once the window exists, because WM_DESTROY is where the menu is destroyed.
    menu_ = CMenu::LoadMenu(resourceId);
    return true;
}

void CMDIChildWnd::ShowMenu(bool active) const
{
    auto* const frame = dynamic_cast<CMDIFrameWnd*>(FromHandle(GetTopLevelWindow(m_hWnd)));
    // A document that steps back removes only its own menu. If B has already put up its menu when
    // A is told, A finds another menu there and leaves it.
    if (frame && menu_ && (active || frame->GetMenu() == menu_))
        frame->ShowDocumentMenu(active ? menu_ : CMenu());
}

BOOL CMDIChildWnd::OnCmdMsg(UINT id, CCmdUI* item)
{
    for (const HWND child : GetChildWindows(m_hWnd))
        if (CWnd* view = FromHandle(child); view && view->OnCmdMsg(id, item))
            return TRUE;
    return CWnd::OnCmdMsg(id, item);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The 0 of a frame without a resource sends ShowHelpOn on to the parent.
    case WM_HELPHITTEST: return resourceId_ != 0 ? HID_BASE_RESOURCE + resourceId_ : 0;
    case WM_SIZE:
    case WM_SETFOCUS:
        // Without a pane, the window looks after its own contents.
        if (const HWND pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
            message == WM_SIZE ? MoveWindow(pane, GetClientRect(m_hWnd)) : void(SetFocus(pane));
            return 0;
        }
        break;
    // Both the window losing and the one gaining activation get this message; lParam names the one
    // gaining it.
    case WM_MDIACTIVATE: ShowMenu(reinterpret_cast<HWND>(lParam) == m_hWnd); break;
    case WM_DESTROY:
        // The menu must leave the main frame before it is destroyed, or the frame would be left
        // holding a dead handle.
        ShowMenu(false);
        DestroyMenu(menu_.m_hMenu);
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
