// Drop-down lists. Qt works the open list with the mouse; the keys stay with the control, or with its edit
// part, which is a window of its own over the box's text.

#include "platform/gui/windows/detail/item_list.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>

namespace kn::gui {
namespace {

// The base class's items and current are the state, and a QComboBox mirrors them through the Show
// functions. A choice with the mouse comes back through Qt's activated signal and ends in Choose,
// while keys arrive as messages and move the selection through the base. An editable box also has
// an edit control as its child, which holds the focus and passes the keys meant for the list to
// EditKey. Work that must wait goes through Defer with the handle alone and looks the box up
// again, since the window may be gone by then.
constexpr int kArrowWidth = 20;

// CBS_DROPDOWN (2) is also a bit of CBS_DROPDOWNLIST (3), so both bits are compared: 2 & 3 is 2,
// editable; 3 & 3 is 3, not. CBS_FRAMELESS does not matter.
bool IsEditable(DWORD style)
{
    return (style & CBS_DROPDOWNLIST) == CBS_DROPDOWN;
}

LRESULT EditPartProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// A right click on the open list is one on the box, which shows the box's menu. The list would take the
// release for a choice and close, so the right button is the box's alone there.
class RightClickOnList : public QObject {
public:
    // The list's viewport is the filter's parent and deletes it.
    RightClickOnList(HWND box, QWidget* list) : QObject(list), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick && type != QEvent::ContextMenu)
            return false;
        // A context menu event is no QMouseEvent, so its type is tested before the cast.
        if (type != QEvent::ContextMenu && static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
            return false;
        // Only the press asks for the menu. The release, the double click and Qt's own context
        // menu event are swallowed, so one click gives one menu.
        if (type == QEvent::MouseButtonPress) {
            const auto* list = static_cast<QWidget*>(watched);
            const POINT point =
                FromQPoint(list->mapToGlobal(static_cast<QMouseEvent*>(event)->position().toPoint()));
            Defer([box = box_, point] {
                if (IsWindow(box))
                    SendMessage(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), PackPoint(point));
            });
        }
        return true;
    }

private:
    HWND box_;
};

class ComboBox : public ItemList {
public:
    explicit ComboBox(const CREATESTRUCT& create)
        : ItemList(create, new QComboBox), box(*static_cast<QComboBox*>(widget))
    {
        box.setFrame(!(style & CBS_FRAMELESS));
        box.view()->viewport()->installEventFilter(new RightClickOnList(handle, box.view()->viewport()));
        // The edit part needs a finished window as its parent, and inside the constructor there is
        // none that FindWindowOf could return.
        if (IsEditable(style))
            Defer([handle = handle] {
                if (const auto combo = FindWindowOf<ComboBox>(handle))
                    combo->MakeEditPart();
            });
        // Qt emits activated only for the user's choice, not for setCurrentIndex, so ShowCurrent
        // does not come back here as a choice.
        QObject::connect(&box, &QComboBox::activated, [handle = handle](int index) {
            Defer([=] {
                if (const auto combo = FindWindowOf<ComboBox>(handle))
                    combo->Choose(index);
            });
        });
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE:
            // An open list claims Enter and Escape, which otherwise remain the dialog's.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (IsDropped() ? DLGC_WANTRETURN | DLGC_WANTESCAPE : 0);
        case WM_SETFOCUS:
            if (edit)
                SetFocus(edit);
            break;
        case WM_KILLFOCUS:
            // wParam is the window that gets the focus. Passing it to the box's own edit part must
            // not close the list.
            if (reinterpret_cast<HWND>(wParam) != edit)
                Drop(false);
            break;
        case WM_COMMAND:
            // The edit part reports to its parent, which is this box. The box repeats the change
            // to its own parent as two notifications, the update first.
            if (edit && reinterpret_cast<HWND>(lParam) == edit && HIWORD(wParam) == EN_CHANGE) {
                Notify(CBN_EDITUPDATE);
                Notify(CBN_EDITCHANGE);
            }
            return 0;
        case WM_SIZE: PlaceEditPart(); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (TakeFocus())
                Drop(true);
            break;
        case WM_KEYDOWN: KeyDown(static_cast<UINT>(wParam)); break;
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP)
                Drop(!IsDropped());
            break;
        case WM_CHAR: MoveByLetter(static_cast<char>(wParam)); break;
        }
        return ItemList::Handle(message, wParam, lParam);
    }

    // The item is already in items. Qt selects the first item put into an empty box by itself, so
    // ShowCurrent sets the index back, for example from 0 to -1.
    void ShowInserted(int index) override
    {
        box.insertItem(index, ToQString(items[index].text));
        ShowCurrent();
    }
    void ShowDeleted(int index) override
    {
        box.removeItem(index);
        ShowCurrent();
    }
    void ShowCleared() override { box.clear(); }
    void ShowItem(int index) override { box.setItemText(index, ToQString(items[index].text)); }
    // The user may have typed something that is no item, so the edit part's text counts once it
    // exists.
    std::string Text() const override { return edit ? GetWindowText(edit) : ItemList::Text(); }
    void ShowText() override
    {
        if (edit && GetWindowText(edit) != text)
            SetWindowText(edit, text);
    }

    void ShowCurrent() override
    {
        // With no current item the typed text stays. Otherwise the item's text replaces it, wholly
        // selected so that typing overwrites it.
        if (edit && Has(current) && GetWindowText(edit) != items[current].text) {
            SetWindowText(edit, items[current].text);
            Edit_SetSel(edit, 0, -1);
        }
        box.setCurrentIndex(current);
        // The highlighted row of an open list does not follow the box's index, so it is moved
        // separately.
        if (box.view()->isVisible())
            box.view()->setCurrentIndex(box.model()->index(current, 0));
    }

    // A list that is about to open counts as open, so a second Alt+Down or F4 before the fetch
    // calls it off.
    bool IsDropped() const { return dropping_ || box.view()->isVisible(); }

    // The list opens at the next fetch, by when a window that is just being built is shown.
    void Drop(bool drop)
    {
        dropping_ = drop;
        if (!drop)
            return box.hidePopup();
        Defer([handle = handle] {
            const auto combo = FindWindowOf<ComboBox>(handle);
            // The flag is taken down whether or not the list opens. A Drop(false) in between has
            // already cleared it, and of two requests only the first opens the list.
            if (combo && std::exchange(combo->dropping_, false) && combo->box.isVisible())
                combo->box.showPopup();
        });
    }

    void MakeEditPart()
    {
        // Both the deferred call and ComboBox_GetEdit come here; whichever is second finds the
        // edit part made.
        if (edit || !IsAlive())
            return;
        edit = CreateWindow({.className = WC_EDIT,
                             .text = text,
                             .style = WS_CHILD | WS_VISIBLE | (style & WS_DISABLED),
                             .parent = handle,
                             .id = kComboEditId});
        if (!edit)
            return;
        SubclassWindow(edit, EditPartProcedure);
        PlaceEditPart();
        // The box may have received the focus before there was an edit part to pass it to.
        if (GetFocus() == handle)
            SetFocus(edit);
    }

    void PlaceEditPart()
    {
        if (!edit)
            return;
        const RECT client = GetClientRect(handle);
        // A client area of 120 x 24 gives the edges 2, 2, 100 and 22, which leaves the arrow free.
        // The minimum of 3 keeps a tiny box's edit part one pixel wide and high.
        MoveWindow(edit, {2, 2, std::max<LONG>(client.right - kArrowWidth, 3),
                          std::max<LONG>(client.bottom - 2, 3)});
    }

    // The keys that work the list rather than the text.
    bool EditKey(UINT message, WPARAM key)
    {
        if (message == WM_SYSKEYDOWN && (key == VK_DOWN || key == VK_UP)) {
            Drop(!IsDropped());
            return true;
        }
        if (message != WM_KEYDOWN)
            return false;
        // With the list closed, Enter and Escape are not taken here and go on to the edit control.
        if (key == VK_F4 || (IsDropped() && (key == VK_ESCAPE || key == VK_RETURN))) {
            KeyDown(static_cast<UINT>(key));
            return true;
        }
        // Left, Right, Home and End are missing on purpose of the text: they move its caret.
        if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) {
            MoveByKey(static_cast<UINT>(key), box.maxVisibleItems());
            return true;
        }
        return false;
    }

    QComboBox& box;
    HWND edit = nullptr;

