// Until there are device contexts, fonts and icons: no handle names anything, and painting gets none.

#include "platform/gui/windows/detail/drawing_bridge.h"
#include "platform/gui/windows/painting.h"

namespace kn::gui {

QFont StockQtFont()
{
    constexpr int kPixelSize = 13;
    QFont font("Liberation Sans");
    font.setPixelSize(kPixelSize);
    return font;
}

QFont ToQFont(HFONT)
{
    return StockQtFont();
}

QPixmap ToQPixmap(HICON)
{
    return {};
}

PainterContext::PainterContext(QPainter&) {}

void PainterContext::SetColours(COLORREF, COLORREF) const {}

} // namespace kn::gui

HDC GetDC(HWND)
{
    return {};
}

void ReleaseDC(HDC) {}
