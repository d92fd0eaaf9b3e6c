/*
 * Presents a Qt tool bar through button indexes and command ids. buttons_ and the bar's actions
 * run in parallel, and ShowButton rebuilds the action at one index whenever its button or image
 * changes. Clicks and hovering are posted to the frame as WM_COMMAND and WM_MENUSELECT, and idle
 * updates bring the enabled state back from it. The frame's own part saves and restores where its
 * bars are docked.
 */
#include "platform/gui/classes.h"

#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows/detail/frame_window.h"
#include "platform/gui/windows/detail/pump.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace kn::gui;

namespace {

constexpr char kBarStateKey[] = "Docking";

class Bar : public QToolBar {
public:
    explicit Bar(HWND frame) : frame(frame) {}

    const HWND frame;

private:
    // Of its buttons.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Hovering announces a command to the frame; leaving the button posts 0 to withdraw it.
        // The event itself goes on to the button.
        if (event->type() == QEvent::Leave)
            PostMessage(frame, WM_MENUSELECT, 0);
        return false;
    }
};

Bar* BarOf(HWND handle)
{
    const WindowPtr window = FindWindow(handle);
    // Null also for a window that is not a tool bar, which lets LoadBarState try each child of the
    // frame.
    return window ? dynamic_cast<Bar*>(window->outer) : nullptr;
}

QAction* ActionAt(HWND handle, int index)
{
    // value gives null for an index outside the list, so callers use this both as a bounds check
    // and as the end of a loop.
    return BarOf(handle) ? BarOf(handle)->actions().value(index) : nullptr;
}

QAction* MakeSeparator(Bar* bar, const CToolBar::Button& button, LONG height)
{
    // Without an id it is a plain line. With one it reserves room for the control of that id, and
    // the image field holds the width: an image of 120 leaves 120 pixels.
    if (button.id == 0) {
        auto* const line = new QAction(bar);
        line->setSeparator(true);
        return line;
    }
    auto* const room = new QWidgetAction(bar);
    room->setDefaultWidget(new QWidget);
    room->defaultWidget()->setFixedSize(button.image, height);
    room->defaultWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    return room;
}

QAction* MakeButton(Bar* bar, UINT id, const CToolBar::Image& image)
{
    auto* const action = new QAction(bar);
    // The bitmap is a strip of square images side by side; left is where this one starts. Without
    // a bitmap the action has no icon.
    if (image.bitmap)
        action->setIcon(
            ToQPixmap(image.bitmap).copy(image.left, 0, CToolBar::kImageSize, CToolBar::kImageSize));
    // Qt takes a single & as the mark of a mnemonic, so "Cut & Paste" has to become "Cut &&
    // Paste".
    action->setIconText(ToQtLines(image.caption).replace('&', "&&"));
    // Posted and not sent, so the command runs after the signal has returned, and its handler may
    // replace this very action.
    QObject::connect(action, &QAction::triggered, [=] { PostMessage(bar->frame, WM_COMMAND, id); });
    QObject::connect(action, &QAction::hovered, [=] {
        PostMessage(bar->frame, WM_MENUSELECT, id);
        // Asked for again on each hover, so the tip can follow the state of the program.
        if (const auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(bar->frame)))
            action->setToolTip(ToQString(frame->GetToolTipText(id)));
    });
    return action;
}

} // namespace

bool CToolBar::Create(CMDIFrameWnd& frame, int id, SIZE buttonSize)
{
    const auto window = FindWindowOf<FrameWindow>(frame.m_hWnd);
    if (!window || m_hWnd)
        return false;
    buttonSize_ = buttonSize;
    auto* const bar = new Bar(frame.m_hWnd);
    // Qt saves and restores bars by object name. The id therefore has to be unique within the
    // frame and the same from run to run.
    bar->setObjectName(QString::number(id));
    bar->setFloatable(false);
    bar->setIconSize({kImageSize, kImageSize});
    window->MainWindow().addToolBar(bar);
    Attach(AdoptWidget(bar, {.className = "toolbar", .style = WS_CHILD, .parent = frame.m_hWnd, .id = id}));
    return true;
}

DWORD CToolBar::GetBarStyle() const
{
    const auto frame = FindWindowOf<FrameWindow>(GetParent(m_hWnd));
    // Without a frame window the answer is the top, as for a bar that is in no dock area.
    switch (frame ? frame->MainWindow().toolBarArea(BarOf(m_hWnd)) : Qt::TopToolBarArea) {
    case Qt::LeftToolBarArea: return CBRS_ALIGN_LEFT;
    case Qt::RightToolBarArea: return CBRS_ALIGN_RIGHT;
    case Qt::BottomToolBarArea: return CBRS_ALIGN_BOTTOM;
    default: return CBRS_ALIGN_TOP;
    }
}

