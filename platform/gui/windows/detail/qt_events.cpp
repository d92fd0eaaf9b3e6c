// The filter on all of Qt's events. It takes input where it reaches a top-level window, before Qt has moved
// the focus or tried a shortcut, and notes what the user and the window manager do to windows.

#include "platform/gui/internal/display.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/input.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_object.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace kn::gui {
namespace {

bool replaying = false;

QWidget* WidgetOf(const QObject* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

class EventFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver == qApp && event->type() == QEvent::ApplicationPaletteChange)
            for (const HWND window : GetChildWindows(nullptr))
                PostMessage(window, WM_SYSCOLORCHANGE);
        // One of Qt's own dialogs runs its own loop.
        if (QApplication::activeModalWidget())
            return false;
        if (receiver->isWindowType())
            return FilterWindowEvent(receiver, event);
        return receiver->isWidgetType() && FilterWidgetEvent(receiver, event);
    }

private:
    bool FilterWindowEvent(QObject* window, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: event->accept(); return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (const std::optional<KeyInput> key = ToKeyInput(*static_cast<QKeyEvent*>(event)))
                QueueInput(*key);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: return FilterMouse(window, *static_cast<QSinglePointEvent*>(event));
        case QEvent::FocusIn: NoteActivation(window); return false;
        default: return false;
        }
    }

    bool FilterMouse(QObject* qtWindow, const QSinglePointEvent& event)
    {
        if (replaying || QApplication::activePopupWidget() || QWidget::mouseGrabber())
            return false;
        QWidget* topLevel = WidgetOf(qtWindow);
        const WindowPtr window = WindowAround(topLevel);
        if (!window)
            return false;

        MouseInput input{.type = event.type(),
                         .button = event.button(),
                         .held = event.buttons(),
                         .state = ToKeyState(event.modifiers()),
                         .topLevel = topLevel,
                         .onScreen = ToScreen(topLevel, event.position().toPoint())};
        if (input.type == QEvent::Wheel)
            input.wheelNotches = CountNotches(static_cast<const QWheelEvent&>(event));
        if (MeansSomething(input, event))
            QueueInput(input);
        // Qt may follow a free pointer, to light up what is under it and to shape the cursor.
        return input.type != QEvent::MouseMove || input.held != Qt::NoButton || !window->TakesInput();
    }

    static bool MeansSomething(const MouseInput& input, const QSinglePointEvent& event)
    {
        if (input.type == QEvent::Wheel)
            return input.wheelNotches != 0;
        // The second press of a double click comes twice.
        if (input.type == QEvent::MouseButtonPress &&
            static_cast<const QMouseEvent&>(event).flags() & Qt::MouseEventCreatedDoubleClick)
            return false;
        return input.button <= Qt::MiddleButton;
    }

    int CountNotches(const QWheelEvent& event)
    {
        wheelAngle_ -= event.angleDelta().y();
        const int notches = wheelAngle_ / QWheelEvent::DefaultDeltasPerStep;
        wheelAngle_ %= QWheelEvent::DefaultDeltasPerStep;
        return notches;
    }

    static void NoteActivation(QObject* qtWindow)
    {
        const WindowPtr window = WindowWithOuter(WidgetOf(qtWindow));
        if (!window || !window->IsTopLevel())
            return;
        QueueInput([handle = window->handle] {
            const WindowPtr window = FindWindow(handle);
            MirrorFocusSoon();
            if (!window || handle == GetActiveWindow() || !window->outer->isActiveWindow())
                return;
            // Without a display no user can have done it.
            if (HasDisplay() && window->TakesInput() && IsWindowVisible(handle))
                SetActiveWindow(handle);
            else
                MirrorActiveWindowSoon();
        });
    }

    static bool FilterWidgetEvent(QObject* widget, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::ContextMenu: return true;
        case QEvent::InputMethod:
            for (const QChar letter : static_cast<QInputMethodEvent*>(event)->commitString()) {
                if (const auto character = FromQStringExactly(QString(letter)))
                    QueueInput(KeyOfCharacter(character->front()));
                else
                    MessageBeep();
            }
            return true;
        case QEvent::Close:
            if (const WindowPtr window = WindowWithOuter(widget);
                window && (window->IsTopLevel() || window->IsDocument())) {
                event->ignore();
                QueueCloseRequest(window->handle);
                return true;
            }
            return false;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange: NoteGeometry(widget); return false;
        default: return false;
        }
    }

    static void NoteGeometry(QObject* widget)
    {
        if (const WindowPtr window = WindowWithOuter(widget))
            Defer([handle = window->handle] {
                if (const WindowPtr window = FindWindow(handle))
                    window->ReportGeometry();
            });
    }

    int wheelAngle_ = 0;
};

} // namespace

void InterceptInput()
{
    auto* filter = new EventFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void ReplayToQt(const MouseInput& input)
{
    if (!input.topLevel || !input.topLevel->windowHandle())
        return;
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint local = input.onScreen - ToScreen(input.topLevel);
        QMouseEvent event(type, local, local, input.onScreen, button, held, ToModifiers(input.state));
        QCoreApplication::sendEvent(input.topLevel->windowHandle(), &event);
    };
    const InsideQt inside;
    const bool wasReplaying = std::exchange(replaying, true);
    // A document's frame learns from the last move what a press is to do.
    if (input.type == QEvent::MouseButtonPress)
        send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(input.type, input.button, input.held);
    replaying = wasReplaying;
}

} // namespace kn::gui
