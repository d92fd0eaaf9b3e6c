// A scroll bar that only reports: its thumb stays where it is until someone sets it.
#pragma once

#include "platform/gui/windows/detail/pump.h"

#include <QScrollBar>

namespace kn::gui {

class ReportingScrollBar : public QScrollBar {
public:
    ReportingScrollBar(Qt::Orientation orientation, HWND window, QWidget* parent)
        : QScrollBar(orientation, parent), window_(window)
    {
        // Otherwise Qt would carry each step of a drag into value().
        setTracking(false);
        connect(this, &QScrollBar::sliderMoved, [this](int position) { Report(SB_THUMBTRACK, position); });
        // value() still holds the position from before the drag here, so the thumb's own position
        // is sent.
        connect(this, &QScrollBar::sliderReleased, [this] { Report(SB_THUMBPOSITION, sliderPosition()); });
        connect(this, &QScrollBar::actionTriggered, [this](int action) {
            switch (action) {
            case SliderSingleStepSub: Report(SB_LINEUP); break;
            case SliderSingleStepAdd: Report(SB_LINEDOWN); break;
            case SliderPageStepSub: Report(SB_PAGEUP); break;
            case SliderPageStepAdd: Report(SB_PAGEDOWN); break;
            }
            // Qt has moved the thumb but not yet taken over its position as the value. Putting it
            // back cancels the step: at 30 with a page of 10 the thumb goes to 40, SB_PAGEDOWN is
            // reported, and it returns to 30.
            if (!isSliderDown())
                setSliderPosition(value());
        });
    }

private:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class emits sliderReleased, so SB_THUMBPOSITION is deferred before
        // SB_ENDSCROLL.
        QScrollBar::mouseReleaseEvent(event);
        Report(SB_ENDSCROLL);
    }

    void Report(WORD code, int position = 0) const
    {
        const UINT message = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
        // Captures the handle and not the bar, which may be gone by then. MAKELONG leaves 16 bits
        // for the position.
        Defer([=, window = window_] { SendMessage(window, message, MAKELONG(code, position)); });
    }

    HWND window_;
};

// What a scroll message asks of a bar.
inline void ApplyScroll(QScrollBar& bar, WPARAM request)
{
    // setValue clamps to the bar's range; other codes, such as SB_ENDSCROLL, change nothing.
    switch (LOWORD(request)) {
    case SB_LINEUP: bar.setValue(bar.value() - 1); break;
    case SB_LINEDOWN: bar.setValue(bar.value() + 1); break;
    case SB_PAGEUP: bar.setValue(bar.value() - bar.pageStep()); break;
    case SB_PAGEDOWN: bar.setValue(bar.value() + bar.pageStep()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: bar.setValue(HIWORD(request)); break;
    }
}

} // namespace kn::gui
