// An object that answers a window's messages. Everything else is done to its handle, with the functions of
// platform/gui/windows.
#pragma once

#include "platform/gui/classes/command_target.h"
#include "platform/gui/windows/queue.h"
#include "platform/gui/windows/window.h"

// What WM_HELPHITTEST answers for a window as a whole is this plus the number of its template or menu.
inline constexpr DWORD HID_BASE_RESOURCE = 0x20000;

class CWnd : public CCmdTarget {
public:
    // Destroys the window. A derived class that wants its OnDestroy has to do that earlier itself.
    ~CWnd() override;

    // Without a class name it is a plain window in the dialog colour.
    bool Create(CREATESTRUCT create);
    // Takes the messages of a window that exists. Its procedure so far becomes the default. Then calls
    // PreSubclassWindow.
    void Attach(HWND window);
    // Null when the window has no object.
    static CWnd* FromHandle(HWND window);
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    // Over its owner if that is shown, else on the screen.
    void CenterWindow();

    // True keeps a fetched message from this window, or from the child that it is meant for.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }
    // Asks the message's window, then its parents.
    static bool PreTranslateOutward(MSG& message);
    // Polls the commands that the window shows.
    virtual void OnIdleUpdateCmdUI() {}

    // Null before and after the window's life.
    HWND m_hWnd = nullptr;

protected:
    // Calls the functions below. The window and even the object may be gone when a handler returns.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // What a control tells its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM) is offered to the control's own
    // object first. True with the answer keeps it from the parent.
    virtual BOOL OnChildNotify(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/)
    {
        return FALSE;
    }

    // The object has just taken over its window, made or found.
    virtual void PreSubclassWindow() {}

    // False from either refuses the window.
    virtual BOOL PreCreateWindow(CREATESTRUCT&) { return TRUE; }
    virtual BOOL OnCreate() { return TRUE; }
    virtual HWND MakeWindow(const CREATESTRUCT& create) { return CreateWindow(create); }

    // From a menu, an accelerator or a click on a button: goes to OnCmdMsg. False leaves it to the default.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnClose() { Default(WM_CLOSE); }
    virtual void OnSysCommand(WPARAM command) { Default(WM_SYSCOMMAND, command); }

    // The default procedure gets these as well.
    virtual void OnDestroy() {}
    virtual void OnPaint() {}
    virtual void OnTimer(UINT /*id*/) {}
    virtual void OnSysColorChange() {}

    // The window is gone, or could not be made. An object that lives no longer than its window deletes itself
    // here.
    virtual void PostNcDestroy() {}

private:
    static LRESULT Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Detach();

    WNDPROC default_ = DefWindowProc;
};
