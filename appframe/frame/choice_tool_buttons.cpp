/*
 * Runs the drop-downs of both kinds of split button: an owner-drawn list box inside a popup
 * window, and a menu. Each time one opens, it removes the forbidden choices, gives up with a
 * message if none is left, marks the remembered ones and shows the rest. A pick then goes to the
 * base class, which sends the command. In the list, copies_ has to match the number of copied rows
 * at the top, because lookup by id, drawing and the next opening's clean-up all rely on it.
 */
#include "appframe/frame.h"

#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <ranges>

namespace {

constexpr int kVisibleRows = 10;
constexpr LONG kIndent = 2;

// Sets the height of the list's rows and of the whole drop-down, so the two stay in step.
LONG RowHeight()
{
    return GetTextMetrics(GetScreenFont()).tmHeight + 2;
}

} // namespace

BOOL knListToolButton::Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                              const CString& name, int capacity)
{
    // The order matters: the popup needs the button's window as its parent, and the list needs the
    // popup's.
    if (!knSplitToolButton::Create(bitmapId, style, rect, parent, id, name, capacity) ||
        !popup_.Create({.style = WS_POPUP, .parent = m_hWnd}) ||
        !list_.Create({.className = WC_LISTBOX,
                       .style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED,
                       .parent = popup_.m_hWnd}))
        return FALSE;
    ListBox_SetItemHeight(ListBox(), RowHeight());
    return TRUE;
}

int knListToolButton::IndexOf(UINT id) const
{
    // Starts below the copies, so that the answer is the choice itself and not its copy.
    for (int index = copies_; index < List_GetCount(ListBox()); ++index)
        if (IdAt(index) == id)
            return index;
    return -1;
}

CString knListToolButton::CommandIDToString(UINT id) const
{
    return List_GetText(ListBox(), IndexOf(id));
}

UINT knListToolButton::CommandStringToID(const CString& caption) const
{
    // The choice of that very caption, before one whose caption differs from it only in the case of its
    // letters, before the first that begins with it: a remembered choice must not run one that begins alike.
    const int count = List_GetCount(ListBox());
    // For "sales" in a list of "Sales Tax" and "Sales", the first pass finds nothing and the
    // second returns "Sales", although "Sales Tax" stands above it. Copies are searched too, which
    // does no harm: they carry the id of their original.
    for (const bool exact : {true, false})
        for (int index = 0; index < count; ++index)
            if (const std::string item = List_GetText(ListBox(), index);
                exact ? item == caption.str() : kn::EqualNoCase(item, caption.str()))
                return IdAt(index);
    return IdAt(List_FindString(ListBox(), caption));
}

void knListToolButton::DisplayDropDown()
{
    // Goes backwards, so that a deletion does not shift rows still to be visited. The old copies
    // go as well, which is why copies_ is reset only after the loop. A forbidden choice is gone
    // for good unless the list is filled again.
    for (int index = List_GetCount(ListBox()) - 1; index >= 0; --index)
        if (index < copies_ || IsForbidden(IdAt(index)))
            List_DeleteString(ListBox(), index);
    copies_ = 0;
    if (List_GetCount(ListBox()) == 0)
        return SayThereIsNoChoice();

    // Each copy goes in at row 0, so the oldest must come first: with 7 as the latest and 9 before
    // it, 9 is inserted, then 7 above it. Remembered choices no longer in the list are skipped.
    // Counting each copy at once keeps IndexOf below them.
    for (const UINT id : LoadMRU() | std::views::reverse) {
        if (IndexOf(id) < 0)
            continue;
        List_SetItemData(ListBox(), List_InsertString(ListBox(), 0, CommandIDToString(id)), id);
        ++copies_;
    }
    // Measured only now, because the copies count towards the number of rows.
    MoveWindow(popup_.m_hWnd, DropDownPlace());
    MoveWindow(ListBox(), GetClientRect(popup_.m_hWnd));
    List_SetCurSel(ListBox(), 0);
    ShowWindow(popup_.m_hWnd, SW_SHOW);
    SetFocus(ListBox());
}

