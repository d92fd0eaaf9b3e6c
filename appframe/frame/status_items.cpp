/*
 * Registers status items with their bar and paints the two that draw themselves, the turning
 * picture for background tasks and the overtype mark. The background item lives on a timer of its
 * own: ticks move the picture on, and at longer intervals Tick looks whether tasks still run and
 * stops the timer when there is nothing left to show. The overtype item has no timer and follows
 * the bar's updates.
 */
#include "appframe/frame.h"

#include "appframe/application.h"
#include "appframe/task_manager.h"
#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/resources.h"

#include <utility>

namespace {

constexpr short kPictureWidth = 13;
constexpr int kPictures = 8;
constexpr UINT kTickMilliseconds = 250;
// A look every 5 seconds (20 ticks of 250 ms).
constexpr int kTicksBetweenLooks = 20;
// 30 seconds. It should remain a multiple of the ticks between looks, as it is tested only then.
constexpr int kTicksOfPatience = 120;

constexpr unsigned short kOvertypeId = 0xE704;
constexpr char kOvertypeText[] = "OVR";
const Resource<StringResource> kOvertypeString(kOvertypeId, {kOvertypeText});

bool TasksRun()
{
    return xt_tasks_active(KNGetApplication()->Abbr());
}

bool IsOvertyping()
{
    return KNGetApplication()->TypingMode() == knApplication::Overtype;
}

POINT CentredIn(const RECT& room, SIZE size)
{
    return {room.left + (room.Width() - size.cx) / 2, room.top + (room.Height() - size.cy) / 2};
}

} // namespace

knStatusItem::knStatusItem(knStatusBar* bar, ItemType type, const CString& description,
                           unsigned short commandId, StyleType style, short width)
    : bar_(bar), type_(type), description_(description), commandId_(commandId), style_(style), width_(width)
{
    bar_->AddItem(this);
}

knStatusItem::~knStatusItem()
{
    // Another may have taken its place.
    if (bar_->FindItem(type_) == this)
        bar_->RemoveItem(type_);
}

void knStatusItem::Repaint() const
{
    bar_->InvalidatePane(bar_->CommandToIndex(commandId_));
}

// active_ is set before the body runs, so tasks already running make Start turn the picture
// without marking a start that is still awaited.
knBackgroundStatusItem::knBackgroundStatusItem(knStatusBar* bar)
    : knStatusItem(bar, BackgroundTasks, "Background tasks indicator", kCommandId,
                   Style::Default | Style::OwnerDraw, kPictureWidth),
      active_(TasksRun())
{
    if (active_)
        Start();
}

knBackgroundStatusItem::~knBackgroundStatusItem()
{
    // The timer's callback holds this object, so it must not outlive it.
    Stop();
}

void knBackgroundStatusItem::Start()
{
    // started_ means that a start was announced but no look has found a task running yet. It keeps
    // the picture turning until one is found or patience ends.
    started_ = started_ || !active_;
    // Also on a timer that runs, so that each start gets the full time to show up.
    ticks_ = 0;
    if (!IsTicking())
        timer_ = SetThreadTimer(kTickMilliseconds, [this] { Tick(); });
}

void knBackgroundStatusItem::Stop()
{
    KillTimer(nullptr, std::exchange(timer_, 0));
}

void knBackgroundStatusItem::Tick()
{
    Repaint();
    if (++ticks_ % kTicksBetweenLooks != 0)
        return;
    // If no task appears, started_ holds the timer through the looks at ticks 20 to 100, and the
    // one at 120 gives up. Once a task is found, active_ takes over from started_. When it ends,
    // wasActive keeps the timer for one more interval, whose repaints clear the pane.
    const bool wasActive = std::exchange(active_, TasksRun());
    const bool givenUp = started_ && !active_ && ticks_ >= kTicksOfPatience;
    if (givenUp || !(started_ || active_ || wasActive))
        Stop();
    if (givenUp || active_)
        started_ = false;
}

void knBackgroundStatusItem::DrawItem(const DRAWITEMSTRUCT& pane)
{
    if (!started_ && !active_)
        return;
    // The pane is as wide as one picture, and clips the others.
    const HBITMAP strip = LoadBitmap(kBitmapId);
    const SIZE size = GetPictureSize(strip);
    const POINT corner = CentredIn(pane.rcItem, {kPictureWidth, size.cy});
    // Moves the strip left by whole pictures: at tick 10, 10 % 8 = 2 puts it 26 pixels to the
    // left, and the third picture shows.
    DrawPicture(pane.hDC,
                RECT{0, 0, size.cx, size.cy}.Offset(corner.x - ticks_ % kPictures * kPictureWidth, corner.y),
                strip);
}

knOvertypeStatusItem::knOvertypeStatusItem(knStatusBar* bar)
    : knStatusItem(bar, Overtype, "Overtype mode indicator", kOvertypeId, Style::OwnerDraw)
{
    bar->HandleUpdate(kOvertypeId, [this](CCmdUI*) {
        // The pane is repainted only when the mode has changed, not at each update of the bar.
        if (std::exchange(overtype_, IsOvertyping()) != IsOvertyping())
            Repaint();
    });
}

knOvertypeStatusItem::~knOvertypeStatusItem()
{
    // The handler captured this object, and the bar can go on updating after the item is gone, so
    // an empty one takes its place.
    Bar().HandleUpdate(kOvertypeId, [](CCmdUI*) {});
}

void knOvertypeStatusItem::DrawItem(const DRAWITEMSTRUCT& pane)
{
    const HFONT font = GetScreenFont();
    // The text is drawn in both modes and only greyed when overtyping is off.
    TextOut(pane.hDC, CentredIn(pane.rcItem, GetTextExtent(font, kOvertypeText)), kOvertypeText, font,
            GetSysColor(IsOvertyping() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}
