// Drop-down lists. Qt works the open list with the mouse; the keys stay with the control.

#include "platform/gui/windows/detail/item_list.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace kn::gui {
namespace {

class ComboBox : public ItemList {
public:
    explicit ComboBox(const CREATESTRUCT& create)
        : ItemList(create, new QComboBox), box(*static_cast<QComboBox*>(widget))
    {
        box.setFrame(!(style & CBS_FRAMELESS));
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
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (IsDropped() ? DLGC_WANTRETURN | DLGC_WANTESCAPE : 0);
        case WM_KILLFOCUS: Drop(false); break;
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
    void ShowCurrent() override
    {
        box.setCurrentIndex(current);
        if (box.view()->isVisible())
            box.view()->setCurrentIndex(box.model()->index(current, 0));
    }

    bool IsDropped() const { return dropping_ || box.view()->isVisible(); }

    // The list opens at the next fetch, by when a window that is just being built is shown.
    void Drop(bool drop)
    {
        dropping_ = drop;
        if (!drop)
            return box.hidePopup();
        Defer([handle = handle] {
            const auto combo = FindWindowOf<ComboBox>(handle);
            if (combo && std::exchange(combo->dropping_, false) && combo->box.isVisible())
                combo->box.showPopup();
        });
    }

    QComboBox& box;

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

} // namespace

WindowPtr MakeComboBox(const CREATESTRUCT& create)
{
    return AsksFor(create, WC_COMBOBOX) ? std::make_shared<ComboBox>(create) : nullptr;
}

} // namespace kn::gui

using namespace kn::gui;

void ComboBox_SetVisibleItems(HWND handle, int count)
{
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
