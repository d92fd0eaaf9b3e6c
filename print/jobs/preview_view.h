// Showing a preview's page in a window: fitted, zoomed and scrolled. Of the primary thread.
#pragma once

#include "platform/gui/drawing/handles.h"
#include "platform/gui/geometry.h"
#include "platform/sys/bytes.h"

struct xp_job_def;

namespace kn::print {

// A page is shown with this much room on every side. Page and room together are its extent.
inline constexpr int kPreviewSurround = 150;
inline constexpr short kMaxZoom = 4;

// What the window asks to see, and what the last drawing made of it. Guarded by the job's lock.
struct PreviewView {
    size_t page = 0; // an index into Preview::pages
    short zoom = 0;  // 0 fits the page; step n is 2n times that size

    // Print units within the extent: rightward from its left edge, upward from its bottom.
    int32_t left = 0;
    int32_t top = INT32_MAX;
    SIZE visible;

    // Pixels of the page at zoom 0.
    short fitted_width = 0;
    short fitted_height = 0;
    // The cells that the window has reckoned with. A zoomed page is drawn only when they are its own.
    short rows = 0;
    short columns = 0;
};

// The data of a page window.
struct PreviewPlacement {
    short job = 0;
};

SIZE PreviewExtent(const xp_job_def& job);

} // namespace kn::print

// Empty while the page in view is not complete.
std::string xp_preview_current_file(const xp_job_def& job);
// For _xw_set_paint_fun.
void xp_paint_preview_page(short window, HDC context);
// Posts PreviewEvent::Drawn to the window, or WrongSize instead of drawing.
void xp_play_preview_page(short job, short window, HDC context, kn::ByteView records);
