// All that windows need of the drawing layer.
#pragma once

#include "platform/gui/drawing/handles.h"
#include "platform/gui/geometry.h"

#include <QFont>
#include <QPixmap>

namespace kn::gui {

// The stock variable-pitch font.
QFont StockQtFont();
QFont ToQFont(HFONT font);
QPixmap ToQPixmap(HICON icon);

// While it lives, a device context that draws with the painter and starts with its font.
class PainterContext {
public:
    explicit PainterContext(QPainter& painter);

    HDC Handle() const { return handle_; }
    void SetColours(COLORREF text, COLORREF background) const;

private:
    HDC handle_{};
};

} // namespace kn::gui
