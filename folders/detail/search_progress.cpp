// The bar is painted at each step, since a search fetches no messages.

#include "folders/detail/search_progress.h"

#include "appframe/application.h"
#include "platform/gui/classes.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"
#include "screen/message_box.h"

#include <algorithm>

namespace kn::folders {

SearchProgress::SearchProgress(const std::string& drive, int steps) : steps_(std::max(steps, 1))
{
    constexpr int kRoomForText = 120, kMaxWidth = 300;
    xw_start_wait(("Searching drive " + drive).c_str());
    const CWnd* const frame = KNGetApplication()->m_pMainWnd;
    const auto* const bar =
        frame ? dynamic_cast<CStatusBar*>(FromHandle(frame->GetDlgItem(AFX_IDW_STATUS_BAR))) : nullptr;
    if (!bar)
        return;
    RECT rect = bar->GetItemRect(0);
    rect.left += kRoomForText;
    rect.right = std::min(rect.right, rect.left + kMaxWidth);
    if (rect.right > rect.left)
        Create({.style = WS_CHILD | WS_VISIBLE, .rect = rect, .parent = bar->m_hWnd});
    UpdateWindow(bar->m_hWnd);
}

SearchProgress::~SearchProgress()
{
    xw_stop_wait();
}

void SearchProgress::Step()
{
    ++done_;
    if (m_hWnd) {
        InvalidateRect(m_hWnd);
        UpdateWindow(m_hWnd);
    }
}

void SearchProgress::OnPaint()
{
    const HDC context = BeginPaint(m_hWnd).hdc;
    RECT rect = GetClientRect(m_hWnd);
    FillRect(context, rect, GetSysColor(COLOR_WINDOW));
    rect.right = rect.right * done_ / steps_;
    FillRect(context, rect, GetSysColor(COLOR_HIGHLIGHT));
}

} // namespace kn::folders
