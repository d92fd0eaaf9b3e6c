/*
 * Finds, adds and removes items in menus that are already in use, either by caption or by command
 * id. Caption calls go through FindCaption, whose position they pass on. Id calls rest on order
 * instead: SortKey gives an item its place, and deletion by id walks down the popups and tidies
 * each level on the way back up.
 */
#include "appframe/frame.h"

#include "platform/gui/classes.h"

namespace {

constexpr int kNotFound = -1;

int FindCaption(CMenu menu, const CString& caption)
{
    const CString wanted = kn::WithoutMnemonic(caption);
    for (int position = 0; position < menu.GetMenuItemCount(); ++position)
        if (kn::WithoutMnemonic(menu.GetItem(position).text).CompareNoCase(wanted) == 0)
            return position;
    return kNotFound;
}

// A popup's key is the first nonzero key found inside it, however deep. A popup that begins with a
// separator (id 0) and then holds 205 therefore sorts as 205, and one without commands as 0.
UINT SortKey(const MenuItem& item)
{
    for (const MenuItem& inner : CMenu(item.submenu).Items())
        if (const UINT key = SortKey(inner))
            return key;
    return item.submenu ? 0 : item.id;
}

CMenu MainMenu()
{
    return AfxGetMainWnd() ? GetMenu(AfxGetMainWnd()->m_hWnd) : nullptr;
}

// Also takes a separator that would be the first, the last or one of two. Answers whether nothing is left.
bool DeleteAndTidy(CMenu menu, int position)
{
    // From here on, position names the item that followed the deleted one, or equals the count if
    // the last item went.
    menu.DeleteMenu(position);
    const auto isSeparator = [&](int at) {
        return at < menu.GetMenuItemCount() && menu.GetItem(at).IsSeparator();
    };
    // With A, separator, B, separator, C, deleting B at 2 leaves separators at 1 and 2, and the
    // one at 1 goes. At most one separator is taken, which is enough if the menu was tidy before.
    if (position == 0 && isSeparator(0))
        menu.DeleteMenu(0);
    else if (position > 0 && isSeparator(position - 1) &&
             (position == menu.GetMenuItemCount() || isSeparator(position)))
        menu.DeleteMenu(position - 1);
    return menu.GetMenuItemCount() == 0;
}

} // namespace

CString kn::WithoutMnemonic(CString caption)
{
    if (const int marker = caption.Find('&'); marker >= 0)
        caption.Delete(marker);
    return caption;
}

CMenu KNGetSubMenu(CMenu menu, const CString& caption)
{
    return menu.GetSubMenu(FindCaption(menu, caption));
}

bool KNInsertMenu(CMenu menu, const CString& caption, UINT flags, uintptr_t id, const CString& text)
{
    const int position = FindCaption(menu, caption);
    return position != kNotFound && menu.InsertMenu(position, flags, id, text);
}

bool KNInsertMenu(CMenu menu, UINT flags, UINT id, const CString& text, HMENU popup)
{
    int position = 0;
    // Separators and empty popups have key 0, so they are stepped over. With keys 100, 0, 300, a
    // new 200 goes in at position 2, behind the separator. The duplicate test below looks only at
    // the item where this stops, so it relies on a menu that is already in order.
    while (position < menu.GetMenuItemCount() && SortKey(menu.GetItem(position)) < id)
        ++position;
    if (position < menu.GetMenuItemCount() && SortKey(menu.GetItem(position)) == id)
        return false;
    // A popup is passed by its handle in place of an id, as Windows expects with MF_POPUP. Its id
    // then serves only to find the position.
    return menu.InsertMenu(position, flags, flags & MF_POPUP ? reinterpret_cast<uintptr_t>(popup) : id, text);
}

bool KNDeleteMenu(CMenu menu, const CString& caption)
{
    return menu.DeleteMenu(FindCaption(menu, caption));
}

bool KNDeleteMenu(CMenu menu, UINT id)
{
    if (!menu)
        menu = MainMenu();
    for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
        const MenuItem item = menu.GetItem(position);
        // The recursion comes first in the test, so the command is deleted inside a popup of the
        // main bar too, and only then does the second half keep that popup. Elsewhere an emptied
        // popup is deleted like a plain item, which can empty its parent in turn. A popup that
        // still holds items lets the search go on to the next one.
        if (item.submenu ? KNDeleteMenu(item.submenu, id) && menu != MainMenu() : item.id == id)
            return DeleteAndTidy(menu, position);
    }
    return false;
}
