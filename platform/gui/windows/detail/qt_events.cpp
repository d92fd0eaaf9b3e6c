// The filter on all of Qt's events. It takes input where it reaches a top-level window, before Qt has moved
// the focus or tried a shortcut, and notes what the user and the window manager do to windows.

#include "platform/gui/internal/display.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/input.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_object.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <deque>
#include <xcb/xcb.h>

namespace kn::gui {
namespace {

bool replaying = false;

// A letter that the input method composes from a dead key is handed over while Qt still reads the X events,
// whereas the keys read with it wait in Qt's queue until the whole batch has been read. A program that was
// busy reads many keys in one batch, and the letter would overtake the keys typed before it. So each key is
// noted as it is read, a composed letter stays with the key that made it, and takes its turn once the keys
// before it have reached the window.
class KeysInOrder : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_key_press_event_t*>(message);
        const uint8_t kind = event->response_type & kEventKind;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // A key that the input method keeps, or that reaches no window, is forgotten once a later key reaches
        // one or a later letter has taken its turn. However many keys wait, none is forgotten before: it may
        // hold a letter.
        read_.push_back({++serial_, event->time, event->detail, kind == XCB_KEY_PRESS});
        return false;
    }

    // A letter composed while a key is read; without keys waiting, it takes its turn at once.
    void Compose(const KeyInput& letter)
    {
        if (read_.empty()) {
            QueueInput(letter);
            return;
        }
        read_.back().composed.push_back(letter);
        // Once the batch has been handed on, nothing read before the letter waits any more.
        QMetaObject::invokeMethod(
            qApp, [this, through = read_.back().serial] { ReachedThrough(through); }, Qt::QueuedConnection);
    }

    // A key that reaches a window: what was composed from the keys read before it goes first.
    void Reach(const QKeyEvent& event)
    {
        const auto same = std::ranges::find_if(read_, [&](const Read& key) {
            return key.time == event.timestamp() && key.code == event.nativeScanCode() &&
                   key.press == (event.type() == QEvent::KeyPress);
        });
        if (same != read_.end())
            ReachedThrough(same->serial);
    }

private:
    // Without the high bit, which marks an event that another client sent.
    static constexpr uint8_t kEventKind = 0x7F;

    struct Read {
        uint64_t serial;
        xcb_timestamp_t time;
        xcb_keycode_t code;
        bool press;
        std::vector<KeyInput> composed;
    };

    void ReachedThrough(uint64_t serial)
    {
        while (!read_.empty() && read_.front().serial <= serial) {
            for (const KeyInput& letter : read_.front().composed)
                QueueInput(letter);
            read_.pop_front();
        }
    }

    std::deque<Read> read_;
    uint64_t serial_ = 0;
};

QWidget* WidgetOf(const QObject* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

class EventFilter : public QObject {
public:
    // Also Qt's native filter, to hear each key as Qt reads it.
    KeysInOrder keys_;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver == qApp && event->type() == QEvent::ApplicationPaletteChange)
            for (const HWND window : GetChildWindows(nullptr))
                PostMessage(window, WM_SYSCOLORCHANGE);
        // Also a key for one of Qt's own dialogs has been read, and is not waited for any more.
        if (receiver->isWindowType() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            keys_.Reach(*static_cast<QKeyEvent*>(event));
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
        case QEvent::Expose:
        case QEvent::Hide: NoteExposure(static_cast<QWindow*>(window), event->type()); return false;
        default: return false;
        }
    }

    static void NoteExposure(const QWindow* qtWindow, QEvent::Type type)
    {
        if (type == QEvent::Expose && !qtWindow->isExposed())
            return;
        if (const WindowPtr window = WindowWithOuter(WidgetOf(qtWindow)))
            window->putOnScreen = type == QEvent::Expose;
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
        ConfirmActivation(window->handle);
        QueueInput([handle = window->handle] {
            const WindowPtr window = FindWindow(handle);
            MirrorFocusSoon();
            if (!window || handle == GetActiveWindow() || !window->outer->isActiveWindow())
                return;
            // Without a display no user can have done it, nor while the window manager has still to catch up
            // with the program.
            if (HasDisplay() && ActivationIsConfirmed() && window->TakesInput() && IsWindowVisible(handle))
                SetActiveWindow(handle);
            else
                MirrorActiveWindowSoon();
        });
    }

    bool FilterWidgetEvent(QObject* widget, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::ContextMenu: return true;
        case QEvent::InputMethod:
            // A letter that the code page lacks goes on as such, for the window to refuse it in its turn.
            for (const char32_t letter : static_cast<QInputMethodEvent*>(event)->commitString().toUcs4()) {
                if (const auto character = FromQStringExactly(QString::fromUcs4(&letter, 1)))
                    keys_.Compose(KeyOfCharacter(character->front()));
                else
                    keys_.Compose(KeyInput{.lacking = letter});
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
    qApp->installNativeEventFilter(&filter->keys_);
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
