// The preview window's parts, shared by its frame, its paging and its printing: the frame's placement and
// the window that works on it. Everything here runs on the primary thread.
#pragma once

#include "print/jobs.h"
#include "screen/window.h"

namespace kn::print::detail {

// What an arrow key scrolls, in print units.
inline constexpr int kHorizontalStep = 167, kVerticalStep = 200;

struct Button {
    enum : short { Close = 4, Next = 12, Previous = 13, ZoomIn = 14, ZoomOut = 15, Delete = 16 };
};

// Which of the complete pages is in view, and how many there are, read together.
struct PagesInView {
    size_t current = 0;
    size_t count = 0;
};

// The page window's data, and what is kept of the frame from one preview to the next.
struct FramePlacement : PreviewPlacement {
    short frame = 0;
    short page_window = 0;
    short shown = 0; // the number of the page in view, from 1; 0 before the first
    short columns = 0;
    short rows = 0;
    int left = -1;
    int top = -1;
};

inline FramePlacement* PlacementOf(short window)
{
    return static_cast<FramePlacement*>(xw_get_data(window));
}

class PreviewWindow {
public:
    explicit PreviewWindow(FramePlacement& placement) : placement_(placement) {}

    static short OnFrame(short window, short message, short a1, short a2, short a3, short, short);
    static short OnPage(short window, short message, short a1, short a2, short a3, short a4, short a5);

    void Open(xp_job_def& job);
    void PageReady(short page, bool lastInView);

private:
    short Job() const { return placement_.job; }
    short Frame() const { return placement_.frame; }
    short Page() const { return placement_.page_window; }

    void DrawButtons(const xp_job_def& job);
    void OpenPageWindow();
    void FitPageWindow(SIZE asked = {});
    void Repaint() const;
    void UpdateTitle(size_t count);
    void UpdatePagingButtons(PagesInView pages);

    void Key(short key, bool flag);
    void ScrollAcross(int distance);
    void ScrollDown(int distance); // downward on the page; negative goes up
    void Home(bool pages);
    void End(bool pages);
    void GoTo(size_t page, bool bottom);
    void Zoom(int step);
    void Delete();
    void Print(bool ask);
    void BindPrinting(bool bind);
    void EndPreview();

    FramePlacement& placement_;
};

} // namespace kn::print::detail
