// The application object: there is one in a process, and it lives as long as the program.
#pragma once

#include "platform/sys/cstring.h"
#include "platform/sys/types.h"

class CWnd;
struct MSG;

// A menu item or tool button that asks whether its command is enabled.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL enabled) = 0;

    UINT m_nID = 0;
};

class CWinApp {
public:
    explicit CWinApp(const char* name = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // False ends the program.
    virtual BOOL InitInstance() { return TRUE; }
    // Gives the exit code.
    virtual int ExitInstance() { return 0; }
    // True keeps the message from its window.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }
    virtual void WinHelp(DWORD data, UINT command);
    // Carries out a command or, given an item, updates that. False when the id is not the application's.
    virtual BOOL OnCmdMsg(UINT /*id*/, CCmdUI* /*item*/) { return FALSE; }

    CString m_pszAppName;
    CString m_pszHelpFilePath;
    CWnd* m_pMainWnd = nullptr;
};

// Null when there is none.
CWinApp* AfxGetApp();
