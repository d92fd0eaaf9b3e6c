// The preview window: a frame with the buttons, holding the page window that shows one complete page of a
// preview job at a time. The frame's size and the zoom are kept for the next preview. Here are the frame,
// its page window and their messages; the user's paging and zoom are in preview_paging.cpp, and Delete,
// Print and Quick Print in preview_printing.cpp.
//
// The worker that prints the report tells the frame of each page that is complete by posting; everything
// here runs on the primary thread, and reads the page list and the view under the job's lock.

#include "print/jobs/detail/preview_window.h"
#include "appframe/application.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/preferences.h"
#include "base/text_utilities.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/frames.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/files.h"
#include "print/jobs.h"
#include "print/messages.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/window.h"

#include <cstdio>

using namespace kn;
using namespace kn::print;
using namespace kn::print::detail;

namespace {

constexpr short kHelpId = 9450;
constexpr short kPrintFileTask = 9988;
constexpr short kButtonWidth = 22;
constexpr int kPageBorder = 1; // pixels
constexpr char kPreferenceKey[] = "PrintPreview";

// The largest frame that the base window holds, in cells.
SIZE LargestFrame()
{
    xw_wind_def base{};
    if (const short window = xw_base_window())
        xw_get_window_def(window, &base);
    const int columns = base.columns > 0 ? base.columns - 2 : 78;
    const int rows = base.rows > 0 ? base.rows - 5 : 20;
    return {std::max(columns, 1), std::max(rows, 1)};
}

// The cells of the frame that a zoomed page window may take: its border and scroll bars lie outside its
// cells.
SIZE PageRoom(const xw_wind_def& frame)
{
    const auto cells = [](int pixels, int cell) { return (pixels + cell - 1) / cell; };
    const int across = cells(GetSystemMetrics(SM_CXVSCROLL) + 2 * kPageBorder, _xw_cell_width()),
              down = cells(GetSystemMetrics(SM_CYHSCROLL) + 2 * kPageBorder, _xw_row_height());
    return {std::max(frame.columns - across, 1), std::max(frame.rows - down, 1)};
}

void ReadPlacement(FramePlacement& placement, PreviewView& view)
{
    const SIZE largest = LargestFrame();
    int values[7] = {0, 0, 0, 0, 0, -1, -1};
    const std::optional<std::string> saved =
        PreferenceText(PrefStore::User, ApplicationName().c_str(), kPreferenceKey);
    const int read = saved ? std::sscanf(saved->c_str(), "%d,%d,%d,%d,%d,%d,%d", &values[0], &values[1],
                                         &values[2], &values[3], &values[4], &values[5], &values[6])
                           : 0;
    if (read < 4)
        values[3] = largest.cx;
    if (read < 5)
        values[4] = largest.cy - 1;
    view.zoom = static_cast<short>(std::clamp(values[0], 0, int{kMaxZoom}));
    view.fitted_width = static_cast<short>(std::clamp(values[1], 0, int{INT16_MAX}));
    view.fitted_height = static_cast<short>(std::clamp(values[2], 0, int{INT16_MAX}));
    placement.left = read >= 6 ? values[5] : -1;
    placement.top = read >= 7 ? values[6] : -1;
    if (values[3] >= largest.cx) {
        values[3] = largest.cx;
        placement.left = -1;
    }
    if (values[4] >= largest.cy) {
        values[4] = largest.cy;
        placement.top = -1;
    }
    placement.columns = static_cast<short>(values[3] < 1 ? 40 : values[3]);
    placement.rows = static_cast<short>(values[4] < 1 ? 4 : values[4]);
}

void SavePlacement(const FramePlacement& placement, const PreviewView& view)
{
    int left = placement.left, top = placement.top;
    if (const HWND frame = placement.frame ? _xw_get_hwnd(placement.frame) : nullptr) {
        // The frame opens again at these pixels from the top left corner of the document area, a popup as
        // well as a document window, and no further left or up than that corner: a place beyond it is kept
        // as the corner, not as no place. A maximised frame keeps the place it is restored to.
        const RECT place = GetWindowPlace(frame), onScreen = GetWindowRect(frame);
        const RECT at = GetNormalPlace(frame).Offset(onScreen.left - place.left, onScreen.top - place.top);
        const HWND area = GetMdiClient(_xw_get_hwnd(xw_base_window()));
        const POINT cells = area ? ClientToScreen(area, {}) : POINT{};
        left = std::max(at.left - cells.x, 0);
        top = std::max(at.top - cells.y, 0);
    }
    const std::string text = Format("%d,%d,%d,%d,%d,%d,%d", view.zoom, view.fitted_width, view.fitted_height,
                                    placement.columns, placement.rows, left, top);
    xpref_put_string(PrefStore::User, ApplicationName().c_str(), kPreferenceKey, text.c_str());
}

bool OverAPopup()
{
    const short active = xw_active_window();
    xw_wind_def definition{};
    if (active != 0)
        xw_get_window_def(active, &definition);
    return definition.popup != 0;
}

} // namespace

