// The desktop's colours and sizes.
#pragma once

#include "platform/gui/geometry.h"

// The numbers to pass to GetSysColor. A window class keeps one as its background too: painting
// looks the colour up and fills the invalid area with it before the window gets a message. The
// values 1 and 19 have no name here, so the names do not form an unbroken range to loop over.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

COLORREF GetSysColor(int index);

// To find a window's outer size, ask GetFrameSizes rather than adding these up.
enum SystemMetric {
    // Numbered from 0 in the order listed, so a metric inserted in the middle renumbers those
    // after it.
    SM_CXSCREEN,
    SM_CYSCREEN,
    SM_CXMAXIMIZED,
    SM_CYMAXIMIZED,
    SM_CXVSCROLL,
    SM_CYHSCROLL,
    SM_CYCAPTION,
    SM_CXFRAME,
    SM_CYFRAME,
    SM_CXICON,
    SM_CYICON,
    SM_CXSMICON,
};

int GetSystemMetrics(SystemMetric metric);
