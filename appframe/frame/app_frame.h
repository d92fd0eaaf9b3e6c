// The main window of every application. Make it once the commands exist:
//
//     auto* frame = new knAppFrame;
//     m_pMainWnd = frame;
//     frame->LoadFrame(menuId);
//     ShowWindow(frame->m_hWnd, m_nCmdShow);
#pragma once

#include "appframe/frame/status_bar.h"
#include "appframe/frame/tool_bar.h"
#include "appframe/frame/window_state.h"
#include "platform/gui/classes/frame.h"

class knAppFrame : public CMDIFrameWnd {
public:
    // The size in pixels until the user chooses one; 0 for the standard.
    explicit knAppFrame(unsigned short width = 0, unsigned short height = 0) : defaultSize_{width, height} {}

    knToolBar& ToolBar() { return toolBar_; }
    knStatusBar& StatusBar() { return statusBar_; }
    static HFONT AppFont();

    // Adds what other installed applications offer, and takes out what the operator may not use.
    void UpdateMenus();

    CString GetMessageString(UINT id) const override;
    CString GetToolTipText(UINT id) const override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    BOOL OnCreate() override;
    // Refuses while a task is active.
    void OnClose() override;
    void OnDestroy() override;
    void OnSysColorChange() override;

private:
    RECT DefaultPosition() const;

    SIZE defaultSize_;
    std::optional<knPersistWindowState> windowState_;
    knToolBar toolBar_;
    knStatusBar statusBar_;
};
