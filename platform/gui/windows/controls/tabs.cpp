// Tab controls: Qt's tab widget, over pages that stay empty.

#include "platform/gui/windows/detail/control.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

namespace kn::gui {
namespace {

// Shows a row of tabs through Qt and tells the parent window when the user picks another. Clicks
// and arrow keys arrive as messages in Handle and end in Choose, which asks the parent with
// TCN_SELCHANGING, switches, and then reports TCN_SELCHANGE. The TabCtrl functions find the
// control by its handle and work on the Qt widget directly, so a tab set by the program sends
// neither notice. Rectangles come from Qt and are in the control's own coordinates.
class TabWidget : public QTabWidget {
public:
    TabWidget()
    {
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideRight);
        // The style lightens this for the pages' ground, which must match the windows that lie on it.
        constexpr int kStyleLightening = 105;
        QPalette colours;
        // darker(105) divides the brightness by 1.05: 210 is set as 200, and lightening by the
        // same 105 gives 210 again.
        colours.setColor(QPalette::Button, ToQColor(GetSysColor(COLOR_BTNFACE)).darker(kStyleLightening));
        setPalette(colours);
    }

    QRect Part(QStyle::SubElement element) const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(element, &option, this);
    }
};

class TabControl : public Control<TabWidget> {
public:
    explicit TabControl(const CREATESTRUCT& create) : Control(create, new TabWidget) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        // Keeps a dialog from using the arrow keys to move between controls, so that they reach
        // WM_KEYDOWN below.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            for (int index = 0; index < widget->count(); ++index)
                if (TabRect(index).Contains(UnpackPoint(lParam)))
                    Choose(index);
            break;
        case WM_KEYDOWN:
            // The ends do not wrap: Left on tab 0 asks for -1, which Choose refuses.
            if (wParam == VK_LEFT || wParam == VK_RIGHT)
                Choose(widget->currentIndex() + (wParam == VK_LEFT ? -1 : 1));
            break;
        }
        return Control::Handle(message, wParam, lParam);
    }

    bool IsBackdrop() const override { return true; }
    QWidget* FocusWidget() const override { return widget->tabBar(); }

    RECT TabRect(int index) const
    {
        // Qt gives a tab's place within the bar, so the bar's corner is added: x 60 in a bar at 4
        // gives 64.
        const QPoint bar = widget->Part(QStyle::SE_TabWidgetTabBar).topLeft();
        return FromQRect(widget->tabBar()->tabRect(index).translated(bar));
    }

private:
    LRESULT Tell(int code) const
    {
        const NMHDR header{handle, id, code};
        return IsAlive() ? SendMessage(parent->handle, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header)) : 0;
    }

    void Choose(int index)
    {
        // The parent is asked last, so it hears nothing of a tab that is out of range or already
        // current. A nonzero answer forbids the change.
        if (index < 0 || index >= widget->count() || index == widget->currentIndex() || Tell(TCN_SELCHANGING))
            return;
        widget->setCurrentIndex(index);
        Tell(TCN_SELCHANGE);
    }
};

} // namespace

WindowPtr MakeTabControl(const CREATESTRUCT& create)
{
    return AsksFor(create, WC_TABCONTROL) ? std::make_shared<TabControl>(create) : nullptr;
}

} // namespace kn::gui

using namespace kn::gui;

void TabCtrl_AddItem(HWND handle, std::string_view text)
{
    if (const auto tabs = FindWindowOf<TabControl>(handle))
        tabs->widget->addTab(new QWidget, ToQString(text));
}

int TabCtrl_GetItemCount(HWND handle)
{
    const auto tabs = FindWindowOf<TabControl>(handle);
    return tabs ? tabs->widget->count() : 0;
}

int TabCtrl_GetCurSel(HWND handle)
{
    const auto tabs = FindWindowOf<TabControl>(handle);
    // -1 stands for a control without tabs as well as for a handle that finds no tab control.
    return tabs ? tabs->widget->currentIndex() : -1;
}

void TabCtrl_SetCurSel(HWND handle, int index)
{
    if (const auto tabs = FindWindowOf<TabControl>(handle))
        tabs->widget->setCurrentIndex(index);
}

RECT TabCtrl_GetItemRect(HWND handle, int index)
{
    const auto tabs = FindWindowOf<TabControl>(handle);
    return tabs ? tabs->TabRect(index) : RECT{};
}

RECT TabCtrl_GetPageRect(HWND handle)
{
    const auto tabs = FindWindowOf<TabControl>(handle);
    return tabs ? FromQRect(tabs->widget->Part(QStyle::SE_TabWidgetTabContents)) : RECT{};
}