private:
    void KeyDown(UINT key)
    {
        if (key == VK_F4)
            Drop(!IsDropped());
        else if (key == VK_ESCAPE || key == VK_RETURN)
            Drop(false);
        else
            MoveByKey(key, box.maxVisibleItems());
    }

    bool dropping_ = false;
};

LRESULT EditPartProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DefWindowProc(edit, message, wParam, lParam) | DLGC_WANTARROWS;
    // A key that worked the list stops here, so the edit control does not act on it as well.
    if (const auto combo = FindWindowOf<ComboBox>(GetParent(edit)); combo && combo->EditKey(message, wParam))
        return 0;
    // The focus may go to the box itself without closing the list, as the box hands it straight
    // back. The message still goes on, since the edit control has its own work to do on it.
    if (message == WM_KILLFOCUS)
        if (const auto combo = FindWindowOf<ComboBox>(GetParent(edit));
            combo && reinterpret_cast<HWND>(wParam) != combo->handle)
            combo->Drop(false);
    return DefWindowProc(edit, message, wParam, lParam);
}

} // namespace

WindowPtr MakeComboBox(const CREATESTRUCT& create)
{
    return AsksFor(create, WC_COMBOBOX) ? std::make_shared<ComboBox>(create) : nullptr;
}

} // namespace kn::gui

using namespace kn::gui;

void ComboBox_SetVisibleItems(HWND handle, int count)
{
    // At least one row. The count is also the step of Page Up and Page Down.
    if (const auto combo = FindWindowOf<ComboBox>(handle))
        combo->box.setMaxVisibleItems(std::max(count, 1));
}

void ComboBox_ShowDropdown(HWND handle, bool show)
{
    if (const auto combo = FindWindowOf<ComboBox>(handle))
        combo->Drop(show);
}

bool ComboBox_GetDroppedState(HWND handle)
{
    const auto combo = FindWindowOf<ComboBox>(handle);
    return combo && combo->IsDropped();
}

HWND ComboBox_GetEdit(HWND handle)
{
    const auto combo = FindWindowOf<ComboBox>(handle);
    // A caller may ask right after creating the box, before the deferred call has run, so the edit
    // part is made now.
    if (combo && !combo->edit && IsEditable(combo->style))
        combo->MakeEditPart();
    return combo ? combo->edit : nullptr;
}
