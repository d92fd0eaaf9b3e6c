// The table of windows, and their beginning and end.

#include "platform/gui/windows/detail/window_object.h"

#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_kinds.h"
#include "platform/sys/text.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <list>
#include <mutex>
#include <unordered_map>

namespace kn::gui {
namespace {

// Not a kn::HandleTable, which lies above the platform: a handle is never given out twice, so that a
// stale one finds no window.
struct WindowTable {
    // Only the windows' thread changes the table, so that thread reads it without the lock.
    std::mutex changing;
    std::unordered_map<HWND, WindowPtr> byHandle;
    // Finds the window for a widget that Qt names in an event; only outer widgets are entered, not
    // clients or bars.
    std::unordered_map<const QObject*, HWND> byOuter;
    std::vector<HWND> topLevel;
    // A list, so that the pointers FindClass gives out survive the registration of other classes.
    std::list<WNDCLASS> classes;
    // QPointer turns null when Qt deletes a widget along with its parent, which keeps
    // DeleteDeadWidgets from deleting it twice.
    std::vector<QPointer<QWidget>> deadWidgets;
    uintptr_t lastHandle = 0x10000;
};

// Never destroyed: widgets must not be touched while the process ends.
WindowTable& Table()
{
    static auto& table = *new WindowTable;
    return table;
}

std::vector<HWND>& SiblingsOf(const Window& window)
{
    return window.IsTopLevel() ? Table().topLevel : window.parent->children;
}

// Unlike FindWindow this takes the lock, so it can be asked from outside the windows' thread. An
// unknown handle counts as restored, so IsIconic and IsZoomed both answer false for it.
WPARAM SizeStateOf(HWND handle)
{
    const std::scoped_lock lock(Table().changing);
    const auto found = Table().byHandle.find(handle);
    return found == Table().byHandle.end() ? SIZE_RESTORED : found->second->sizeState.load();
}

void Enter(const WindowPtr& window)
{
    const std::scoped_lock lock(Table().changing);
    Table().byHandle.emplace(window->handle, window);
    Table().byOuter.emplace(window->outer, window->handle);
    SiblingsOf(*window).push_back(window->handle);
}

// The caller must hold its own WindowPtr, since erasing the table's entry may drop the last other
// one while the window is still being read.
void Remove(const Window& window)
{
    const std::scoped_lock lock(Table().changing);
    std::erase(SiblingsOf(window), window.handle);
    Table().byOuter.erase(window.outer);
    Table().byHandle.erase(window.handle);
}

class AdoptedWidget : public Window {
public:
    AdoptedWidget(QWidget* widget, const CREATESTRUCT& create) : Window(create) { outer = client = widget; }
};

} // namespace

// WS_VISIBLE is left out of the style because a new window starts hidden; InstallWindow shows it
// at the end if the caller's style asks for that. The procedure is copied from the class here, so
// registering the class anew later doesn't change existing windows.
Window::Window(const CREATESTRUCT& create)
    : handle(reinterpret_cast<HWND>(++Table().lastHandle)), className(create.className),
      parent(FindWindow(create.parent)), exStyle(create.exStyle), style(create.style & ~WS_VISIBLE),
      id(create.id), data(create.data), text(create.text)
{
    StartWindowing();
    if (const WNDCLASS* windowClass = FindClass(className))
        procedure = windowClass->procedure;
}

Window::~Window()
{
    // The widget is only noted, not deleted, because the last reference may go while Qt is still
    // working with it. This holds for adopted widgets too.
    Table().deadWidgets.emplace_back(outer);
}

QWidget* Window::ParentWidget() const
{
    if (!parent)
        return nullptr;
    // A top-level window belongs to its parent's whole top-level window, a child to the client
    // area of its parent.
    return IsTopLevel() ? parent->TopLevel().outer : parent->client;
}

void Window::ShowText()
{
    outer->setWindowTitle(ToQString(text));
}

// Tells the procedure only what differs from the last report. Each new value is stored before its
// message is sent, so a handler that leads back here doesn't get the same news again. The caller
// must hold a WindowPtr, as a handler may destroy the window.
void Window::ReportGeometry()
{
    const Qt::WindowStates states = outer->windowState();
    const WPARAM state = states & Qt::WindowMinimized   ? SIZE_MINIMIZED
                         : states & Qt::WindowMaximized ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
    const bool stateChanged = sizeState.exchange(state) != state;
    // Kept only while restored, so minimizing or maximizing doesn't overwrite the normal place.
    if (state == SIZE_RESTORED)
        normalPlace = GetWindowPlace(handle);

    // A minimized window reports a size of 0 by 0 and no move: going from 300 by 200 to minimized
    // sends just WM_SIZE with SIZE_MINIMIZED.
    const SIZE size = state == SIZE_MINIMIZED ? SIZE{} : GetClientRect(handle).Size();
    const POINT onScreen = ClientToScreen(handle, {});
    const POINT corner = IsTopLevel() ? onScreen : ScreenToClient(parent->handle, onScreen);
    if (state != SIZE_MINIMIZED && std::exchange(reportedCorner_, corner) != corner)
        SendMessage(handle, WM_MOVE, 0, PackPoint(corner));
    if (std::exchange(reportedSize_, size) != size || stateChanged)
        SendMessage(handle, WM_SIZE, state, PackPoint({size.cx, size.cy}));
}

WindowPtr FindWindow(HWND handle)
{
    const auto found = Table().byHandle.find(handle);
    return found == Table().byHandle.end() ? nullptr : found->second;
}

WindowPtr WindowWithOuter(const QObject* widget)
{
    const auto found = Table().byOuter.find(widget);
    return found == Table().byOuter.end() ? nullptr : FindWindow(found->second);
}

WindowPtr WindowAround(const QWidget* widget)
{
    // Climbs from an inner part to the nearest widget that is some window's outer one, and stops
    // at a Qt window so as not to pass from a dialog to its owner.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (WindowPtr window = WindowWithOuter(widget))
            return window;
    return nullptr;
}

const WNDCLASS* FindClass(std::string_view name)
{
    // The pointer found is good until a class of the same name, in any case of letters, is
    // registered again.
    const auto found =
        std::ranges::find_if(Table().classes, [&](const WNDCLASS& c) { return EqualNoCase(c.name, name); });
    return found == Table().classes.end() ? nullptr : &*found;
}

HWND InstallWindow(const WindowPtr& window, const CREATESTRUCT& create,
                   const std::function<void()>& makeChildren)
{
    const HWND handle = window->handle;
    Enter(window);
    // Explicitly, or Qt would show it with its parent.
    window->outer->hide();
    window->ShowText();
    window->ShowEnabled();
    if (window->IsBackdrop())
        window->outer->lower();
    // An empty rectangle leaves a top-level window or a document where it is; any other child is
    // placed even then.
    if (!create.rect.IsEmpty() || !(window->IsTopLevel() || window->IsDocument()))
        PlaceWidgets(*window, create.rect);
    // Before WM_CREATE, so that the procedure already finds the children.
    if (makeChildren)
        makeChildren();

    if (SendMessage(handle, WM_CREATE) == -1)
        DestroyWindow(handle);
    if (window->IsAlive())
        window->ReportGeometry();
    if (create.style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    // The procedure may have destroyed the window during any message above, so its survival is
    // checked once more.
    return window->IsAlive() ? handle : nullptr;
}

HWND AdoptWidget(QWidget* widget, const CREATESTRUCT& create)
{
    const auto window = std::make_shared<AdoptedWidget>(widget, create);
    // Restores WS_VISIBLE, which the constructor removed. No WM_CREATE is sent for an adopted
    // widget.
    window->style = create.style;
    Enter(window);
    widget->setVisible(create.style & WS_VISIBLE);
    return window->handle;
}

void DeleteDeadWidgets()
{
    // The list is emptied first, so that widgets noted during the deletions go into a fresh list
    // and don't disturb this loop.
    for (const QPointer<QWidget>& widget : std::exchange(Table().deadWidgets, {}))
        delete widget.data();
}

void DeliverPendingResize(QWidget* widget)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        // Qt holds back the resize event of a hidden widget until it is shown. Clearing the mark
        // keeps it from being sent a second time.
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
    }
    // Children come after their parent, whose resize handler may just have changed their sizes.
    for (QWidget* part : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!part->isWindow())
            DeliverPendingResize(part);
}

