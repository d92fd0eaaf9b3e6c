/*
 * Makes frame windows whose documents lie in an inner area, on top of QMainWindow, QMdiArea and
 * QMdiSubWindow. CreateFrameWindow builds the frame and its DocumentArea together, and
 * MakeDocument later puts documents into that area. The DocumentArea, not Qt, decides which
 * document is active: it keeps the order of use, sends WM_MDIACTIVATE, and sets Qt right when
 * MirrorActivation is called. Frame and documents pass focus, hiding and window-switching commands
 * on to it.
 */
#include "platform/gui/windows/internal/frames.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/frame_window.h"
#include "platform/gui/windows/detail/pane.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace kn::gui {
namespace {

constexpr DWORD kScrollStyles = WS_HSCROLL | WS_VSCROLL;
constexpr DWORD kFrameStyles = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

class DocumentArea : public Window {
public:
    DocumentArea(const CREATESTRUCT& create, QMainWindow& frame, DWORD scrollStyles) : Window(create)
    {
        area = new QMdiArea;
        area->setHorizontalScrollBarPolicy(scrollStyles & WS_HSCROLL ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(scrollStyles & WS_VSCROLL ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
        // By default Qt would maximize the next document when it is activated from a maximized
        // one.
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        frame.setCentralWidget(area);
        outer = area;
        // Documents lie in the viewport, while the scroll bars belong to the outer widget.
        client = area->viewport();
    }

    void Arrange() override
    {
        // The frame's layout gives the area its size, so it must run before the area handles its
        // resize.
        parent->Arrange();
        DeliverPendingResize(area);
    }

    void MirrorActivation() override
    {
        const WindowPtr document = FindWindow(active_);
        if (document && document->outer->isVisible())
            area->setActiveSubWindow(static_cast<QMdiSubWindow*>(document->outer));
    }

    HWND Active() const { return active_; }

    void Activate(HWND to)
    {
        // Set before any message goes out, so that a procedure asking for the active document gets
        // the new one.
        const HWND from = std::exchange(active_, to);
        if (from == to)
            return;
        // Each document stands in the order once; handles that have died are dropped on the way.
        std::erase_if(order_, [&](HWND other) { return other == to || !IsWindow(other); });
        order_.push_back(to);
        MirrorFocusSoon();
        const WindowPtr document = FindWindow(to);
        if (document)
            document->outer->raise();
        // Either procedure may activate yet another document. That nested call has then done its
        // own telling, so the rest of this one is dropped, and so is the focus below.
        for (const HWND told : {from, to})
            if (active_ == to)
                SendMessage(told, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(from),
                            reinterpret_cast<LPARAM>(to));
        if (document && active_ == to)
            FocusInside(*document);
    }

    // The successor is not told whom it follows: that window is no longer in play.
    void Withdraw(HWND document)
    {
        std::erase(order_, document);
        if (active_ != document)
            return;
        // Cleared first, so that it stays null when no other document is shown.
        active_ = nullptr;
        const std::vector<HWND> shown = Shown();
        if (!shown.empty())
            Activate(shown.back());
    }

    // Going forward, the active one goes to the back of the line, so that all come round.
    void ActivateNeighbour(bool forward)
    {
        const std::vector<HWND> shown = Shown();
        if (shown.size() < 2)
            return;
        // With A B C and C active, this gives C A B and B is activated; the next steps reach A and
        // then C. Without it, going forward would only swap the latest two. Going back activates
        // the oldest, which exactly undoes a step forward.
        if (forward)
            std::ranges::rotate(order_, order_.end() - 1);
        Activate(forward ? shown[shown.size() - 2] : shown.front());
    }

    QMdiArea* area;

private:
    std::vector<HWND> Shown() const
    {
        std::vector<HWND> shown = order_;
        std::erase_if(shown, [](HWND other) { return !(GetWindowStyle(other) & WS_VISIBLE); });
        return shown;
    }

    HWND active_ = nullptr;
    std::vector<HWND> order_; // the latest active last
};

class Document : public Pane {
public:
    Document(const CREATESTRUCT& create, DocumentArea& area)
        : Pane(create, new QMdiSubWindow(nullptr, DecorationFlags(create.style, 0))), area_(area)
    {
        area.area->addSubWindow(outer, outer->windowFlags());
        // A starting size: 600 by 450 in an area of 800 by 600. MakeDocument arranges the area
        // beforehand so that its size is up to date.
        outer->resize(area.area->size() * 3 / 4);
        // Qt would put its own logo there.
        if (outer->windowIcon().isNull()) {
            QPixmap blank(1, 1);
            blank.fill(Qt::transparent);
            outer->setWindowIcon(blank);
        }
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The switch is made here, and the message still goes on to the pane.
        if (message == WM_SYSCOMMAND && (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW))
            area_.ActivateNeighbour(wParam == SC_NEXTWINDOW);
        return Pane::Handle(message, wParam, lParam);
    }

    bool IsDocument() const override { return true; }
    void ActivateDocument() override
    {
        // A dying document has to stay out of the order, or it could become active again after it
        // was withdrawn.
        if (!dying)
            area_.Activate(handle);
    }
    void Withdraw() override { area_.Withdraw(handle); }

private:
    QRect Interior() const override
    {
        // The room inside the frame: none for an icon, Qt's contents rectangle when maximized, and
        // otherwise the whole widget less the frame's borders.
        if (outer->isMinimized())
            return {};
        if (outer->isMaximized())
            return outer->contentsRect();
        const RECT frame = GetFrameSizes(style & WS_CAPTION);
        return outer->rect().adjusted(frame.left, frame.top, -frame.right, -frame.bottom);
    }

    DocumentArea& area_;
};

} // namespace

FrameWindow::FrameWindow(const CREATESTRUCT& create) : Window(create)
{
    // Scroll bar styles given for a frame are meant for its document area, which gets them from
    // the creation data instead.
    style = (style | kFrameStyles) & ~kScrollStyles;
    outer = client = new QMainWindow(ParentWidget());
}

QMainWindow& FrameWindow::MainWindow() const
{
    return *static_cast<QMainWindow*>(outer);
}

LRESULT FrameWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCHAR:
        // A letter that opens no menu is answered with a beep. The message ends here and does not
        // reach the default handling.
        if (TakesInput() && !OpenBarMenu(*this, static_cast<char>(wParam)))
            MessageBeep();
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10 && !GetKeyState().shift && TakesInput())
            OpenBarMenu(*this, '\0');
        break;
    case WM_SYSKEYUP: // Alt let go with no other key between
        if (wParam == VK_MENU && TakesInput())
            OpenBarMenu(*this, '\0');
        break;
    case WM_SETFOCUS:
        // The frame does not keep the focus while a document is active, but hands it on.
        if (const WindowPtr document = FindWindow(MdiGetActive(documentArea)))
            FocusInside(*document);
        break;
    case WM_NCDESTROY: DestroyMenu(std::exchange(menu, nullptr)); break;
    }
    return Window::Handle(message, wParam, lParam);
}