void CToolBar::SetButtons(int count)
{
    Bar* const bar = BarOf(m_hWnd);
    if (!bar)
        return;
    // Deleting an action removes it from the bar. The bar must be empty before the loop, so that
    // ShowButton finds nothing at the index and appends; for that reason it also runs upward from
    // 0.
    qDeleteAll(bar->actions());
    buttons_.assign(count, {});
    for (int index = 0; index < count; ++index)
        ShowButton(index);
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    const Button button{id, style, image};
    // ActionAt guards the access to buttons_. The exchange stores the new button and compares the
    // one it replaced, so setting the same values again rebuilds nothing.
    if (ActionAt(m_hWnd, index) && std::exchange(buttons_[index], button) != button)
        ShowButton(index);
}

void CToolBar::SetImages(std::vector<Image> images)
{
    images_ = std::move(images);
    // Separators are passed over, since their image field is a width and not an index.
    for (int index = 0; ActionAt(m_hWnd, index); ++index)
        if (buttons_[index].style == TBBS_BUTTON)
            ShowButton(index);
}

void CToolBar::ShowButton(int index)
{
    // Callers make sure that the bar exists and that index lies within buttons_.
    Bar* const bar = BarOf(m_hWnd);
    const Button& button = buttons_[index];
    // An index outside the images gives an empty one: no icon and no caption.
    const Image image =
        button.image >= 0 && button.image < std::ssize(images_) ? images_[button.image] : Image{};
    QAction* const action = button.style == TBBS_SEPARATOR ? MakeSeparator(bar, button, buttonSize_.cy)
                                                           : MakeButton(bar, button.id, image);
    QAction* const old = ActionAt(m_hWnd, index);
    // The new action goes in front of the old one before that is deleted, which keeps the index; a
    // null old one means append. The new action starts enabled, until the next idle update says
    // otherwise.
    bar->insertAction(old, action);
    delete old;

    QWidget* const widget = bar->widgetForAction(action);
    // Puts the button or the reserved room beneath its sibling widgets, so that a control placed
    // there is not covered.
    widget->lower();
    if (auto* const tool = qobject_cast<QToolButton*>(widget)) {
        // Needed for the Leave events that Bar watches; a rebuilt button has a new widget, so the
        // filter is installed afresh.
        tool->installEventFilter(bar);
        tool->setMinimumSize(buttonSize_.cx, buttonSize_.cy);
        tool->setToolButtonStyle(image.caption.empty() ? Qt::ToolButtonIconOnly
                                                       : Qt::ToolButtonTextUnderIcon);
    }
}

int CToolBar::CommandToIndex(UINT id) const
{
    // With duplicates the first one counts.
    const auto found = std::ranges::find(buttons_, id, &Button::id);
    return found == buttons_.end() ? -1 : static_cast<int>(found - buttons_.begin());
}

bool CToolBar::IsButtonEnabled(int index) const
{
    return ActionAt(m_hWnd, index) && ActionAt(m_hWnd, index)->isEnabled();
}

RECT CToolBar::GetItemRect(int index) const
{
    QAction* const action = ActionAt(m_hWnd, index);
    if (!action)
        return {};
    // Layout changes may still be pending in Qt. Both the frame and the bar are laid out now, or
    // the rectangle could be out of date.
    FindWindow(GetParent(m_hWnd))->Arrange();
    BarOf(m_hWnd)->layout()->activate();
    return FromQRect(BarOf(m_hWnd)->actionGeometry(action));
}

void CToolBar::OnIdleUpdateCmdUI()
{
    CWnd* const frame = FromHandle(GetParent(m_hWnd));
    for (int index = 0; frame && ActionAt(m_hWnd, index); ++index) {
        const UINT id = buttons_[index].id;
        if (id == 0)
            continue;
        // Separators with an id take part too: the control of that id, if there is one, is enabled
        // or disabled along with its place.
        const bool enabled = frame->IsCommandEnabled(id, IsButtonEnabled(index));
        ActionAt(m_hWnd, index)->setEnabled(enabled);
        EnableWindow(GetDlgItem(static_cast<int>(id)), enabled);
    }
}

void CMDIFrameWnd::SaveBarState(const CString& section) const
{
    if (const auto frame = FindWindowOf<FrameWindow>(m_hWnd))
        AfxGetApp()->WriteProfileString(section, kBarStateKey,
                                        frame->MainWindow().saveState().toHex().toStdString());
}

void CMDIFrameWnd::LoadBarState(const CString& section)
{
    const auto frame = FindWindowOf<FrameWindow>(m_hWnd);
    const CString state = AfxGetApp()->GetProfileString(section, kBarStateKey);
    // With nothing saved, the bars stay where they were created.
    if (!frame || state.IsEmpty())
        return;
    QMainWindow& window = frame->MainWindow();
    // Matches bars by object name, so they have to be created before this is called.
    window.restoreState(QByteArray::fromHex(state.c_str()));
    // Qt also restores which bars are shown, and that is not the user's to decide here. A bar that was held
    // off its dock when the state was saved, the program closed during a drag, goes back to the side it came
    // from: bars never float.
    for (const HWND child : GetChildWindows(m_hWnd))
        if (Bar* bar = BarOf(child)) {
            if (bar->isFloating())
                window.addToolBar(window.toolBarArea(bar), bar);
            bar->setVisible(GetWindowStyle(child) & WS_VISIBLE);
        }
}
