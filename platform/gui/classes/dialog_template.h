// The resource that a dialog or a property page is made from. Its measures are dialog units: a quarter of
// the stock font's average character across, an eighth of its line down.
#pragma once

#include "platform/gui/windows/controls.h"
#include "platform/gui/windows/window.h"

#include <vector>

inline constexpr int IDC_STATIC = -1;

struct DialogItem {
    struct Place {
        LONG x, y, width, height;
    };

    std::string_view className;
    std::string text;
    int id;
    Place place;
    DWORD style = 0; // besides WS_CHILD and WS_VISIBLE
    UINT bitmap = 0; // the resource that a label shows
};

struct DialogTemplate {
    std::string caption;
    SIZE size;
    std::vector<DialogItem> items; // in tab order
};

// Halves are rounded up.
SIZE DialogUnitsToPixels(SIZE units);
RECT DialogUnitsToPixels(const DialogItem::Place& place);

// Makes the controls inside a window. False when one fails.
bool CreateDialogItems(HWND dialog, const std::vector<DialogItem>& items);
