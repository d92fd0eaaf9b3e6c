/*
 * Builds menus from nested template entries and edits them by position. The object holds just a
 * handle, so copies refer to the same menu.
 */
#include "platform/gui/classes.h"

#include "platform/gui/resources.h"

CMenu CMenu::FromTemplate(const MenuTemplate& entries)
{
    const HMENU menu = CreateMenu();
    // The recursion completes a popup's menu before the entry that opens it is appended; an entry
    // without items passes a null submenu.
    for (const MenuEntry& entry : entries)
        ::AppendMenu(
            menu, {entry.id, entry.text, entry.items.empty() ? nullptr : FromTemplate(entry.items).m_hMenu});
    return menu;
}

CMenu CMenu::LoadMenu(UINT id)
{
    const MenuTemplate* entries = FindResource<MenuTemplate>(id);
    return entries ? FromTemplate(*entries) : CMenu();
}

std::vector<MenuItem> CMenu::Items() const
{
    std::vector<MenuItem> items;
    for (int position = 0; position < GetMenuItemCount(); ++position)
        items.push_back(GetItem(position));
    return items;
}

bool CMenu::InsertMenu(int position, UINT flags, uintptr_t id, std::string_view text) const
{
    MenuItem item{
        .text = std::string(text), .enabled = !(flags & MF_GRAYED), .checked = (flags & MF_CHECKED) != 0};
    // Tested first, so a separator drops the text, the id and the other flags.
    if (flags & MF_SEPARATOR)
        item = {};
    else if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(id);
    else
        item.id = static_cast<UINT>(id);
    return ::InsertMenu(m_hMenu, position, item);
}
