// Fonts of the screen, and measuring text in them. Sizes are pixels.
#pragma once

#include "platform/gui/drawing/handles.h"
#include "platform/gui/geometry.h"

#include <string_view>

// A font is told by how it differs from the stock one.
struct ScreenFont {
    int heightPercent = 100;
    int widthPercent = 100;
    bool bold = false;
    bool italic = false;
    int pitch = 0; // not 0: every character is exactly this wide

    auto operator<=>(const ScreenFont&) const = default;
};

// Asking twice gives the same handle.
HFONT GetScreenFont(const ScreenFont& font = {});

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmInternalLeading = 0; // of a page font: its height less the em
};

TEXTMETRIC GetTextMetrics(HFONT font);
SIZE GetTextExtent(HFONT font, std::string_view text);
