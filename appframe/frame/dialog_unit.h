// Dialog units, as sizes in pixels of the application's font.
#pragma once

#include "platform/gui/classes/dialog_template.h"

class CWnd;

// The size in pixels of so many dialog units of the application's font, which is the same in every window.
struct knDialogUnit : SIZE {
    knDialogUnit() = default;
    knDialogUnit(LONG x, LONG y, const CWnd* = nullptr) : SIZE(DialogUnitsToPixels(SIZE{x, y})) {}
};
