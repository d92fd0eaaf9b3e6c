// The items of a list or a combo box, and which of them is the current one. The widget only shows them.
#pragma once

#include "platform/gui/windows/detail/control.h"

namespace kn::gui {

class ItemList : public Control<QWidget> {
public:
    struct Item {
        std::string text;
        intptr_t data = 0;
        bool marked = false; // in a multiple-selection list
    };

    using Control::Control;

    int Count() const { return static_cast<int>(items.size()); }
    bool Has(int index) const { return index >= 0 && index < Count(); }
    // Going round, from behind the given item.
    int FindPrefix(std::string_view prefix, int after) const;

    std::string Text() const override { return Has(current) ? items[current].text : std::string(); }

    // Each is called when the members below have changed.
    virtual void ShowInserted(int index) = 0;
    virtual void ShowDeleted(int index) = 0;
    virtual void ShowCleared() = 0;
    virtual void ShowItem(int index) = 0;
    virtual void ShowCurrent() = 0;

    std::vector<Item> items;
    int current = -1;

protected:
    // Makes an item current for the user, and tells the parent when that is a change.
    void Choose(int index);
    void MoveByKey(UINT key, int pageSize);
    void MoveByLetter(char letter);
};

} // namespace kn::gui