void PreviewWindow::Open(xp_job_def& job)
{
    PreviewView& view = job.preview.view;
    view.left = 0;
    view.top = PreviewExtent(job).cy;
    ReadPlacement(placement_, view);

    // Each side on its own: a frame as wide as it may be is centred across and still keeps its top.
    const bool atLeft = placement_.left >= 0, atTop = placement_.top >= 0;
    const std::string subtitle = job.title + " -";
    const bool caption = job.preview.start_at_once;
    xw_wind_def frame{.rows = placement_.rows,
                      .columns = placement_.columns,
                      .min_rows = 4,
                      .min_columns = 40,
                      .button_rows = 1,
                      .vertical_placement = atTop ? Placement::Start : Placement::Centre,
                      .horizontal_placement = atLeft ? Placement::Start : Placement::Centre,
                      .vertical_pixel_offset = static_cast<short>(atTop ? placement_.top : 0),
                      .horizontal_pixel_offset = static_cast<short>(atLeft ? placement_.left : 0),
                      .border = 1,
                      .caption = 1,
                      .system_menu = 1,
                      // A document window, where the frame's menus and keys print it; over a popup, a popup.
                      .popup = OverAPopup(),
                      .sizable = 1,
                      .maximize_box = 1,
                      .hidden = 1,
                      .attribute = Attribute::OnButtonFace,
                      .help_id = kHelpId,
                      .title = caption ? subtitle.c_str() : "Print Preview",
                      .subtitle = caption ? nullptr : subtitle.c_str(),
                      .owner = job.task,
                      .message_fun = OnFrame,
                      .user_data = &placement_};
    placement_.frame = xw_open_window(&frame);
    job.preview.window = placement_.frame;
    // News posted to an earlier window went with it.
    job.preview.news_posted = false;
    DrawButtons(job);
    OpenPageWindow();
    if (job.task == kPrintFileTask)
        xw_maximize_window(Frame());
}

void PreviewWindow::DrawButtons(const xp_job_def& job)
{
    xw_draw_button(Frame(), Button::Close, 0, 0, 0, kButtonWidth, "~Close", 0);
    xw_draw_button(Frame(), Button::Previous, 0, 0, 0, kButtonWidth, "~Previous", 0);
    xw_draw_button(Frame(), Button::Next, 0, 0, 0, kButtonWidth, "~Next", 0);
    xw_draw_button(Frame(), Button::ZoomIn, 0, 0, 0, kButtonWidth, "Zoom ~In", 0);
    xw_draw_button(Frame(), Button::ZoomOut, 0, 0, 0, kButtonWidth, "Zoom ~Out", 0);
    if (job.preview.deletable)
        xw_draw_button(Frame(), Button::Delete, 0, 0, 0, kButtonWidth, "~Delete", 0);
    xw_disable_button(Frame(), Button::Previous);
    xw_disable_button(Frame(), Button::Next);
    if (job.preview.view.zoom <= 0)
        xw_disable_button(Frame(), Button::ZoomOut);
    if (job.preview.view.zoom >= kMaxZoom)
        xw_disable_button(Frame(), Button::ZoomIn);
}

void PreviewWindow::OpenPageWindow()
{
    xw_wind_def page{.rows = placement_.rows,
                     .columns = placement_.columns,
                     .relative_window = Frame(),
                     .vertical_placement = Placement::Start,
                     .horizontal_placement = Placement::Centre,
                     .related = 1,
                     .parent = Frame(),
                     .border = 1,
                     .vertical_scroll = 1,
                     .horizontal_scroll = 1,
                     .popup = 1,
                     .hidden = 1,
                     .message_fun = OnPage,
                     .user_data = &placement_};
    placement_.page_window = xw_open_window(&page);
    _xw_set_paint_fun(Page(), xp_paint_preview_page);
    FitPageWindow();
}

