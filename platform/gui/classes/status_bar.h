// A frame's status bar: a pane for messages, then indicators that are polled like commands. A disabled
// indicator keeps its room and shows nothing.
#pragma once

#include "platform/gui/classes/wnd.h"
#include "platform/gui/windows/controls.h"

class CMDIFrameWnd;

inline constexpr int AFX_IDW_STATUS_BAR = 0xE801;

class CStatusBar : public CWnd {
public:
    struct Indicator {
        UINT id;                // Its string resource is the first text.
        bool ownerDraw = false; // through DrawItem
        int width = 0;          // 0: as the text needs
    };

    bool Create(CMDIFrameWnd& frame);

    // They become panes 1 onward.
    void SetIndicators(const std::vector<Indicator>& indicators);
    // -1 when no pane has the id.
    int CommandToIndex(UINT id) const;
    void SetPaneText(int index, std::string_view text);
    // What it shows now.
    std::string GetPaneText(int index) const;
    RECT GetItemRect(int index) const;
    void InvalidatePane(int index);

    // Asks the bar's own updaters, then the frame.
    void OnIdleUpdateCmdUI() override;

protected:
    // itemID is the pane's index. The context is clipped to the pane.
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Pane;
    Pane* PaneAt(int index) const;

    std::vector<Pane*> panes_; // Qt's, as long as there is a window
};
