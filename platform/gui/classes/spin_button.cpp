/*
 * Turns a held mouse button into a run of scroll messages to the parent. A press picks the arrow,
 * takes the capture and starts the timer; both the press and the timer call Step. The buddy's
 * contents are left to the parent.
 */
#include "platform/gui/classes.h"

#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"

namespace {

// In milliseconds: about ten steps a second while the button is held.
constexpr UINT kRepeatDelay = 100;

void Arrow(HDC context, const RECT& half, bool up, COLORREF colour)
{
    const LONG middle = (half.left + half.right) / 2, centre = (half.top + half.bottom) / 2;
    for (LONG row = 0; row < 3; ++row) {
        // Row 0 is the tip, one pixel above the centre for up and one below for down; row 2
        // reaches two pixels to either side.
        const LONG y = up ? centre - 1 + row : centre + 1 - row;
        DrawLine(context, {middle - row, y}, {middle + row, y}, {colour});
    }
}

} // namespace

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(
        {.style = style | WS_CHILD, .rect = rect, .parent = parent->m_hWnd, .id = static_cast<int>(id)});
}

void CSpinButtonCtrl::SetBuddy(HWND buddy)
{
    buddy_ = buddy;
    if (!buddy || !(GetWindowStyle(m_hWnd) & UDS_ALIGNRIGHT))
        return;
    RECT place = GetWindowPlace(buddy);
    // The arrows overlap the buddy by two pixels and end where it ended: a right edge of 100
    // becomes 86, with the arrows from 84 to 100.
    place.right -= kWidth - 2;
    MoveWindow(buddy, place);
    MoveWindow(m_hWnd, {place.right - 2, place.top, place.right - 2 + kWidth, place.bottom});
}

void CSpinButtonCtrl::Step()
{
    if (const HWND parent = GetParent(m_hWnd))
        SendMessage(parent, WM_VSCROLL, up_ ? SB_LINEUP : SB_LINEDOWN, reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair may arrive as a double click, and has to step too.
    case WM_LBUTTONDBLCLK:
        // Fixed for the whole hold; moving to the other half does not change direction.
        up_ = UnpackPoint(lParam).y < GetClientRect(m_hWnd).Height() / 2;
        SetCapture(m_hWnd);
        SetTimer(m_hWnd, kRepeatTimer, kRepeatDelay);
        InvalidateRect(m_hWnd);
        Step();
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
        KillTimer(m_hWnd, kRepeatTimer);
        InvalidateRect(m_hWnd);
        return 0;
    case WM_TIMER:
        if (wParam != kRepeatTimer)
            break;
        Step();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CSpinButtonCtrl::OnPaint()
{
    const PAINTSTRUCT paint = BeginPaint(m_hWnd);
    const RECT client = GetClientRect(m_hWnd);
    const RECT upper{0, 0, client.right, client.bottom / 2},
        lower{0, client.bottom / 2, client.right, client.bottom};
    // The sunken look follows the capture, which is why release gives it up before repainting.
    const bool held = GetCapture() == m_hWnd;
    for (const auto& [half, up] : {std::pair(upper, true), std::pair(lower, false)}) {
        FillRect(paint.hdc, half, GetSysColor(COLOR_BTNFACE));
        DrawEdge(paint.hdc, half, held && up == up_ ? Edge::Sunken : Edge::Raised);
        Arrow(paint.hdc, half, up, GetSysColor(IsWindowEnabled(m_hWnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
}
