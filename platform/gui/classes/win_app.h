// The application object: there is one in a process, and it lives as long as the program.
//
//     int main() { return MyApplication().Main(); }
#pragma once

#include "platform/gui/classes/command_target.h"
#include "platform/gui/windows/message_box.h"
#include "platform/sys/cstring.h"

#include <atomic>

class CWnd;
struct MSG;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* name = nullptr);
    ~CWinApp() override;

    // The whole program: InitInstance, the loop if that left a main window, and ExitInstance in any case.
    int Main();
    // Pumps until the main window is gone.
    void Run();
    bool IsPumping() const { return pumping_; }
    // From the start of InitInstance until ExitInstance is called. Safe on any thread.
    bool IsRunning() const { return inMain_ || pumping_; }

    // False ends the program.
    virtual BOOL InitInstance() { return TRUE; }
    // Gives the exit code.
    virtual int ExitInstance() { return 0; }
    // True keeps the message from its window. Asks that window's object and those around it.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Before any loop waits, once the main loop runs.
    virtual void OnIdle();
    virtual void WinHelp(DWORD data, UINT command);

    // The profile is the user's registry key Software\{maker}\{application's name}.
    void SetRegistryKey(const CString& maker) { maker_ = maker; }
    CString GetProfileString(const CString& section, const CString& key) const;
    bool WriteProfileString(const CString& section, const CString& key, const CString& value) const;

    CString m_pszAppName;
    CString m_pszHelpFilePath;
    // How to show the main window (ShowWindow).
    int m_nCmdShow;
    // Becomes null when that window is destroyed, which ends the loop.
    CWnd* m_pMainWnd = nullptr;

private:
    CString ProfileKey(const CString& section) const;

    CString maker_;
    std::atomic<bool> inMain_ = false;
    std::atomic<bool> pumping_ = false;
};

// Null when there is none.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Titled with the application's name. Without an icon of its own it asks or warns.
int AfxMessageBox(std::string_view text, UINT style = MB_OK);
