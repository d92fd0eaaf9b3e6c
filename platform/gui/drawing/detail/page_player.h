// The records of a page, and drawing them. Each is its tag, then the structure of that name.
#pragma once

#include "platform/gui/drawing.h"

#include <QRawFont>
#include <map>

class QPainter;

namespace kn::gui {

enum class PageTag : uint8_t {
    Font,   // LOGFONT, for the texts that follow
    Colour, // COLORREF, likewise
    Text,   // POINT, a 32-bit length, the characters
    Line,   // two POINTs, a 32-bit width
    Fill,   // RECT, COLORREF, Hatch
    Frame,  // RECT, a 32-bit width
};

// Lives on one thread. The painter counts in dots.
class PagePlayer {
public:
    // Nothing is seen outside the area, and no line is thinner than the hairline.
    PagePlayer(QPainter& painter, const RECT& area, double hairline);

    bool Play(ByteView records);

private:
    bool PlayRecord(ByteReader& records);
    void DrawText(POINT origin, std::string_view text);
    void Fill(const QRectF& rect, Brush brush);
    void UsePen(COLORREF colour, int width);

    QPainter& painter_;
    QRectF area_;
    double hairline_;
    HPAGEFONT font_ = nullptr;
    COLORREF textColour_ = 0;
    std::map<HPAGEFONT, QRawFont> outlines_;
};

} // namespace kn::gui
