// What stands behind a window handle: the layer's state, and the Qt widgets that mirror it.
//
// A procedure may destroy its window at any moment. The handle then dies at once, but the object and its
// widgets last as long as anyone holds the pointer, so code that sent a message only has to ask IsAlive.
#pragma once

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/windows.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

namespace kn::gui {

class Window {
public:
    explicit Window(const CREATESTRUCT& create);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    bool IsAlive() const { return IsWindow(handle); }
    bool IsTopLevel() const { return !(style & WS_CHILD); }
    // Null for a top-level window, though that may have an owner.
    Window* Container() const { return IsTopLevel() ? nullptr : parent.get(); }
    Window& TopLevel() { return IsTopLevel() ? *this : parent->TopLevel(); }
    bool Holds(HWND other) const { return other == handle || IsChild(handle, other); }
    bool TakesInput() const { return !(style & WS_DISABLED) && (IsTopLevel() || parent->TakesInput()); }
    QWidget* ParentWidget() const;

    // Brings the widgets in line with the outer size, then sends WM_MOVE and WM_SIZE for what is new.
    void ReportGeometry();

    // DefWindowProc.
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    virtual std::string Text() const { return text; }
    virtual void ShowText();
    virtual void ShowEnabled() {}
    // Places the inner widgets now: Qt would wait until they are shown.
    virtual void Arrange() {}
    // False for the parts that Qt works by itself, such as scroll bars and title bars.
    virtual bool IsClientArea(const QWidget*) const { return false; }
    virtual QWidget* FocusWidget() const { return client; }
    virtual void CaptureLost() {}
    virtual void SetCaretWidth(int) {}
    virtual void SetFont(const QFont& font) { outer->setFont(font); }
    // Lies below its siblings, whatever their order.
    virtual bool IsBackdrop() const { return false; }

    // Documents are activated among their siblings.
    virtual bool IsDocument() const { return false; }
    virtual void ActivateDocument() {}
    // It has been hidden, or is being destroyed.
    virtual void Withdraw() {}
    // Undoes what Qt has activated on its own.
    virtual void MirrorActivation() {}

    const HWND handle;
    const std::string className;
    const std::shared_ptr<Window> parent;
    const DWORD exStyle;
    DWORD style;
    int id;
    intptr_t data;
    std::string text;
    WNDPROC procedure = DefWindowProc;
    DWORD helpContext = 0;
    std::vector<HWND> children;
    HWND lastFocus = nullptr;
    bool dying = false;
    // The window manager has put it on the screen since the program last showed it.
    bool putOnScreen = false;
    std::atomic<WPARAM> sizeState = SIZE_RESTORED;
    RECT normalPlace;
    SIZE minimumClient;

    // Made by the constructor of the kind. Children lie in the client widget, which may be the outer one.
    QWidget* outer = nullptr;
    QWidget* client = nullptr;

private:
    POINT reportedCorner_;
    SIZE reportedSize_;
};

using WindowPtr = std::shared_ptr<Window>;

// Null for a stale handle, or a window of another kind.
WindowPtr FindWindow(HWND handle);
template <typename Kind>
std::shared_ptr<Kind> FindWindowOf(HWND handle)
{
    return std::dynamic_pointer_cast<Kind>(FindWindow(handle));
}
// The window that the widget is a part of.
WindowPtr WindowAround(const QWidget* widget);
// The window whose outer widget it is.
WindowPtr WindowWithOuter(const QObject* widget);

// Brings a new object's handle to life: places the window, lets it make its own children, sends WM_CREATE
// and shows it. Null when refused.
HWND InstallWindow(const WindowPtr& window, const CREATESTRUCT& create,
                   const std::function<void()>& makeChildren = {});
const WNDCLASS* FindClass(std::string_view name);

// Makes a window of a widget that Qt lays out and works, such as a tool bar or a status bar. The widget
// already lies in its parent's, is shown or hidden as the style says, and from now on belongs to the window,
// which can have children, timers and a procedure.
HWND AdoptWidget(QWidget* widget, const CREATESTRUCT& create);

// Deletes the widgets of dead windows. Only for when no Qt call is on the stack.
void DeleteDeadWidgets();

// Hands a hidden widget and its parts the resize events that Qt holds back.
void DeliverPendingResize(QWidget* widget);
QPoint ToScreen(const QWidget* widget, QPoint point = {});

} // namespace kn::gui
