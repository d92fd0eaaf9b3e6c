// Qt's drags from other programs. Qt sends no more of a drag whose entry was ignored, so every entry is
// accepted and each move and the drop are refused as the target decides.

#include "platform/gui/windows/internal/drag_drop.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_object.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <map>
#include <utility>

namespace kn::gui {
namespace {

// The longest name a target reads.
constexpr size_t kLongestName = 254;

std::string DosFileOf(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const std::string host = url.toLocalFile().toStdString();
    // A name that the code page cannot spell would name another file.
    if (ToUtf8(FromUtf8(host)) != host)
        return {};
    std::string path = DosPathOf(host);
    if (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return path.size() > kLongestName ? std::string() : path;
}

DragData Read(const QMimeData& mime)
{
    DragData data;
    if (mime.hasUrls()) {
        data.files.emplace();
        for (const QUrl& url : mime.urls())
            data.files->push_back(DosFileOf(url));
    }
    if (mime.hasText()) {
        // A text that the code page cannot hold is not offered: stored with another letter in place of one,
        // it would be wrong wherever it is shown or printed.
        const std::optional<std::string> held = FromQStringExactly(mime.text());
        if (!held)
            return data;
        const std::string& text = *held;
        std::string breaks;
        for (size_t at = 0; at < text.size(); ++at)
            if (text[at] != '\n' || at == 0 || text[at - 1] != '\r')
                breaks += text[at] == '\n' ? '\r' : text[at];
        data.text = std::move(breaks);
    }
    return data;
}

DWORD KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    return (buttons & Qt::LeftButton ? MK_LBUTTON : 0) | (buttons & Qt::RightButton ? MK_RBUTTON : 0) |
           (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) |
           (modifiers & Qt::ControlModifier ? MK_CONTROL : 0);
}

Qt::DropAction ActionOf(DWORD effect)
{
    return effect & DROPEFFECT_LINK   ? Qt::LinkAction
           : effect & DROPEFFECT_COPY ? Qt::CopyAction
                                      : Qt::IgnoreAction;
}

// A drag goes to the innermost widget under it that takes drops. The viewport of a list or an editor may
// take them for itself (a list of movable icons does), so the window's filter watches those viewports too,
// and a drag is the target's wherever inside the window it lands.
class DropFilter : public QObject {
public:
    DropFilter(HWND window, IDropTarget* target, QWidget* widget)
        : QObject(widget), window_(window), target_(target)
    {
        Watch(widget);
        for (auto* area : widget->findChildren<QAbstractScrollArea*>())
            Watch(area->viewport());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            Watch(area->viewport());
        widget->setAcceptDrops(true);
    }
    ~DropFilter() override
    {
        for (const QPointer<QWidget>& watched : watched_)
            if (watched)
                watched->removeEventFilter(this);
        if (auto* widget = static_cast<QWidget*>(parent()))
            widget->setAcceptDrops(false);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        surface_ = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            const InsideQt inside;
            data_ = Read(*enter->mimeData());
            // A window that takes no input, as one under a modal dialog, refuses the whole drag as it refuses
            // a click: the dialog may hold what the drop would change.
            entered_ = TakesInput();
            Answer(*enter,
                   entered_ ? target_->DragEnter(data_, Keys(*enter), Point(*enter)) : DROPEFFECT_NONE);
            // Refused or not, the entry is taken, so that the moves come.
            enter->accept();
            return true;
        }
        case QEvent::DragMove: {
            auto* move = static_cast<QDragMoveEvent*>(event);
            const InsideQt inside;
            Answer(*move,
                   entered_ && TakesInput() ? target_->DragOver(Keys(*move), Point(*move)) : DROPEFFECT_NONE);
            return true;
        }
        case QEvent::DragLeave: {
            const InsideQt inside;
            Leave();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const InsideQt inside;
            // A drop refused where it lands ends the drag at the target as a drag taken away does, so that
            // the target lets go what it took at the entry.
            if (entered_ && last_ && TakesInput()) {
                entered_ = false;
                Answer(*drop, target_->Drop(data_, Keys(*drop), Point(*drop)));
            } else {
                Answer(*drop, DROPEFFECT_NONE);
                Leave();
            }
            // A text refused for its letters is refused aloud, as when it is typed or pasted.
            if (last_ == DROPEFFECT_NONE && drop->mimeData()->hasText() && !data_.text)
                MessageBeep();
            return true;
        }
        default: return false;
        }
    }

    DWORD Last() const { return last_; }

private:
    static DWORD Keys(const QDropEvent& event) { return KeysOf(event.buttons(), event.modifiers()); }
    POINT Point(const QDropEvent& event) const
    {
        return FromQPoint(surface_->mapToGlobal(event.position().toPoint()));
    }

    bool TakesInput() const
    {
        const WindowPtr window = FindWindow(window_);
        return window && window->TakesInput();
    }

    void Leave()
    {
        if (std::exchange(entered_, false))
            target_->DragLeave();
    }

    void Watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        watched_.emplace_back(widget);
    }

    void Answer(QDropEvent& event, DWORD effect)
    {
        last_ = effect;
        if (effect == DROPEFFECT_NONE) {
            event.setDropAction(Qt::IgnoreAction);
            event.ignore();
        } else {
            event.setDropAction(ActionOf(effect));
            event.accept();
        }
    }

    HWND window_;
    IDropTarget* target_;
    std::vector<QPointer<QWidget>> watched_;
    QWidget* surface_ = nullptr;
    DragData data_;
    DWORD last_ = DROPEFFECT_NONE;
    bool entered_ = false; // the target has had this drag's entry, and no leave or drop since
};

std::map<HWND, DropFilter*>& Registered()
{
    static auto& registered = *new std::map<HWND, DropFilter*>;
    return registered;
}

} // namespace

std::vector<DWORD> DragAcross(HWND handle, const HostDrag& drag, const std::vector<POINT>& points, bool drop)
{
    const WindowPtr window = FindWindow(handle);
    const auto found = Registered().find(handle);
    if (!window || found == Registered().end() || points.empty())
        return {};
    // Where a drag from another program would arrive at the first point.
    QWidget* widget = window->outer->childAt(ToQPoint(points.front()));
    while (widget && widget != window->outer && !widget->acceptDrops())
        widget = widget->parentWidget();
    if (!widget)
        widget = window->outer;
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& file : drag.hostFiles)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
    if (!urls.empty())
        mime.setUrls(urls);
    if (drag.text)
        mime.setText(QString::fromStdString(*drag.text));
    const auto at = [&](POINT point) { return QPointF(widget->mapFrom(window->outer, ToQPoint(point))); };
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
    std::vector<DWORD> effects;
    QDragEnterEvent enter(at(points.front()).toPoint(), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    for (size_t point = 1; point < points.size(); ++point) {
        QDragMoveEvent move(at(points[point]).toPoint(), offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        effects.push_back(found->second->Last());
    }
    if (drop) {
        QDropEvent dropped(at(points.back()), offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &dropped);
        effects.push_back(found->second->Last());
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(widget, &leave);
    }
    return effects;
}

} // namespace kn::gui

using namespace kn::gui;

bool RegisterDragDrop(HWND handle, IDropTarget* target)
{
    const WindowPtr window = FindWindow(handle);
    if (!window || !target || Registered().contains(handle))
        return false;
    Registered()[handle] = new DropFilter(handle, target, window->outer);
    return true;
}

void RevokeDragDrop(HWND handle)
{
    const auto found = Registered().find(handle);
    if (found == Registered().end())
        return;
    if (FindWindow(handle))
        delete found->second;
    Registered().erase(found);
}
