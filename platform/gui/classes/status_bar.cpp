/*
 * Puts the main window's Qt status bar behind a window handle and fills it with label panes.
 * Create makes pane 0 for messages, and SetIndicators replaces those after it. On idle, each
 * indicator is passed to the command updaters as their CCmdUI, so they set its text and state
 * directly. Owner-drawn panes paint by sending WM_DRAWITEM to the bar, which ends in DrawItem.
 */
#include "platform/gui/classes.h"

#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows/detail/frame_window.h"
#include "platform/gui/windows/detail/pump.h"

#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>

using namespace kn::gui;

class CStatusBar::Pane : public QLabel, public CCmdUI {
public:
    Pane(HWND bar, int index, const Indicator& indicator)
        : bar_(bar), index_(index), ownerDraw_(indicator.ownerDraw)
    {
        m_nID = indicator.id;
        setTextFormat(Qt::PlainText);
        // Pane 0 has no string of its own and starts with the idle message.
        SetText(LoadString(index == 0 ? AFX_IDS_IDLEMESSAGE : indicator.id));
        if (index == 0) {
            // A long message must not widen the frame.
            setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            return;
        }
        setAlignment(Qt::AlignCenter);
        if (indicator.width != 0) {
            setFixedWidth(indicator.width);
        } else {
            constexpr int kPadding = 4;
            setContentsMargins(kPadding, 0, kPadding, 0);
            // Measured with the first text and the margins in place. Disabling empties the label,
            // and without this minimum the pane would then shrink.
            setMinimumWidth(sizeHint().width());
        }
    }

    void Enable(BOOL enabled) override
    {
        // text_ survives while the label is empty, so enabling shows it again, including a text
        // set in the meantime.
        shown_ = enabled;
        setText(shown_ ? text_ : QString());
    }

    void SetText(std::string_view text) override
    {
        text_ = ToQString(text);
        Enable(shown_);
    }

private:
    void paintEvent(QPaintEvent* event) override
    {
        if (!ownerDraw_)
            return QLabel::paintEvent(event);
        const InsideQt inside;
        QPainter painter(this);
        // Declared after the painter it draws with, so it is destroyed first.
        PainterContext context(painter);
        const DRAWITEMSTRUCT item{AFX_IDW_STATUS_BAR, bar_, index_, 0, false, context.Handle(),
                                  FromQRect(rect())};
        // SendMessage returns after the bar has handled the message, so a local item is enough.
        SendMessage(bar_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    }

    HWND bar_;
    int index_;
    bool ownerDraw_;
    bool shown_ = true;
    QString text_;
};

bool CStatusBar::Create(CMDIFrameWnd& frame)
{
    const auto window = FindWindowOf<FrameWindow>(frame.m_hWnd);
    // Refuses a frame without a frame window, and a second call while the bar exists.
    if (!window || m_hWnd)
        return false;
    QStatusBar* const bar = window->MainWindow().statusBar();
    bar->setSizeGripEnabled(false);
    Attach(AdoptWidget(bar, {.className = "statusbar",
                             .style = WS_CHILD | WS_VISIBLE,
                             .parent = frame.m_hWnd,
                             .id = AFX_IDW_STATUS_BAR}));
    // Comes after Attach, because the pane keeps the bar's handle. The stretch of 1 below gives it
    // the room the indicators leave.
    panes_ = {new Pane(m_hWnd, 0, {})};
    bar->addWidget(panes_.front(), 1);
    return true;
}

void CStatusBar::SetIndicators(const std::vector<Indicator>& indicators)
{
    if (!m_hWnd)
        return;
    // Deleting a label also takes it out of the Qt bar. The message pane stays.
    for (; panes_.size() > 1; panes_.pop_back())
        delete panes_.back();
    auto* const bar = static_cast<QStatusBar*>(FindWindow(m_hWnd)->outer);
    for (const Indicator& indicator : indicators) {
        // The index is the count before the pane is added: with just the message pane there, the
        // first indicator gets 1.
        panes_.push_back(new Pane(m_hWnd, static_cast<int>(panes_.size()), indicator));
        bar->addPermanentWidget(panes_.back());
    }
}

CStatusBar::Pane* CStatusBar::PaneAt(int index) const
{
    // The handle is tested first because the pointers are no longer valid once the window has
    // gone. Null past the last pane also ends the loops below.
    return m_hWnd && index >= 0 && index < std::ssize(panes_) ? panes_[index] : nullptr;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (int index = 1; PaneAt(index); ++index)
        if (PaneAt(index)->m_nID == id)
            return index;
    return -1;
}

void CStatusBar::SetPaneText(int index, std::string_view text)
{
    if (Pane* pane = PaneAt(index))
        pane->SetText(text);
}

std::string CStatusBar::GetPaneText(int index) const
{
    // Read from the label and not from text_, so a disabled indicator gives an empty string.
    return PaneAt(index) ? FromQString(PaneAt(index)->text()) : "";
}

RECT CStatusBar::GetItemRect(int index) const
{
    return PaneAt(index) ? FromQRect(PaneAt(index)->geometry()) : RECT{};
}

void CStatusBar::InvalidatePane(int index)
{
    if (Pane* pane = PaneAt(index))
        pane->update();
}

void CStatusBar::OnIdleUpdateCmdUI()
{
    CWnd* const frame = FromHandle(GetParent(m_hWnd));
    // The frame is asked when the bar has no updater for the id. If neither answers, the pane
    // stays as it was.
    for (int index = 1; Pane* pane = PaneAt(index); ++index)
        if (!OnCmdMsg(pane->m_nID, pane) && frame)
            frame->OnCmdMsg(pane->m_nID, pane);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM)
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
}