void FrameWindow::Arrange()
{
    QLayout* layout = outer->layout();
    // The layout may think itself up to date although the widget has since changed size, as a
    // hidden one does whose resize event Qt holds back. Only then is it forced to run again.
    if (!layout->activate() && layout->geometry().size() != outer->size()) {
        layout->invalidate();
        layout->activate();
    }
}

void FrameWindow::MirrorActivation()
{
    // After Esc, Qt leaves the bar waiting for keys that it will never get.
    if (auto* bar = qobject_cast<QMenuBar*>(MainWindow().menuWidget()); bar && bar->hasFocus())
        bar->setActiveAction(nullptr);
    if (const WindowPtr area = FindWindow(documentArea))
        area->MirrorActivation();
}

// The parent must be the document area itself, not the frame. Null also without WS_CHILD or for a
// class that is not registered.
WindowPtr MakeDocument(const CREATESTRUCT& create)
{
    const auto area = FindWindowOf<DocumentArea>(create.parent);
    if (!area || !(create.style & WS_CHILD) || !FindClass(create.className))
        return nullptr;
    area->Arrange();
    return std::make_shared<Document>(create, *area);
}

} // namespace kn::gui

using namespace kn::gui;

HWND CreateFrameWindow(const CREATESTRUCT& create)
{
    const auto frame = std::make_shared<FrameWindow>(create);
    // The area is made in the callback, which runs before WM_CREATE is sent, so the frame's
    // procedure can already create documents in it.
    return InstallWindow(frame, create, [&] {
        const CREATESTRUCT inside{
            .className = "mdiclient", .style = WS_CHILD | WS_VISIBLE, .parent = frame->handle};
        // Takes the style from the creation data, since the frame has removed the scroll bits from
        // its own.
        const auto area = std::make_shared<DocumentArea>(inside, frame->MainWindow(), create.style);
        frame->documentArea = InstallWindow(area, inside);
    });
}

