/*
 * Keeps the items and the current index in an ItemList, and calls a Show function after each
 * change so that the widget follows. Keys and letters go through Choose, which notifies the
 * parent; the List_ functions look the list up by handle and change it without notifying. The
 * current index is either -1 or that of an existing item, and inserting or deleting has to shift
 * it.
 */
#include "platform/gui/windows/detail/item_list.h"

namespace kn::gui {

// Choose sends LBN_SELCHANGE for list and combo boxes alike.
static_assert(LBN_SELCHANGE == CBN_SELCHANGE);

int ItemList::FindPrefix(std::string_view prefix, int after) const
{
    // With three items and after at 1, the order is 2, 0, 1, so the given item is tried last. An
    // after of -1 starts at 0. An empty list never enters the loop, which avoids a division by
    // zero.
    for (int step = 1; step <= Count(); ++step) {
        const int index = (after + step) % Count();
        if (EqualNoCase(std::string_view(items[index].text).substr(0, prefix.size()), prefix))
            return index;
    }
    return -1;
}

void ItemList::Choose(int index)
{
    if (!Has(index))
        return;
    const bool changes = std::exchange(current, index) != index;
    ShowCurrent();
    if (changes)
        Notify(LBN_SELCHANGE);
}

void ItemList::MoveByKey(UINT key, int pageSize)
{
    // A page keeps one row in view: ten rows move by nine, and a page of one row or less still
    // moves by one.
    const int page = std::max(pageSize - 1, 1);
    int target = current;
    switch (key) {
    case VK_UP:
    case VK_LEFT: --target; break;
    case VK_DOWN:
    case VK_RIGHT: ++target; break;
    case VK_PRIOR: target -= page; break;
    case VK_NEXT: target += page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(); break;
    default: return;
    }
    // In an empty list this gives -1, which Choose ignores.
    Choose(std::min(std::max(target, 0), Count() - 1));
}

void ItemList::MoveByLetter(char letter)
{
    // The cast keeps letters above 127 from counting as negative. Space and control characters are
    // left out.
    if (static_cast<BYTE>(letter) > ' ')
        Choose(FindPrefix({&letter, 1}, current));
}

namespace {

std::shared_ptr<ItemList> ListWithItem(HWND handle, int index)
{
    auto list = FindWindowOf<ItemList>(handle);
    return list && list->Has(index) ? list : nullptr;
}

} // namespace
} // namespace kn::gui

using namespace kn::gui;

int List_GetCount(HWND handle)
{
    const auto list = FindWindowOf<ItemList>(handle);
    return list ? list->Count() : 0;
}

int List_InsertString(HWND handle, int index, std::string_view text)
{
    const auto list = FindWindowOf<ItemList>(handle);
    if (!list)
        return -1;
    if (!list->Has(index))
        index = list->Count();
    list->items.insert(list->items.begin() + index, {std::string(text)});
    // The same item stays current: inserting at 0 turns a current index of 2 into 3.
    if (list->current >= index)
        ++list->current;
    list->ShowInserted(index);
    return index;
}

void List_DeleteString(HWND handle, int index)
{
    const auto list = ListWithItem(handle, index);
    if (!list)
        return;
    list->items.erase(list->items.begin() + index);
    // Deleting the current item leaves none current; deleting one before it moves the index down
    // by one.
    if (list->current >= index)
        list->current = list->current == index ? -1 : list->current - 1;
    list->ShowDeleted(index);
}

void List_ResetContent(HWND handle)
{
    if (const auto list = FindWindowOf<ItemList>(handle)) {
        list->items.clear();
        list->current = -1;
        list->ShowCleared();
    }
}

std::string List_GetText(HWND handle, int index)
{
    const auto list = ListWithItem(handle, index);
    return list ? list->items[index].text : std::string();
}

void List_SetText(HWND handle, int index, std::string_view text)
{
    if (const auto list = ListWithItem(handle, index)) {
        list->items[index].text = text;
        list->ShowItem(index);
    }
}

intptr_t List_GetItemData(HWND handle, int index)
{
    const auto list = ListWithItem(handle, index);
    return list ? list->items[index].data : 0;
}

void List_SetItemData(HWND handle, int index, intptr_t data)
{
    if (const auto list = ListWithItem(handle, index)) {
        list->items[index].data = data;
        list->ShowItem(index);
    }
}

int List_FindString(HWND handle, std::string_view prefix)
{
    const auto list = FindWindowOf<ItemList>(handle);
    return list ? list->FindPrefix(prefix, -1) : -1;
}

int List_GetCurSel(HWND handle)
{
    const auto list = FindWindowOf<ItemList>(handle);
    return list ? list->current : -1;
}

void List_SetCurSel(HWND handle, int index)
{
    if (const auto list = FindWindowOf<ItemList>(handle)) {
        list->current = list->Has(index) ? index : -1;
        list->ShowCurrent();
    }
}