// At zoom 0 the window takes the page's proportions within the frame; zoomed, the cells that the drawing
// asked for, as far as the frame holds them.
void PreviewWindow::FitPageWindow(SIZE asked)
{
    xw_wind_def frame{}, page{};
    xw_get_window_def(Frame(), &frame);
    xw_get_window_def(Page(), &page);
    SIZE room{frame.columns, frame.rows}, wanted = room;
    {
        const LockedJob job(Job());
        PreviewView& view = job->preview.view;
        // A page drawn whole needs no room for scrolling; a zoomed one keeps its scroll bars in view.
        if (view.zoom > 0)
            room = wanted = PageRoom(frame);
        if (view.zoom <= 0) {
            const SIZE extent = PreviewExtent(*job);
            const int64_t across = int64_t{room.cx} * _xw_cell_width() * extent.cy,
                          down = int64_t{room.cy} * _xw_row_height() * extent.cx;
            if (across > down)
                wanted.cx = static_cast<LONG>(down / (int64_t{extent.cy} * _xw_cell_width()) + 1);
            else
                wanted.cy = static_cast<LONG>(across / (int64_t{extent.cx} * _xw_row_height()) + 1);
            view.fitted_width = view.fitted_height = 0;
        } else if (asked.cx > 0) {
            view.rows = static_cast<short>(asked.cy);
            view.columns = static_cast<short>(asked.cx);
            wanted = asked;
        } else {
            wanted = {view.columns > 0 ? view.columns : room.cx, view.rows > 0 ? view.rows : room.cy};
        }
    }
    wanted = {std::clamp<LONG>(wanted.cx, 1, room.cx), std::clamp<LONG>(wanted.cy, 1, room.cy)};
    if (wanted.cx != page.columns || wanted.cy != page.rows) {
        page.columns = static_cast<short>(wanted.cx);
        page.rows = static_cast<short>(wanted.cy);
        xw_chg_window(Page(), &page);
    }
    Repaint();
}

void PreviewWindow::Repaint() const
{
    if (Page() != 0)
        InvalidateRect(_xw_get_hwnd(Page()));
}

void PreviewWindow::UpdateTitle(size_t count)
{
    char title[256] = "", subtitle[256] = "";
    xw_get_title(Frame(), title, subtitle);
    std::string text = subtitle[0] ? subtitle : title;
    const bool inCaption = subtitle[0] == 0;
    if (const size_t dash = text.rfind('-'); dash != std::string::npos)
        text.resize(dash + 1);
    text += Format(" %d of %d", placement_.shown, static_cast<int>(count));
    if (inCaption)
        xw_chg_title(Frame(), text.c_str(), nullptr);
    else
        xw_chg_title(Frame(), title, text.c_str());
}

void PreviewWindow::UpdatePagingButtons(PagesInView pages)
{
    (pages.current == 0 ? xw_disable_button : xw_enable_button)(Frame(), Button::Previous);
    (pages.current + 1 >= pages.count ? xw_disable_button : xw_enable_button)(Frame(), Button::Next);
}

// The news of one page stands for all that were completed until it is read here; the worker tells of the
// next only after that. The news is taken once the lock is had: pages that the worker completes while we
// wait for it are in what we read, and the user's input is looked at again after no more than our own work.
void PreviewWindow::PageReady(short page, bool lastInView)
{
    PagesInView pages;
    short fromPage;
    {
        const LockedJob job(Job());
        job->preview.news_posted = false;
        pages = {job->preview.view.page, job->preview.pages.size()};
        fromPage = job->from_page;
    }
    if (placement_.shown == 0)
        placement_.shown = 1;
    UpdateTitle(pages.count);
    if (page == 1 || page == fromPage ||
        (fromPage > 0 && page > fromPage && !IsWindowVisible(_xw_get_hwnd(Frame())))) {
        if (!IsWindowVisible(_xw_get_hwnd(Frame()))) {
            xw_show_window(Frame());
            xw_show_window(Page());
            xw_set_active_window(Page());
            Repaint();
        }
    }
    UpdatePagingButtons(pages);
    if (lastInView)
        Repaint();
}

short PreviewWindow::OnFrame(short window, short message, short a1, short a2, short a3, short, short)
{
    FramePlacement* placement = PlacementOf(window);
    if (!placement)
        return 1;
    PreviewWindow preview(*placement);
    switch (message) {
    case PreviewEvent::PageReady: preview.PageReady(a1, a2 != 0); return 1;
    case WindowMessage::Resized:
        if (!xw_window_maximized(window)) {
            xw_wind_def frame{};
            xw_get_window_def(window, &frame);
            placement->rows = frame.rows;
            placement->columns = frame.columns;
        }
        if (placement->page_window)
            preview.FitPageWindow();
        return 1;
    case WindowMessage::Closing: {
        xw_start_wait("");
        if (xp_job_exists(placement->job)) {
            const LockedJob job(placement->job);
            xp_delete_printer_dc(*job);
            SavePlacement(*placement, job->preview.view);
            xp_preview_discard(*job);
            job->preview.window = 0;
        }
        xw_stop_wait();
        xw_put_data(window, nullptr);
        delete placement;
        return 1;
    }
    case PreviewEvent::RunEnded:
        // A run that failed has said why.
        if (!x_aborting() && LockedJob(placement->job)->status != JobStatus::Failed)
            xw_wr_message(window, MessageKind::Warning, "Nothing to print.");
        preview.EndPreview();
        return 1;
    case InputEvent::Close: preview.EndPreview(); return 0;
    case InputEvent::Button:
        if (placement->page_window)
            return OnPage(placement->page_window, message, a1, a2, a3, 0, 0);
        return 1;
    }
    return 1;
}

