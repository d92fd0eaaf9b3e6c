/*
 * Paints the page in view from its file of recorded drawing into the page window. A paint finds
 * and reads the file, brings the view into line with the window's present size under the job's
 * lock, and then draws from a projection that no longer needs the job. The view counts upward from
 * the bottom of the extent, the projection downward from the top of the paper; SettleView converts
 * between them. What the window must do next, update its scroll bars or change its size, is posted
 * to it and not done during the paint.
 */
#include "print/jobs.h"

#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"
#include "platform/sys/files.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255), kShadow = RGB(128, 128, 128), kOutline = RGB(0, 0, 0);

// So many pixels show so many print units, on both axes.
struct Scale {
    int pixels;
    int units;

    int ToPixels(int length) const { return MulDiv(length, pixels, units); }
    int ToUnits(int length) const { return MulDiv(length, units, pixels); }
};

struct Projection {
    // A copy, so that drawing reads nothing from the job once its lock is let go.
    Sheet paper;
    Scale scale;
    POINT origin; // the point of the paper in the window's top left corner

    RECT InWindow(const RECT& onPaper) const
    {
        // Each edge is scaled by itself, not the width and height, so rectangles that share an
        // edge on paper share it in pixels too.
        const RECT pixels{scale.ToPixels(onPaper.left), scale.ToPixels(onPaper.top),
                          scale.ToPixels(onPaper.right), scale.ToPixels(onPaper.bottom)};
        // Moved by whole pixels, so that scrolling does not change the page's size.
        return pixels.Offset(-scale.ToPixels(origin.x), -scale.ToPixels(origin.y));
    }
};

short AtLeastOne(int length)
{
    // SettleView takes a fitted size of 0 as not yet reckoned, so a reckoned one must not come out
    // as 0.
    return static_cast<short>(std::clamp(length, 1, int{INT16_MAX}));
}

void Fit(PreviewView& view, const Sheet& paper, SIZE client)
{
    // The longer side of the paper takes the window's whole length. Paper of 2100 by 2970 in a
    // window of 800 by 600 becomes 424 by 600.
    const bool wide = paper.height < paper.width;
    view.fitted_width = AtLeastOne(wide ? client.cx : MulDiv(paper.width, client.cy, paper.height));
    view.fitted_height = AtLeastOne(wide ? MulDiv(paper.height, client.cx, paper.width) : client.cy);
}

// The largest at which the extent fits into the zoomed size.
Scale ScaleOf(const PreviewView& view, SIZE extent)
{
    const int times = std::clamp(2 * view.zoom, 1, 2 * kMaxZoom);
    // Compares the two ratios by cross-multiplying, in 64 bits to avoid overflow. Fitted 424 by
    // 600 with an extent of 2400 by 3270 gives 1386480 against 1440000, so the width decides: 424
    // pixels show 2400 units, and at zoom 1 848 do.
    const bool byWidth = int64_t{view.fitted_width} * extent.cy < int64_t{view.fitted_height} * extent.cx;
    return byWidth ? Scale{times * view.fitted_width, extent.cx}
                   : Scale{times * view.fitted_height, extent.cy};
}

// Brings the job's view into line with the window. None when there is nothing to draw yet.
std::optional<Projection> SettleView(xp_job_def& job, short window)
{
    PreviewView& view = job.preview.view;
    const RECT client = GetClientRect(_xw_get_hwnd(window));
    if (client.IsEmpty())
        return std::nullopt;
    // At zoom 0 the page is fitted anew at each drawing. A zoomed page keeps the sizes it has, so
    // that resizing the window does not change its scale.
    if (view.zoom <= 0 || view.fitted_width <= 0 || view.fitted_height <= 0)
        Fit(view, job.paper, client.Size());
    const SIZE extent = PreviewExtent(job);
    const Scale scale = ScaleOf(view, extent);
    view.visible = {scale.ToUnits(client.Width()), scale.ToUnits(client.Height())};

    // The one added makes up for the remainder that the division drops: 1155 pixels in rows of 16
    // give 72, and so 73.
    const short rows = AtLeastOne(scale.ToPixels(extent.cy) / _xw_row_height() + 1);
    const short columns = AtLeastOne(scale.ToPixels(extent.cx) / _xw_cell_width() + 1);
    // The window notes the cells asked for even where its frame holds fewer, so the next drawing
    // finds them equal and does not ask again.
    if (view.zoom > 0 && (rows != view.rows || columns != view.columns)) {
        xw_post_message(window, PreviewEvent::WrongSize, rows, columns);
        return std::nullopt;
    }

    // The visible size may just have changed, so the position is brought within its limits before
    // Drawn is posted and the scroll bars are set from it.
    view.left = std::clamp(view.left, 0, std::max(extent.cx - view.visible.cx, 0));
    view.top = std::clamp(view.top, std::min(view.visible.cy, extent.cy), extent.cy);
    xw_post_message(window, PreviewEvent::Drawn);
    // At the top left of the extent the origin is -150 on both axes, a point in the room around
    // the paper. With an extent 3270 high and the top at 2270, its y is 850.
    return Projection{
        job.paper, scale, {view.left - kPreviewSurround, extent.cy - view.top - kPreviewSurround}};
}

void DrawPage(HDC context, const Projection& projection, ByteView records)
{
    const Sheet& paper = projection.paper;
    const RECT sheet{0, 0, paper.width, paper.height};
    // The order matters: the paper covers all of the shadow but its right and lower margin, and
    // the outline comes last so that the page's contents do not cover it.
    FillRect(context, projection.InWindow(sheet.Offset(kPreviewSurround, kPreviewSurround)), kShadow);
    FillRect(context, projection.InWindow(sheet), kPaper);
    const RECT printed{paper.strips.left, paper.strips.top, paper.width, paper.height};
    // The same area is given twice, in the window's pixels and in the dots of the records, and the
    // page is played from one to the other.
    PlayPage(context, projection.InWindow(printed), records,
             {0, 0, ToDots(printed.Width()), ToDots(printed.Height())});
    FrameRect(context, projection.InWindow(sheet), {kOutline});
}

} // namespace

SIZE kn::print::PreviewExtent(const xp_job_def& job)
{
    return {job.paper.width + 2 * kPreviewSurround, job.paper.height + 2 * kPreviewSurround};
}

std::string xp_preview_current_file(const xp_job_def& job)
{
    const Preview& preview = job.preview;
    // Returns a copy, which the caller may use after letting the lock go.
    return preview.view.page < preview.pages.size() ? preview.pages[preview.view.page] : std::string();
}

void xp_paint_preview_page(short window, HDC context)
{
    const auto* placement = static_cast<const PreviewPlacement*>(xw_get_data(window));
    // The window can outlast its job, so the job's existence is checked before it is locked.
    if (!placement || !xp_job_exists(placement->job) || LockedJob(placement->job)->preview.window == 0)
        return;
    const std::string name = xp_preview_current_file(*LockedJob(placement->job));
    // With no page to show yet the wait begins here, and the first paint that finds one ends it.
    if (name.empty())
        return xw_start_wait("");
    xw_stop_wait();
    // The file is read without the lock; if it cannot be read, nothing is drawn and no message is
    // posted.
    if (const std::optional<std::string> records = ReadWholeFile(name))
        xp_play_preview_page(placement->job, window, context, AsBytes(*records));
}

void xp_play_preview_page(short job, short window, HDC context, ByteView records)
{
    // The lock is let go before drawing, so that the worker prints on.
    const std::optional<Projection> projection = SettleView(*LockedJob(job), window);
    if (projection)
        DrawPage(context, *projection, records);
}
