// Menus from templates, and a menu as an object.
#pragma once

#include "platform/gui/windows/menus.h"

#include <vector>

// A resource. An entry is a command, a popup (it has items) or, when empty, a separator:
//
//     MenuTemplate{{"&File", 0, {{"&Print...\tCtrl+P", 1210}, {}, {"E&xit", 1999}}}}
struct MenuEntry {
    std::string text;
    UINT id = 0;
    std::vector<MenuEntry> items;
};
using MenuTemplate = std::vector<MenuEntry>;

inline constexpr UINT MF_STRING = 0x000;
inline constexpr UINT MF_GRAYED = 0x001;
inline constexpr UINT MF_CHECKED = 0x008;
inline constexpr UINT MF_POPUP = 0x010; // The id is the popup's HMENU.
inline constexpr UINT MF_SEPARATOR = 0x800;

// It refers to a menu and does not own it. A null one is empty and takes no items.
class CMenu {
public:
    CMenu(HMENU menu = nullptr) : m_hMenu(menu) {}
    static CMenu FromTemplate(const MenuTemplate& entries);
    // Null when there is no such resource.
    static CMenu LoadMenu(UINT id);

    explicit operator bool() const { return m_hMenu != nullptr; }
    bool operator==(const CMenu&) const = default;

    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    MenuItem GetItem(int position) const { return GetMenuItem(m_hMenu, position); }
    CMenu GetSubMenu(int position) const { return GetItem(position).submenu; }
    std::vector<MenuItem> Items() const;

    // A position outside the menu appends.
    bool InsertMenu(int position, UINT flags, uintptr_t id = 0, std::string_view text = {}) const;
    bool AppendMenu(UINT flags, uintptr_t id = 0, std::string_view text = {}) const
    {
        return InsertMenu(-1, flags, id, text);
    }
    bool DeleteMenu(int position) const { return ::DeleteMenu(m_hMenu, position); }

    HMENU m_hMenu;
};