short PreviewWindow::OnPage(short window, short message, short a1, short a2, short a3, short, short a5)
{
    FramePlacement* placement = PlacementOf(window);
    if (!placement || !xp_job_exists(placement->job))
        return 1;
    PreviewWindow preview(*placement);
    switch (message) {
    case InputEvent::Key: preview.Key(a3, a5 != 0); return 0;
    case InputEvent::HorizontalScroll: {
        int width;
        {
            const LockedJob job(placement->job);
            width = job->preview.view.visible.cx;
        }
        preview.ScrollAcross(a3 == KeyCode::Left         ? -kHorizontalStep
                             : a3 == KeyCode::Right      ? kHorizontalStep
                             : a3 == KeyCode::CtrlPageUp ? -width
                                                         : width);
        return 0;
    }
    case InputEvent::VerticalScroll: preview.Key(a3, false); return 0;
    case InputEvent::HorizontalThumb:
    case InputEvent::VerticalThumb: {
        {
            const LockedJob job(placement->job);
            PreviewView& view = job->preview.view;
            const SIZE extent = PreviewExtent(*job);
            if (message == InputEvent::HorizontalThumb)
                view.left = std::max(0, MulDiv(a3, extent.cx - view.visible.cx, 100));
            else
                view.top = view.visible.cy + MulDiv(100 - a3, extent.cy - view.visible.cy, 100);
        }
        preview.Repaint();
        return 0;
    }
    case InputEvent::Button:
        switch (a3) {
        case Button::Close: preview.EndPreview(); return 0;
        case Button::Next: preview.Key(KeyCode::PageDown, true); break;
        case Button::Previous: preview.Key(KeyCode::PageUp, true); break;
        case Button::ZoomIn: preview.Zoom(1); break;
        case Button::ZoomOut: preview.Zoom(-1); break;
        case Button::Delete: preview.Delete(); return 0;
        default: return 1;
        }
        if (placement->page_window)
            xw_set_active_window(placement->page_window);
        return 0;
    case InputEvent::Close: preview.EndPreview(); return 0;
    case WindowMessage::Opened:
    case WindowMessage::Activated: preview.BindPrinting(true); return 1;
    case WindowMessage::Deactivated: preview.BindPrinting(false); return 1;
    case WindowMessage::Closing:
        preview.BindPrinting(false);
        placement->page_window = 0;
        return 1;
    case PreviewEvent::Drawn: {
        xw_wind_def page{};
        xw_get_window_def(window, &page);
        PagesInView pages;
        {
            const LockedJob job(placement->job);
            pages = {job->preview.view.page, job->preview.pages.size()};
            const PreviewView& view = job->preview.view;
            const SIZE extent = PreviewExtent(*job);
            const bool across = view.visible.cx < extent.cx, down = view.visible.cy < extent.cy;
            page.horizontal_position = static_cast<short>(
                across ? std::max(0, MulDiv(view.left, 100, extent.cx - view.visible.cx)) : -1);
            page.vertical_position = static_cast<short>(
                down ? std::clamp(100 - MulDiv(view.top - view.visible.cy, 100, extent.cy - view.visible.cy),
                                  0, 100)
                     : -1);
        }
        xw_chg_window(window, &page);
        preview.UpdatePagingButtons(pages);
        return 1;
    }
    case PreviewEvent::WrongSize: preview.FitPageWindow({a2, a1}); return 1;
    }
    return 1;
}

void xp_preview_open(xp_job_def& job)
{
    auto* placement = new FramePlacement;
    placement->job = job.number;
    PreviewWindow(*placement).Open(job);
}

void xp_preview_show(xp_job_def& job)
{
    if (Unattended() || !base::OnPrimaryThread())
        return;
    if (job.preview.window == 0)
        return xp_preview_open(job);
    if (const FramePlacement* placement = PlacementOf(job.preview.window);
        placement && placement->page_window)
        InvalidateRect(_xw_get_hwnd(placement->page_window));
}

void xp_set_print_file_name(short job, const char* name)
{
    LockedJob(job)->preview.deletable =
        std::make_unique<PreviewFile>(PreviewFile{std::string(TextOrEmpty(name)), nullptr});
}

void xp_attach_print_file(short job, xp_print_file_def* record)
{
    const LockedJob locked(job);
    if (locked->preview.deletable)
        locked->preview.deletable->record = record;
}
