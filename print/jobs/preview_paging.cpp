// The preview's paging: keys, scrolling across and down a page and on to the next, and zoom.

#include "platform/gui/windows.h"
#include "print/jobs.h"
#include "print/jobs/detail/preview_window.h"
#include "screen/buttons.h"
#include "screen/message_box.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::print;
using namespace kn::print::detail;

void PreviewWindow::Key(short key, bool flag)
{
    // The visible size is read in a block of its own, because the scrolling and paging methods
    // called below take the job's lock themselves. With the flag, PageUp and PageDown change the
    // page, as the Previous and Next buttons ask; without it they scroll by the height of the
    // window.
    SIZE visible;
    {
        const LockedJob job(Job());
        visible = job->preview.view.visible;
    }
    switch (key) {
    case KeyCode::Tab:
    case KeyCode::CtrlPageDown: return ScrollAcross(visible.cx);
    case KeyCode::ShiftTab:
    case KeyCode::CtrlPageUp: return ScrollAcross(-visible.cx);
    case KeyCode::Left: return ScrollAcross(-kHorizontalStep);
    case KeyCode::Right: return ScrollAcross(kHorizontalStep);
    case KeyCode::Up: return ScrollDown(-kVerticalStep);
    case KeyCode::Down: return ScrollDown(kVerticalStep);
    case KeyCode::PageUp: {
        if (!flag)
            return ScrollDown(-visible.cy);
        size_t page;
        {
            const LockedJob job(Job());
            page = job->preview.view.page;
        }
        if (page == 0)
            return xw_beep();
        // Paging back this way shows the top of the page before, whereas scrolling back over the
        // edge in ScrollDown shows its bottom.
        return GoTo(page - 1, false);
    }
    case KeyCode::PageDown: {
        if (!flag)
            return ScrollDown(visible.cy);
        size_t page, count;
        {
            const LockedJob job(Job());
            page = job->preview.view.page;
            count = job->preview.pages.size();
        }
        // Written as a sum because the count is unsigned: with no page complete, count - 1 would
        // wrap round and let the move through.
        if (page + 1 >= count)
            return xw_beep();
        return GoTo(page + 1, false);
    }
    case KeyCode::Home: return Home(flag);
    case KeyCode::End: return End(flag);
    case KeyCode::CtrlHome: return Home(true);
    case KeyCode::CtrlEnd: return End(true);
    }
}

void PreviewWindow::ScrollAcross(int distance)
{
    bool moved;
    {
        const LockedJob job(Job());
        PreviewView& view = job->preview.view;
        // A page narrower than the window leaves 0 here, so left stays 0 and scrolling beeps. With
        // an extent 2400 wide and 1000 visible the limit is 1400: from 1200, a distance of 1000
        // moves only 200, and the next one beeps.
        const int most = std::max(PreviewExtent(*job).cx - view.visible.cx, 0);
        const int32_t left = std::clamp(view.left + distance, 0, most);
        moved = left != view.left;
        view.left = left;
    }
    if (!moved)
        return xw_beep();
    Repaint();
}

// Past the top of a page lies the bottom of the one before, past its bottom the top of the next.
void PreviewWindow::ScrollDown(int distance)
{
    bool atEdge, moved = false;
    size_t page, count;
    {
        const LockedJob job(Job());
        PreviewView& view = job->preview.view;
        const int total = PreviewExtent(*job).cy;
        // The top is measured upward from the extent's bottom, so scrolling down lowers it. With a
        // total of 3300 and 1000 visible it runs from 3300 to 1000. From 1500, a distance of 1000
        // stops at 1000; only the next call finds the edge and turns the page. A page shorter than
        // the window has both limits equal and turns at once.
        const int lowest = std::min(view.visible.cy, total);
        const int32_t top = std::clamp(view.top - distance, lowest, total);
        atEdge = top == view.top;
        if (!atEdge) {
            view.top = top;
            moved = true;
        }
        page = view.page;
        count = job->preview.pages.size();
    }
    if (moved)
        return Repaint();
    if (atEdge && distance < 0) {
        if (page == 0)
            return xw_beep();
        return GoTo(page - 1, true);
    }
    if (page + 1 >= count)
        return xw_beep();
    GoTo(page + 1, false);
}

// Without the flag, the first call goes to the top of the page in view and a second one, finding
// it there already, goes to the first page.
void PreviewWindow::Home(bool pages)
{
    bool atTop;
    {
        const LockedJob job(Job());
        PreviewView& view = job->preview.view;
        const int total = PreviewExtent(*job).cy;
        atTop = view.top >= total;
        if (!pages && !atTop)
            view.top = total;
    }
    if (pages || atTop)
        return GoTo(0, false);
    Repaint();
}

void PreviewWindow::End(bool pages)
{
    bool atBottom;
    size_t count;
    {
        const LockedJob job(Job());
        PreviewView& view = job->preview.view;
        // A page shorter than the window has its top below the visible height and so counts as
        // being at its bottom.
        atBottom = view.top <= view.visible.cy;
        if (!pages && !atBottom)
            view.top = view.visible.cy;
        count = job->preview.pages.size();
    }
    // The count is checked first, since count - 1 would wrap when no page is complete yet.
    if ((pages || atBottom) && count > 0)
        return GoTo(count - 1, true);
    Repaint();
}

void PreviewWindow::GoTo(size_t page, bool bottom)
{
    PagesInView pages;
    {
        const LockedJob job(Job());
        PreviewView& view = job->preview.view;
        // The index is checked under the same lock that stores it, so the view is not set to a
        // page that the list lacks.
        if (page >= job->preview.pages.size())
            return;
        view.page = page;
        // For the bottom, the top lies one window height above the extent's lower edge, or at the
        // extent's own top if the page is shorter than that.
        view.top = bottom ? std::min(view.visible.cy, PreviewExtent(*job).cy) : PreviewExtent(*job).cy;
        pages = {page, job->preview.pages.size()};
    }
    placement_.shown = static_cast<short>(page + 1);
    UpdatePagingButtons(pages);
    UpdateTitle(pages.count);
    Repaint();
}

void PreviewWindow::Zoom(int step)
{
    short zoom;
    {
        const LockedJob job(Job());
        PreviewView& view = job->preview.view;
        zoom = static_cast<short>(std::clamp(view.zoom + step, 0, int{kMaxZoom}));
        if (zoom == view.zoom)
            return xw_beep();
        view.zoom = zoom;
        // The drawing reckons at least one row and column, so zeros cannot match: the next zoomed
        // drawing posts WrongSize with the cells it needs, and FitPageWindow sizes the window by
        // them.
        view.rows = view.columns = 0;
    }
    (zoom >= kMaxZoom ? xw_disable_button : xw_enable_button)(Frame(), Button::ZoomIn);
    (zoom <= 0 ? xw_disable_button : xw_enable_button)(Frame(), Button::ZoomOut);
    FitPageWindow();
}