// Qt's own mapping asks the display, which lags behind.
QPoint ToScreen(const QWidget* widget, QPoint point)
{
    // A point (5, 5) in a widget at (10, 20) of a window at (100, 50) gives (115, 75).
    return widget->mapTo(widget->window(), point) + widget->window()->geometry().topLeft();
}

} // namespace kn::gui

using namespace kn::gui;

void RegisterClass(const WNDCLASS& windowClass)
{
    Table().classes.remove_if([&](const WNDCLASS& c) { return kn::EqualNoCase(c.name, windowClass.name); });
    Table().classes.push_back(windowClass);
}

HWND CreateWindow(const CREATESTRUCT& create)
{
    StartWindowing();
    const WindowPtr parent = FindWindow(create.parent);
    // A dying parent takes no new windows, or they could escape the destruction of its children.
    if (parent ? parent->dying : (create.style & WS_CHILD) != 0)
        return nullptr;

    // The first maker that answers wins, so a registered class goes ahead of the built-in controls
    // after MakePane.
    for (const auto make : {MakeDocument, MakePane, MakeButton, MakeEdit, MakeListBox, MakeComboBox,
                            MakeTabControl, MakeListView, MakeIndicator})
        if (const WindowPtr window = make(create))
            return InstallWindow(window, create);
    return nullptr;
}

void DestroyWindow(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    // Marks the window at once, so that a nested call from one of the handlers below returns here.
    if (!window || std::exchange(window->dying, true))
        return;

    // Owned top-level windows go first. GetChildWindows returns a copy, so the table may change
    // during the loop.
    for (const HWND other : GetChildWindows(nullptr))
        if (GetParent(other) == handle)
            DestroyWindow(other);
    window->outer->hide();
    ReleaseInputRoles(*window);
    // The children still exist during WM_DESTROY and are gone by WM_NCDESTROY. The window itself
    // stays in the table until Remove, so its handle works in both.
    SendMessage(handle, WM_DESTROY);
    for (const HWND child : GetChildWindows(handle))
        DestroyWindow(child);
    SendMessage(handle, WM_NCDESTROY);
    KillTimersOf(handle);
    Remove(*window);
}

bool IsWindow(HWND handle)
{
    return Table().byHandle.contains(handle);
}

std::vector<HWND> GetChildWindows(HWND parent)
{
    if (!parent)
        return Table().topLevel;
    const WindowPtr window = FindWindow(parent);
    return window ? window->children : std::vector<HWND>();
}

bool IsIconic(HWND handle)
{
    return SizeStateOf(handle) == SIZE_MINIMIZED;
}

bool IsZoomed(HWND handle)
{
    return SizeStateOf(handle) == SIZE_MAXIMIZED;
}
