/*
 * Turns the painting of a client widget into WM_ERASEBKGND and WM_PAINT, then draws the caret over
 * the result. PaintClientArea is the way in; for the length of the two messages the window and its
 * paint data lie in paintedWindow and currentPaint, where BeginPaint finds them. The invalidating
 * calls draw nothing themselves: they mark an area with Qt, which paints it in a later turn. The
 * caret is one shared object, and the font, icon and cursor calls are handed on to Qt.
 */
#include "platform/gui/windows.h"

#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/pane.h"
#include "platform/gui/windows/detail/pump.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <bit>

namespace kn::gui {
namespace {

// Null except while SendPaintMessages sends its two messages. BeginPaint and UpdateWindow both
// test it.
HWND paintedWindow = nullptr;
PAINTSTRUCT currentPaint;
bool waitCursorShown = false;

// The caret of a window that is no control: a blinking inverted rectangle.
class Caret {
public:
    Caret()
    {
        QObject::connect(&blink_, &QTimer::timeout, [this] {
            lit_ = !lit_;
            Invalidate();
        });
    }

    void Create(HWND window, SIZE size)
    {
        // Hidden first, while window_ and rect_ still describe the old caret, so that its old
        // place is repainted. The new size leaves the position as it was.
        Show(false);
        window_ = window;
        rect_.setSize({size.cx, size.cy});
    }

    void Move(POINT point)
    {
        // Marks the old place before the rectangle moves; Show then marks the new one. Show also
        // starts the blinking afresh, so a visible caret stays lit while it travels.
        Invalidate();
        rect_.moveTopLeft(ToQPoint(point));
        Show(shown_);
    }

    void Show(bool show)
    {
        // shown_ is what the caller asked for, lit_ the present phase of the blinking. The flash
        // time covers a whole cycle, so 1000 ms switches the caret every 500. Where it is zero or
        // less, the caret stays lit.
        shown_ = lit_ = show;
        if (show && QApplication::cursorFlashTime() > 0)
            blink_.start(QApplication::cursorFlashTime() / 2);
        else
            blink_.stop();
        Invalidate();
    }

    void Draw(HWND window, QWidget& client) const
    {
        if (window != window_ || !lit_)
            return;
        QPainter painter(&client);
        // The difference from white inverts each channel: 200 becomes 55. The caret therefore
        // shows on dark and light backgrounds alike.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(rect_, Qt::white);
    }

    POINT Position() const { return FromQPoint(rect_.topLeft()); }

private:
    void Invalidate()
    {
        // Without a pane there is nothing to repaint, so the blinking stops. Show starts the timer
        // before it comes here, so that this stop has the last word.
        if (const auto pane = FindWindowOf<Pane>(window_))
            pane->client->update(rect_);
        else
            blink_.stop();
    }

    HWND window_ = nullptr;
    QRect rect_;
    bool shown_ = false;
    bool lit_ = false;
    QTimer blink_;
};

Caret& TheCaret()
{
    StartWindowing();
    // Created after windowing has started, as it holds a QTimer, and never deleted, so no
    // destructor runs at exit.
    static auto& caret = *new Caret;
    return caret;
}

void SendPaintMessages(const Window& window, QWidget& client, const QRect& invalid)
{
    QPainter painter(&client);
    const WNDCLASS* windowClass = FindClass(window.className);
    painter.fillRect(invalid, ToQColor(GetSysColor(windowClass->background)));

    const PainterContext context(painter);
    // The outer values are kept and put back, so that a window painted from within another's
    // message does not cut that one's painting short. They must be back before the context ends,
    // since currentPaint holds its handle.
    const HWND outerWindow = std::exchange(paintedWindow, window.handle);
    const PAINTSTRUCT outerPaint = std::exchange(currentPaint, {context.Handle(), FromQRect(invalid)});
    SendMessage(window.handle, WM_ERASEBKGND, std::bit_cast<WPARAM>(context.Handle()));
    SendMessage(window.handle, WM_PAINT);
    paintedWindow = outerWindow;
    currentPaint = outerPaint;
}

Qt::CursorShape ShapeOf(Cursor cursor)
{
    switch (cursor) {
    case Cursor::Arrow: break;
    case Cursor::IBeam: return Qt::IBeamCursor;
    case Cursor::Move: return Qt::SizeAllCursor;
    case Cursor::SizeWestEast: return Qt::SizeHorCursor;
    case Cursor::SizeNorthSouth: return Qt::SizeVerCursor;
    case Cursor::Wait: return Qt::WaitCursor;
    case Cursor::Help: return Qt::WhatsThisCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

void PaintClientArea(HWND handle, QWidget& client, const QRect& invalid)
{
    // Tells GiveQtATurn, should a paint message lead there, not to delete widgets now: the one
    // being painted may be among them.
    const InsideQt inside;
    if (const WindowPtr window = FindWindow(handle)) {
        SendPaintMessages(*window, client, invalid);
        TheCaret().Draw(handle, client);
    }
}

} // namespace kn::gui

using namespace kn::gui;

PAINTSTRUCT BeginPaint(HWND window)
{
    return window == paintedWindow ? currentPaint : PAINTSTRUCT{};
}

void InvalidateRect(HWND handle)
{
    if (const WindowPtr window = FindWindow(handle))
        window->client->update();
}

void InvalidateRect(HWND handle, const RECT& rect)
{
    if (const WindowPtr window = FindWindow(handle))
        window->client->update(ToQRect(rect));
}

void UpdateWindow(HWND)
{
    // Does nothing during WM_PAINT, where a turn of Qt could start painting inside painting.
    if (!paintedWindow)
        ProcessQtEvents();
}

void SetWindowFont(HWND handle, HFONT font)
{
    if (const WindowPtr window = FindWindow(handle))
        window->SetFont(ToQFont(font));
}

void SetApplicationIcon(HICON icon)
{
    StartWindowing();
    QApplication::setWindowIcon(ToQPixmap(icon));
}

void CreateCaret(HWND handle, SIZE size)
{
    TheCaret().Create(handle, size);
    if (const WindowPtr window = FindWindow(handle))
        window->SetCaretWidth(size.cx);
}

void DestroyCaret()
{
    // Create hides the old caret before it lets go of the window.
    TheCaret().Create(nullptr, {});
}

void SetCaretPos(POINT point)
{
    TheCaret().Move(point);
}

POINT GetCaretPos()
{
    return TheCaret().Position();
}

void ShowCaret()
{
    TheCaret().Show(true);
}

void HideCaret()
{
    TheCaret().Show(false);
}

void SetWindowCursor(HWND handle, Cursor cursor)
{
    if (const WindowPtr window = FindWindow(handle))
        window->client->setCursor(ShapeOf(cursor));
}

void SetWindowCursor(HWND handle, HICON picture, POINT hotSpot)
{
    if (const WindowPtr window = FindWindow(handle))
        window->client->setCursor(QCursor(ToQPixmap(picture), hotSpot.x, hotSpot.y));
}

void ShowWaitCursor(bool show)
{
    // Qt stacks override cursors, so only a change may reach it: show, show, hide sets one and
    // restores one.
    if (std::exchange(waitCursorShown, show) == show)
        return;
    StartWindowing();
    if (show)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

POINT GetCursorPos()
{
    StartWindowing();
    return FromQPoint(QCursor::pos());
}

void SetCursorPos(POINT point)
{
    StartWindowing();
    QCursor::setPos(ToQPoint(point));
}
