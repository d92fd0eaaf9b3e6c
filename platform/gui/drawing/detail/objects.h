// What the handles of the drawing layer lead to.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/geometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

class QPainter;

struct DeviceContext {
    QPainter* painter = nullptr; // null: what is drawn is lost
    COLORREF text = 0;
    COLORREF background = 0;
};

struct Font {
    QFont font;
    QFontMetrics metrics{font};
};

struct Picture {
    QImage image;
};

namespace kn::gui {

// The stock variable-pitch font.
QFont StockQtFont();
inline QFont ToQFont(HFONT font)
{
    return font ? font->font : StockQtFont();
}
inline QPixmap ToQPixmap(HBITMAP picture)
{
    return picture ? QPixmap::fromImage(picture->image) : QPixmap();
}

// While it lives, a device context that draws with the painter.
class PainterContext {
public:
    explicit PainterContext(QPainter& painter) : context_{&painter} {}

    HDC Handle() const { return &context_; }
    void SetColours(COLORREF text, COLORREF background) const
    {
        context_ = {context_.painter, text, background};
    }

private:
    mutable DeviceContext context_;
};

} // namespace kn::gui
