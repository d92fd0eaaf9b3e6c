/*
 * Works on the frame's menus by id and reads everything back from the menu bar, so no table of
 * items has to be kept in step. PlaceOf turns an id into a menu and a position, where Set and the
 * reading functions work. Appending goes by level through MenuAtLevel instead, and deleting
 * searches the whole tree. The overloads with two numbers build the id with IdOf and call those
 * with one.
 */
#include "screen/pulldowns.h"

#include "platform/gui/windows.h"
#include "screen/detail/window_table.h"

using namespace kn;
using namespace kn::screen;

namespace {

constexpr int kItemsPerPulldown = 1000;
constexpr int kLastPulldown = 9;
constexpr UINT kExit = 1999;

HMENU Bar()
{
    return GetMenu(Checked(kMainWindow)->Handle());
}

short IdOf(short pulldown, short item)
{
    return static_cast<short>(pulldown * kItemsPerPulldown + item);
}

// Only the first "~" becomes the "&" that Windows underlines: "E~xit" gives "E&xit", the form that
// xw_append_pulldown compares with.
std::string MenuText(const char* given)
{
    std::string text(TextOrEmpty(given));
    if (const size_t mark = text.find('~'); mark != text.npos)
        text[mark] = '&';
    return text;
}

// Item number 0 means a title on the bar: with five titles, 3000 gives position 2 and 9000 gives
// position 4, the last one.
std::optional<MenuPlace> PlaceOf(short id)
{
    if (id % kItemsPerPulldown != 0)
        return FindMenuCommand(Bar(), id);
    const int pulldown = id / kItemsPerPulldown, count = GetMenuItemCount(Bar());
    if (count > 0 && pulldown == kLastPulldown)
        return MenuPlace{Bar(), count - 1};
    return pulldown >= 1 && pulldown < count ? std::optional(MenuPlace{Bar(), pulldown - 1}) : std::nullopt;
}

template <class Value>
void Set(short id, Value MenuItem::*member, const Value& value)
{
    if (const auto place = PlaceOf(id)) {
        MenuItem item = GetMenuItem(place->menu, place->position);
        item.*member = value;
        SetMenuItem(place->menu, place->position, item);
    }
}

// 0 when it has none.
UINT LastCommand(HMENU menu)
{
    for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position) {
        const MenuItem item = GetMenuItem(menu, position);
        // Exit is passed over because its 1999 would make the next free number 1000, and item 1000
        // of pull-down 1 is 2000, an id of pull-down 2.
        if (const UINT id = item.submenu ? LastCommand(item.submenu) : item.id; id != 0 && id != kExit)
            return id;
    }
    return 0;
}

// Gives a title without a menu an empty one. The way down follows the last item of each menu and
// stops where that has no submenu, so a level that is too deep means the deepest there is.
HMENU MenuAtLevel(int pulldown, int level)
{
    if (pulldown < 1 || pulldown > GetMenuItemCount(Bar()))
        return nullptr;
    MenuItem title = GetMenuItem(Bar(), pulldown - 1);
    if (!title.submenu) {
        title.submenu = CreateMenu();
        SetMenuItem(Bar(), pulldown - 1, title);
    }
    HMENU menu = title.submenu;
    for (HMENU inner; level > 1 && (inner = GetMenuItem(menu, GetMenuItemCount(menu) - 1).submenu); --level)
        menu = inner;
    return menu;
}

// Runs from the end so that a deletion does not shift the positions still to come. If B goes from
// A, separator, B, separator, C, the first of the two separators now side by side is deleted.
void TidySeparators(HMENU menu)
{
    for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position)
        if (GetMenuItem(menu, position).IsSeparator() &&
            (position == 0 || GetMenuItem(menu, position + 1).IsSeparator()))
            DeleteMenu(menu, position);
}

bool DeleteCommand(HMENU menu, UINT id)
{
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        const MenuItem item = GetMenuItem(menu, position);
        if (item.submenu ? !DeleteCommand(item.submenu, id) : item.id != id)
            continue;
        // A submenu that has become empty goes with its last command, but a title on the bar
        // stays, since removing it would shift the numbers of the pull-downs after it.
        if (!item.submenu || (menu != Bar() && GetMenuItemCount(item.submenu) == 0)) {
            DeleteMenu(menu, position);
            TidySeparators(menu);
        }
        return true;
    }
    return false;
}

} // namespace

