// Fonts of printed pages, and measuring text in them. Sizes are dots (kDotsPerInch).
//
// They are the same for every printer, and need no document, no display and no particular thread.
// Widths are unhinted and unkerned: that of a text is the sum of its characters'.
#pragma once

#include "platform/gui/drawing/fonts.h"

#include <span>

// Lives as long as the process.
using HPAGEFONT = const struct PageFont*;

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE OUT_STROKE_PRECIS = 3;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_DEVICE_PRECIS = 5;

struct LOGFONT {
    LONG lfHeight = 0; // of the em, whatever its sign; 0 is 12 points
    LONG lfWidth = 0;  // not 0: stretched until the average character is this wide
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0; // chooses the stand-in for a face that is not installed
    char lfFaceName[32]{};

    auto operator<=>(const LOGFONT&) const = default;
};
static_assert(sizeof(LOGFONT) == 60);

inline constexpr DWORD DEVICE_FONTTYPE = 2;
inline constexpr DWORD TRUETYPE_FONTTYPE = 4;

struct FontFamily {
    LOGFONT font;
    TEXTMETRIC metrics{}; // of a device font only: an outline has no size of its own
    DWORD type = TRUETYPE_FONTTYPE;
};

// One record for each family; all are outlines, and come in every size and style. The faces that every
// installation has are first, and the very first is "Courier", whose characters are 0.6 em wide.
std::span<const FontFamily> EnumFontFamilies();

// Never null. Asking twice gives the same handle.
HPAGEFONT GetPageFont(const LOGFONT& font);
// With the face and height that it really has.
LOGFONT GetLogFont(HPAGEFONT font);

// In a fixed-pitch font the average and the greatest width are equal.
TEXTMETRIC GetTextMetrics(HPAGEFONT font);
SIZE GetTextExtent(HPAGEFONT font, std::string_view text);
