// Up and down arrows beside an edit control, its buddy. Pressing one holds the mouse and repeats on a timer;
// each step sends the parent WM_VSCROLL with SB_LINEUP or SB_LINEDOWN and the arrows' handle.
#pragma once

#include "platform/gui/classes/wnd.h"

inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004; // Takes its room from the right of the buddy.

class CSpinButtonCtrl : public CWnd {
public:
    static constexpr LONG kWidth = 16;
    static constexpr UINT kRepeatTimer = 1;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetBuddy(HWND buddy);
    HWND GetBuddy() const { return buddy_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void Step();

    HWND buddy_ = nullptr;
    bool up_ = true;
};