HWND GetMdiClient(HWND handle)
{
    const auto frame = FindWindowOf<FrameWindow>(handle);
    return frame ? frame->documentArea : nullptr;
}

HWND MdiGetActive(HWND client)
{
    const auto area = FindWindowOf<DocumentArea>(client);
    return area ? area->Active() : nullptr;
}

void MdiCascade(HWND client)
{
    const int step = GetFrameSizes(WS_CAPTION).top;
    int offset = 0;
    for (const HWND document : GetChildWindows(client)) {
        if (!IsWindowVisible(document) || IsIconic(document))
            continue;
        // Restored first, so that the place read below is not the maximized one.
        if (const WindowPtr window = FindWindow(document); IsZoomed(document))
            window->outer->showNormal();
        // With a step of 25 in an area 400 high, documents go to 0, 25 and so on up to 200, and
        // the next starts again at 0.
        if (offset > GetClientRect(client).bottom / 2)
            offset = 0;
        const RECT place = GetWindowPlace(document);
        // Moves the top left corner to the offset on both axes and keeps the size.
        MoveWindow(document, place.Offset(offset - place.left, offset - place.top));
        BringWindowToTop(document);
        offset += step;
    }
}

void MdiTile(HWND client)
{
    if (const auto area = FindWindowOf<DocumentArea>(client))
        area->area->tileSubWindows();
    MirrorFocusSoon();
}

void MdiArrangeIcons(HWND client)
{
    const RECT room = GetClientRect(client);
    QPoint corner(0, room.bottom); // the bottom left of the next one
    for (const HWND document : GetChildWindows(client)) {
        if (!IsWindowVisible(document) || !IsIconic(document))
            continue;
        QWidget* icon = FindWindow(document)->outer;
        // Starts a new row above when the icon does not fit. In a room 500 wide and 300 high,
        // icons of 200 by 30 go to (0, 270), (200, 270) and then (0, 240). An icon wider than the
        // room still gets placed, as the first of its row.
        if (corner.x() > 0 && corner.x() + icon->width() > room.right)
            corner = {0, corner.y() - icon->height()};
        icon->move(corner.x(), corner.y() - icon->height());
        corner.rx() += icon->width();
    }
}

// Ctrl+Tab and Ctrl+F6 switch documents, backwards with Shift, and Ctrl+F4 closes the active one.
// True means that the key is used up. Keys from another top-level window are left alone, as are
// those pressed while the active document is disabled.
bool TranslateMDISysAccel(HWND client, const MSG& message)
{
    const HWND document = MdiGetActive(client);
    if (message.message != WM_KEYDOWN || !GetKeyState().control || !IsWindowEnabled(document) ||
        GetTopLevelWindow(message.hwnd) != GetTopLevelWindow(client))
        return false;
    if (message.wParam == VK_TAB || message.wParam == VK_F6)
        SendMessage(document, WM_SYSCOMMAND, GetKeyState().shift ? SC_PREVWINDOW : SC_NEXTWINDOW);
    else if (message.wParam == VK_F4)
        SendMessage(document, WM_SYSCOMMAND, SC_CLOSE);
    else
        return false;
    return true;
}
