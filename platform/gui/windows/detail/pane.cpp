/*
 * Builds a window of a registered class from Qt widgets: an outer widget that holds an optional
 * thin frame, the client and up to two scroll bars. The constructor only creates these parts;
 * Arrange places them and has to run again when the interior changes. Painting goes from Qt
 * through the client widget to PaintClientArea. The scroll functions at the end look up a pane's
 * bar by handle and do nothing, or answer 0, when there is none.
 */
#include "platform/gui/windows/detail/pane.h"

#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/scroll_bar.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QFrame>
#include <QPaintEvent>

namespace kn::gui {
namespace {

constexpr int kPageStep = 10;

class ClientWidget : public QWidget {
public:
    ClientWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window)
    {
        // Qt then skips clearing the background, so PaintClientArea has to cover every pixel of
        // the rectangle it gets.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

private:
    void paintEvent(QPaintEvent* event) override { PaintClientArea(window_, *this, event->rect()); }

    HWND window_;
};

QScrollBar* MakeScrollBar(Qt::Orientation orientation, const Window& window)
{
    auto* bar = new ReportingScrollBar(orientation, window.handle, window.outer);
    bar->setRange(0, kScrollRange);
    bar->setPageStep(kPageStep);
    bar->setCursor(Qt::ArrowCursor);
    return bar;
}

QScrollBar* FindScrollBar(HWND handle, int bar)
{
    const auto pane = FindWindowOf<Pane>(handle);
    return pane ? pane->ScrollBar(bar) : nullptr;
}

} // namespace

Qt::WindowFlags DecorationFlags(DWORD style, DWORD exStyle)
{
    Qt::WindowFlags flags;
    flags.setFlag(Qt::WindowStaysOnTopHint, exStyle & WS_EX_TOPMOST);
    if (!(style & WS_CAPTION))
        return flags | Qt::FramelessWindowHint;
    // Without CustomizeWindowHint Qt would add its default buttons; with it, each button depends
    // on its style bit below.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(Qt::WindowSystemMenuHint, style & WS_SYSMENU);
    flags.setFlag(Qt::WindowCloseButtonHint, style & WS_SYSMENU);
    flags.setFlag(Qt::WindowMinimizeButtonHint, style & WS_MINIMIZEBOX);
    flags.setFlag(Qt::WindowMaximizeButtonHint, style & WS_MAXIMIZEBOX);
    return flags;
}

Pane::Pane(const CREATESTRUCT& create, QWidget* shell) : Window(create)
{
    outer = shell ? shell : new QWidget(ParentWidget());
    if (IsTopLevel())
        outer->setWindowFlags((exStyle & WS_EX_TOOLWINDOW ? Qt::Tool : Qt::Dialog) |
                              DecorationFlags(style, exStyle));
    if (style & WS_BORDER && !(style & WS_CAPTION)) {
        auto* frame = new QFrame(outer);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette palette;
        palette.setColor(QPalette::WindowText, ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        frame->setPalette(palette);
        border_ = frame;
    }
    // Made after the frame, which fills the whole interior, so that the client lies above it.
    client = new ClientWidget(handle, outer);
    client->setCursor(Qt::ArrowCursor);
    if (style & WS_HSCROLL)
        scrollBars_[SB_HORZ] = MakeScrollBar(Qt::Horizontal, *this);
    if (style & WS_VSCROLL)
        scrollBars_[SB_VERT] = MakeScrollBar(Qt::Vertical, *this);
}

void Pane::Arrange()
{
    QRect room = Interior();
    if (border_) {
        border_->setGeometry(room);
        room.adjust(1, 1, -1, -1);
    }
    // With an interior of 200 by 100, a border and a vertical bar, the room shrinks to 198 by 98,
    // then to 182 by 98 at (1, 1), and the bar starts at x = 183.
    room.adjust(0, 0, ScrollBar(SB_VERT) ? -kScrollBarWidth : 0, ScrollBar(SB_HORZ) ? -kScrollBarWidth : 0);
    room.setSize(room.size().expandedTo({0, 0}));
    client->setGeometry(room);
    if (QScrollBar* bar = ScrollBar(SB_VERT))
        bar->setGeometry(room.x() + room.width(), room.y(), kScrollBarWidth, room.height());
    if (QScrollBar* bar = ScrollBar(SB_HORZ))
        bar->setGeometry(room.x(), room.y() + room.height(), room.width(), kScrollBarWidth);
}

WindowPtr MakePane(const CREATESTRUCT& create)
{
    // Null for an unregistered class lets CreateWindow go on to the next maker.
    return FindClass(create.className) ? std::make_shared<Pane>(create) : nullptr;
}

} // namespace kn::gui

using namespace kn::gui;

void SetScrollPos(HWND window, int bar, int position)
{
    if (QScrollBar* scrollBar = FindScrollBar(window, bar))
        scrollBar->setValue(position);
}

int GetScrollPos(HWND window, int bar)
{
    const QScrollBar* scrollBar = FindScrollBar(window, bar);
    return scrollBar ? scrollBar->value() : 0;
}

void EnableScrollBar(HWND window, int bar, bool enable)
{
    if (QScrollBar* scrollBar = FindScrollBar(window, bar))
        scrollBar->setEnabled(enable);
}
