/*
 * Gives Qt's widgets a fixed look and answers questions about system colours and sizes from the
 * same sources. StartWindowing installs the style, font and palette once, and then starts
 * intercepting input. The style and GetSystemMetrics share their constants for captions, frames
 * and scroll bars, so sizes that a program calculates agree with what Qt lays out. GetSysColor
 * reads the application's palette at each call, so it follows later changes to it.
 */
#include "platform/gui/windows/detail/look.h"

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/input.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>

namespace kn::gui {
namespace {

constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;

// Read by the style whenever Qt asks for the width of a text cursor.
int lineCaretWidth = 1;

class Style : public QProxyStyle {
public:
    Style() : QProxyStyle("Fusion") {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_TitleBarHeight: return kCaptionHeight;
        case PM_MdiSubWindowFrameWidth: return kFrameWidth;
        case PM_ScrollBarExtent: return kScrollBarWidth;
        case PM_TextCursorWidth: return lineCaretWidth;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    // The base style frames a combo box whether or not it is asked to.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The cast gives null for any other control, which then goes to the base style like a
        // framed combo box.
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo || combo->frame)
            return QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->fillRect(combo->rect, combo->palette.base());
        QStyleOption part = *option;
        if (combo->state & State_HasFocus)
            drawPrimitive(PE_FrameFocusRect, &part, painter, widget);
        // Narrowed to the arrow's part only now, as the drawing before it needs the whole
        // control's rectangle.
        part.rect = subControlRect(control, option, SC_ComboBoxArrow, widget);
        drawPrimitive(PE_IndicatorArrowDown, &part, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // A zero turns the feature off. For SH_ComboBox_Popup it means a plain drop-down list
        // instead of a menu-like popup, and for SH_MenuBar_AltKeyNavigation that Qt's menu bar
        // does not react to Alt by itself.
        switch (hint) {
        case SH_DialogButtonLayout: return QDialogButtonBox::WinLayout;
        case SH_UnderlineShortcut: return true;
        case SH_ComboBox_Popup:
        case SH_DialogButtonBox_ButtonsHaveIcons:
        case SH_MenuBar_AltKeyNavigation:
        case SH_ScrollBar_MiddleClickAbsolutePosition:
        case SH_MessageBox_TextInteractionFlags: return 0;
        default: return QProxyStyle::styleHint(hint, option, widget, data);
        }
    }
};

// Several indexes share a palette role, and an unknown one gets the window background. Apart from
// grey text, the colours come from the active group, so they do not depend on which window is
// active.
QColor SystemColor(int index)
{
    // Makes sure that the application exists before its palette is read.
    QtApplication();
    const QPalette palette = QApplication::palette();
    const auto active = [&](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
    switch (index) {
    case COLOR_WINDOW: return active(QPalette::Base);
    case COLOR_WINDOWTEXT: return active(QPalette::Text);
    case COLOR_MENUTEXT:
    case COLOR_BTNTEXT: return active(QPalette::WindowText);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT: return active(QPalette::Highlight);
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT: return active(QPalette::HighlightedText);
    case COLOR_WINDOWFRAME: return active(QPalette::Shadow);
    case COLOR_INACTIVECAPTION:
    case COLOR_APPWORKSPACE:
    case COLOR_BTNSHADOW: return active(QPalette::Dark);
    case COLOR_BTNHIGHLIGHT: return active(QPalette::Light);
    case COLOR_GRAYTEXT: return palette.color(QPalette::Disabled, QPalette::Text);
    default: return active(QPalette::Window);
    }
}

} // namespace

void StartWindowing()
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    QtApplication();
    // The application takes ownership of the style. The palette is read after this, since a style
    // can supply its own.
    QApplication::setStyle(new Style);
    QApplication::setFont(StockQtFont());
    // Qt's own grey is too faint for text that must still be read.
    QPalette palette = QApplication::palette();
    // Only the disabled group changes, so enabled text keeps its colours.
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Qt::darkGray);
    QApplication::setPalette(palette);
    InterceptInput();
}

// Takes effect when Qt next asks for the metric; nothing is redrawn here.
void SetLineCaretWidth(int width)
{
    lineCaretWidth = width;
}

} // namespace kn::gui

using namespace kn::gui;

COLORREF GetSysColor(int index)
{
    return FromQColor(SystemColor(index));
}

int GetSystemMetrics(SystemMetric metric)
{
    const QScreen* screen = QtApplication().primaryScreen();
    switch (metric) {
    case SM_CXSCREEN: return screen->size().width();
    case SM_CYSCREEN: return screen->size().height();
    // A maximized window's frame lies outside the usable area on both sides. With 1920 available
    // and a frame of 4, for instance, the width is 1928.
    case SM_CXMAXIMIZED: return screen->availableSize().width() + 2 * kFrameWidth;
    case SM_CYMAXIMIZED: return screen->availableSize().height() + 2 * kFrameWidth;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return kScrollBarWidth;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrameWidth;
    case SM_CXICON:
    case SM_CYICON: return kIconSize;
    case SM_CXSMICON: return kSmallIconSize;
    }
    return 0;
}