RECT knListToolButton::DropDownPlace() const
{
    const int count = List_GetCount(ListBox());
    LONG widest = 0;
    for (int index = 0; index < count; ++index)
        widest = std::max(widest, GetTextExtent(GetScreenFont(), List_GetText(ListBox(), index)).cx);
    // Six choices with five copies make 11 rows, one more than fit, so the scroll bar's width is
    // added.
    const LONG scrollBar = count > kVisibleRows ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const LONG width = widest + 2 * kIndent + scrollBar + 2 * GetSystemMetrics(SM_CXFRAME);
    const LONG height = kVisibleRows * RowHeight() + GetSystemMetrics(SM_CYFRAME);
    const POINT corner = DropDownCorner();
    const SIZE room = kn::MaximizedInterior();
    // Moved left or up where it would leave the room: with a corner at 900, a width of 200 and a
    // room of 1000, it starts at 800.
    return RECT{0, 0, width, height}.Offset(std::min(corner.x, room.cx - width),
                                            std::min(corner.y, room.cy - height));
}

void knListToolButton::DrawItem(const DRAWITEMSTRUCT& row) const
{
    const RECT& place = row.rcItem;
    const Pen pen{GetTextColor(row.hDC)};
    TextOut(row.hDC, {place.left + kIndent, place.top}, List_GetText(ListBox(), row.itemID), GetScreenFont(),
            pen.colour);
    if (copies_ == 0 || (row.itemID != copies_ - 1 && row.itemID != copies_))
        return;
    // Two lines part the copies from the choices. With three copies and rows 18 high, row 2 draws
    // its line at 52 and row 3 at 54.
    const LONG y = row.itemID == copies_ ? place.top : place.bottom - 2;
    DrawLine(row.hDC, {place.left, y}, {place.right, y}, pen);
}

void knListToolButton::Choose(bool remember)
{
    const UINT id = IdAt(List_GetCurSel(ListBox()));
    // Hidden before the command is sent, so that the list is not left open while the command runs.
    ShowWindow(popup_.m_hWnd, SW_HIDE);
    if (id != 0 && remember)
        InvokeCommand(id);
    else if (id != 0)
        Send(id);
}

LRESULT knListToolButton::Part::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        button_.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    } else if (message == WM_LBUTTONUP) {
        // The list box handles the click first, so that Choose reads the row it has selected.
        Default(message, wParam, lParam);
        button_.Choose(true);
    } else if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        button_.Choose(false);
    } else if (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE) ||
               (message == WM_ACTIVATE && !wParam)) {
        // Hidden and not destroyed, because the next opening uses the same popup and list.
        ShowWindow(button_.popup_.m_hWnd, SW_HIDE);
    } else {
        return CWnd::WindowProc(message, wParam, lParam);
    }
    return 0;
}

CString knMenuToolButton::CommandIDToString(UINT id) const
{
    const std::optional<MenuPlace> place = FindMenuCommand(menu_.m_hMenu, id);
    return place ? GetMenuItem(place->menu, place->position).text : "";
}

UINT knMenuToolButton::CommandStringToID(const CString& caption) const
{
    const std::vector<MenuItem> items = menu_.Items();
    // Compares the whole text, including case and any "&", so the caption must be exactly as
    // CommandIDToString gives it.
    const auto found = std::ranges::find(items, caption.str(), &MenuItem::text);
    return found == items.end() ? 0 : found->id;
}

void knMenuToolButton::DisplayDropDown()
{
    for (int position = menu_.GetMenuItemCount() - 1; position >= 0; --position)
        if (IsForbidden(menu_.GetItem(position).id))
            menu_.DeleteMenu(position);
    if (menu_.GetMenuItemCount() == 0)
        return SayThereIsNoChoice();

    for (int position = 0; position < menu_.GetMenuItemCount(); ++position) {
        MenuItem item = menu_.GetItem(position);
        // Set on every item, so that the previous latest choice loses its bold type.
        item.isDefault = !LoadMRU().empty() && item.id == LoadMRU().front();
        SetMenuItem(menu_.m_hMenu, position, item);
    }
    // The result is 0 when the menu is dismissed without a choice; then nothing is sent or
    // remembered.
    if (const UINT id = TrackPopupMenu(menu_.m_hMenu, DropDownCorner(), m_hWnd))
        InvokeCommand(id);
}
