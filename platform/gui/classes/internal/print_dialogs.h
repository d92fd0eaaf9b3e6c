// The standard dialogs of printing. Each is modal over the active window; cancelling changes nothing and
// answers false.
#pragma once

#include "platform/gui/drawing.h"

// Paper, orientation and copies.
bool PrinterProperties(const Printer& printer, DEVMODE& mode);
// The same, with the printer to be chosen as well.
bool PrintSetup(Printer& printer, DEVMODE& mode);

struct CHOOSEFONT {
    LOGFONT font; // the points count, not its height
    int points = 12;
    COLORREF colour = 0;

    bool fixedPitchOnly = false;
    int fewestPoints = 2;
    int mostPoints = 72;
};

// Among the fonts of pages.
bool ChooseFont(CHOOSEFONT& choice);
