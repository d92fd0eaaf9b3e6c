// Menus and accelerators. A menu is a list of items, changed by position; a frame's bar follows by itself.
#pragma once

#include "platform/gui/windows/queue.h"

#include <optional>
#include <span>
#include <string>

// A command, a submenu, or with neither text nor submenu a separator.
struct MenuItem {
    UINT id = 0;
    std::string text; // "&" marks the mnemonic; a tab sets off the name of the accelerator.
    HMENU submenu = nullptr;
    bool enabled = true;
    bool checked = false;
    bool isDefault = false; // bold

    bool IsSeparator() const { return text.empty() && !submenu; }
};

// A bar or a popup. A menu owns its submenus.
HMENU CreateMenu();
void DestroyMenu(HMENU menu);

int GetMenuItemCount(HMENU menu);
// A separator when there is no such position.
MenuItem GetMenuItem(HMENU menu, int position);
void SetMenuItem(HMENU menu, int position, const MenuItem& item);
// A position outside the menu appends.
bool InsertMenu(HMENU menu, int position, const MenuItem& item);
bool AppendMenu(HMENU menu, const MenuItem& item);
bool DeleteMenu(HMENU menu, int position);

struct MenuPlace {
    HMENU menu;
    int position;
};
// Depth first.
std::optional<MenuPlace> FindMenuCommand(HMENU menu, UINT id);

// The frame gets WM_INITMENUPOPUP, WM_MENUSELECT and WM_COMMAND, and destroys the menu that it has at its
// end.
void SetMenu(HWND frame, HMENU menu);
HMENU GetMenu(HWND frame);

// Shows a menu at a point of the screen and waits. Answers the id chosen, or 0, and sends nothing.
UINT TrackPopupMenu(HMENU menu, POINT point, HWND owner);

struct ACCEL {
    UINT key; // virtual
    UINT command;
    bool control = false;
    bool shift = false;
    bool alt = false;
};
// When the message is one of these keys, sends the window its WM_COMMAND. Then do not translate or dispatch
// the message. Nothing fires while the window is disabled.
bool TranslateAccelerator(HWND window, std::span<const ACCEL> table, const MSG& message);
