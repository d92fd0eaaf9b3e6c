// What a page font's handle leads to. It holds numbers only, since Qt's fonts belong to the thread that made
// them.
#pragma once

#include "platform/gui/drawing.h"

#include <array>
#include <cstdint>

class QRawFont;

struct PageFont {
    LOGFONT logical;
    TEXTMETRIC metrics{};
    double stretch = 1;
    std::array<uint32_t, 256> glyphs{};
    std::array<double, 256> advances{}; // before stretching

    int Em() const { return -logical.lfHeight; }
    // For the calling thread alone.
    QRawFont Outlines() const;
};
