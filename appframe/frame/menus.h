// Changing menus while the program runs. Captions are compared without their first "&" and without regard to
// case, among the menu's own items.
#pragma once

#include "platform/gui/classes/menu.h"
#include "platform/sys/cstring.h"

// Null when there is no such popup.
CMenu KNGetSubMenu(CMenu menu, const CString& caption);

// Before the item with that caption.
bool KNInsertMenu(CMenu menu, const CString& caption, UINT flags, uintptr_t id, const CString& text);
// In the order of the ids, where a popup counts as its first command. False when the id is there already.
bool KNInsertMenu(CMenu menu, UINT flags, UINT id, const CString& text, HMENU popup = nullptr);

bool KNDeleteMenu(CMenu menu, const CString& caption);
// From any depth, with the separator and the popups that are left without purpose; but the main window's bar,
// for which null stands, keeps its popups. Answers whether the menu has become empty.
bool KNDeleteMenu(CMenu menu, UINT id);

namespace kn {

CString WithoutMnemonic(CString caption);

} // namespace kn