short xw_append_pulldown(short id, const char* given, short level, short submenu)
{
    const auto pulldown = static_cast<short>(id / kItemsPerPulldown);
    const HMENU menu = MenuAtLevel(pulldown, level);
    const std::string text = MenuText(given);
    if (!menu)
        return id;
    if (text.empty() || submenu) {
        AppendMenu(menu, {.text = text, .submenu = text.empty() ? nullptr : CreateMenu()});
        return id;
    }
    // After a last command of 3012 the new one gets 3013, and an empty pull-down 3 starts at 3001.
    if (id % kItemsPerPulldown == 0)
        id = pulldown == 1 && level == 1 && text.starts_with("E&xit")
                 ? kExit
                 : IdOf(pulldown, xw_max_pulldown_id(pulldown) + 1);
    AppendMenu(menu, {static_cast<UINT>(id), text});
    return id;
}

void xw_del_pulldown(short id)
{
    if (id > 0)
        DeleteCommand(Bar(), id);
}

// The buffer needs 101 bytes and is written even when nothing is found, then with an empty string.
// The cut to 100 comes before the "&" is taken out, so a longer text with a mark there gives at
// most 99. "&Open..." gives "Open", but a text of just "..." is kept.
short xw_get_pulldown_alpha(short id, char* buffer)
{
    constexpr size_t kLongest = 100;
    const auto place = PlaceOf(id);
    std::string text = place ? GetMenuItem(place->menu, place->position).text.substr(0, kLongest) : "";
    if (const size_t mark = text.find('&'); mark != text.npos)
        text.erase(mark, 1);
    if (text.size() > 3 && text.ends_with("..."))
        text.resize(text.size() - 3);
    std::strcpy(buffer, text.c_str());
    return place.has_value();
}

void xw_chg_pulldown(short id, const char* text)
{
    Set(id, &MenuItem::text, MenuText(text));
}

void xw_check_pulldown(short id)
{
    Set(id, &MenuItem::checked, true);
}

void xw_uncheck_pulldown(short id)
{
    Set(id, &MenuItem::checked, false);
}

short xw_pulldown_checked(short id)
{
    const auto place = PlaceOf(id);
    return place && GetMenuItem(place->menu, place->position).checked;
}

// Finds the pull-down by the thousands of its last command and not by its place on the bar: 3012
// answers 12 for pull-down 3.
short xw_max_pulldown_id(short pulldown)
{
    for (int position = 0; position < GetMenuItemCount(Bar()); ++position)
        if (const int id = LastCommand(GetMenuItem(Bar(), position).submenu);
            id / kItemsPerPulldown == pulldown)
            return static_cast<short>(id % kItemsPerPulldown);
    return 0;
}

// The same by pull-down and item number

short xw_append_pulldown(short pulldown, short item, const char* text, short level, short submenu)
{
    // Item 0 of pull-down 3 passes as 3000, which asks for the next number, and the remainder
    // turns an answer of 3013 into 13.
    return xw_append_pulldown(IdOf(pulldown, item), text, level, submenu) % kItemsPerPulldown;
}

void xw_del_pulldown(short pulldown, short item)
{
    xw_del_pulldown(IdOf(pulldown, item));
}

short xw_get_pulldown_alpha(short pulldown, short item, char* text)
{
    return xw_get_pulldown_alpha(IdOf(pulldown, item), text);
}

void xw_chg_pulldown(short pulldown, short item, const char* text)
{
    xw_chg_pulldown(IdOf(pulldown, item), text);
}

void xw_check_pulldown(short pulldown, short item)
{
    xw_check_pulldown(IdOf(pulldown, item));
}

void xw_uncheck_pulldown(short pulldown, short item)
{
    xw_uncheck_pulldown(IdOf(pulldown, item));
}

short xw_pulldown_checked(short pulldown, short item)
{
    return xw_pulldown_checked(IdOf(pulldown, item));
}
