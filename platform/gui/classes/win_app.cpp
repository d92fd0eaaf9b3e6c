/*
 * Runs the main loop of the program and keeps the pointer by which other code finds the
 * application object. Main goes from InitInstance through Run to ExitInstance. Run offers each
 * message to PreTranslateMessage before dispatching it, and ends when GetMessage gives none, which
 * CWnd::Detach brings about by posting the quit message once the main window goes.
 */
#include "platform/gui/classes.h"

#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/registry.h"

namespace {

CWinApp* current = nullptr;

} // namespace

CWinApp::CWinApp(const char* name) : m_pszAppName(name), m_nCmdShow(SW_SHOW)
{
    current = this;
    HandleCommand(ID_APP_EXIT, [this] {
        if (m_pMainWnd)
            SendMessage(m_pMainWnd->m_hWnd, WM_CLOSE);
    });
}

CWinApp::~CWinApp()
{
    // A later object may have taken the pointer over, and then it must stay.
    if (current == this)
        current = nullptr;
}

int CWinApp::Main()
{
    inMain_ = true;
    if (InitInstance())
        Run();
    else if (m_pMainWnd)
        DestroyWindow(m_pMainWnd->m_hWnd);
    inMain_ = false;
    return ExitInstance();
}

void CWinApp::Run()
{
    if (!m_pMainWnd)
        return;
    // CWnd::Detach posts the quit message only while this is set, so it has to precede the first
    // message.
    pumping_ = true;
    SetIdleCall([this] { OnIdle(); });
    while (std::optional<MSG> message = GetMessage()) {
        if (!PreTranslateMessage(&*message)) {
            TranslateMessage(*message);
            DispatchMessage(*message);
        }
    }
    SetIdleCall({});
    pumping_ = false;
}

BOOL CWinApp::PreTranslateMessage(MSG* message)
{
    return CWnd::PreTranslateOutward(*message);
}

void CWinApp::OnIdle()
{
    if (m_pMainWnd)
        m_pMainWnd->OnIdleUpdateCmdUI();
}

void CWinApp::WinHelp(DWORD data, UINT command)
{
    ::WinHelp(m_pszHelpFilePath, command, data);
}

CString CWinApp::ProfileKey(const CString& section) const
{
    // Maker "M", name "App" and section "View" give Software\M\App\View; without a maker it is
    // Software\App\View.
    return "Software\\" + (maker_.IsEmpty() ? maker_ : maker_ + '\\') + m_pszAppName + '\\' + section;
}

CString CWinApp::GetProfileString(const CString& section, const CString& key) const
{
    return RegQueryString(HKEY_CURRENT_USER, ProfileKey(section), key).value_or("");
}

bool CWinApp::WriteProfileString(const CString& section, const CString& key, const CString& value) const
{
    return RegSetString(HKEY_CURRENT_USER, ProfileKey(section), key, value);
}

CWinApp* AfxGetApp()
{
    return current;
}

CWnd* AfxGetMainWnd()
{
    return current ? current->m_pMainWnd : nullptr;
}

int AfxMessageBox(std::string_view text, UINT style)
{
    const UINT buttons = style & MB_TYPEMASK;
    if (!(style & MB_ICONMASK))
        style |= buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? MB_ICONQUESTION : MB_ICONWARNING;
    return MessageBox(text, current ? current->m_pszAppName : CString(), style);
}
