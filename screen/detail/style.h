// The look of the cells: their size, and the fonts and colours behind their flags and attributes.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/geometry.h"

#include <optional>
#include <string_view>

namespace kn::screen {

// In pixels, from the stock font; fixed for the life of the process.
struct Metrics {
    int averageWidth;
    int cellWidth;
    int textHeight;
    int rowHeight;
    int tallRowHeight;
};

const Metrics& CellMetrics();

// By kn::FontFlag bits.
HFONT FontOf(int flags);
int TextWidth(std::string_view text, int flags = 0);

std::optional<COLORREF> ExplicitForeground(short attribute);
std::optional<COLORREF> ExplicitBackground(short attribute);

struct Colours {
    COLORREF text;
    COLORREF background;
};

// What the attribute leaves open comes from the window's. Text never has the colour of its background.
Colours ColoursOf(short attribute, short windowAttribute);
COLORREF BackgroundOf(short windowAttribute);
COLORREF GreyOn(COLORREF background);
COLORREF LineColour(short attribute, short style, short windowAttribute);

} // namespace kn::screen
