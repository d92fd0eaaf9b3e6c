// A window of a registered class: a client area that its procedure paints, inside a border and scroll bars.
#pragma once

#include "platform/gui/windows/detail/window_object.h"

#include <array>

class QScrollBar;

namespace kn::gui {

class Pane : public Window {
public:
    // Takes the outer widget, or makes a plain one.
    explicit Pane(const CREATESTRUCT& create, QWidget* shell = nullptr);

    void Arrange() override;
    bool IsClientArea(const QWidget* widget) const override { return widget == client; }
    QScrollBar* ScrollBar(int bar) const { return scrollBars_[bar == SB_VERT]; }

protected:
    // What the outer widget leaves for client area, border and scroll bars.
    virtual QRect Interior() const { return outer->rect(); }

private:
    QWidget* border_ = nullptr;
    std::array<QScrollBar*, 2> scrollBars_{};
};

// The decorations of a top-level window or a document.
Qt::WindowFlags DecorationFlags(DWORD style, DWORD exStyle);

// Runs the window's painting messages, and draws the caret when it is there.
void PaintClientArea(HWND window, QWidget& client, const QRect& invalid);

} // namespace kn::gui
