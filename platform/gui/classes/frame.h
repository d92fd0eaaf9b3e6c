// The main frame and the frames of its documents. Make both with `new`: they end with their windows.
#pragma once

#include "platform/gui/classes/menu.h"
#include "platform/gui/classes/wnd.h"
#include "platform/sys/cstring.h"

// The string resource that the status bar shows while there is nothing to say.
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
// The status panes that the frame keeps current.
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;

// The child that fills a document's frame.
inline constexpr int AFX_IDW_PANE_FIRST = 0xE900;

// A resource.
using AcceleratorTable = std::vector<ACCEL>;

class CMDIFrameWnd : public CWnd {
public:
    CMDIFrameWnd();

    // Makes the window, hidden, with the menu, accelerators and icon of that number, as far as they exist.
    bool LoadFrame(UINT resourceId);
    CMenu GetMenu() const { return ::GetMenu(m_hWnd); }
    // In place of the frame's own, which null brings back.
    void ShowDocumentMenu(CMenu menu);
    HWND MdiClient() const;

    // The active document's frame, this one, the application.
    BOOL OnCmdMsg(UINT id, CCmdUI* item) override;
    BOOL PreTranslateMessage(MSG* message) override;
    // The buttons of the tool bars and the panes of the status bar.
    void OnIdleUpdateCmdUI() override;

    // A command's string resource holds its prompt and, on a second line, its tip.
    virtual CString GetMessageString(UINT id) const;
    virtual CString GetToolTipText(UINT id) const;
    // In the status bar, if there is one.
    void SetMessageText(std::string_view text);

    // Where the tool bars are docked, in that section of the application's profile.
    void SaveBarState(const CString& section) const;
    void LoadBarState(const CString& section);

    // Waits for a click, and shows help on what was clicked. Any key ends it.
    void OnContextHelp();

protected:
    HWND MakeWindow(const CREATESTRUCT& create) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    void UpdateMenu(CMenu popup);
    void ShowHelpOn(HWND window, LPARAM point);

    UINT resourceId_ = 0;
    CMenu hiddenMenu_; // its own, while a document's is shown
    bool showsDocumentMenu_ = false;
};

class CMDIChildWnd : public CWnd {
public:
    // Makes the window, hidden, in the application's main frame. That shows the menu of this number, if there
    // is one, while the document is active.
    bool LoadFrame(UINT resourceId, std::string_view title);

    // The children that have objects, then the frame itself.
    BOOL OnCmdMsg(UINT id, CCmdUI* item) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    void ShowMenu(bool active) const;

    UINT resourceId_ = 0;
    CMenu menu_;
};
