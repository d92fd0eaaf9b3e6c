// A list box. Its first items are the lines that stand in the field's cells.
#pragma once

#include "platform/gui/windows.h"
#include "screen/choices.h"
#include "screen/detail/fields/field.h"
#include "screen/detail/fields/type_ahead.h"

namespace kn::screen {

class ListField final : public Field {
public:
    using Field::Field;

    // The numbers count from 1.
    short Count() const { return static_cast<short>(items_.size()); }
    short Insert(int number, const xw_list_def& definition, bool copy);
    void Delete(int number);
    void DeleteAll();
    void Change(int number, const xw_list_def& definition);
    const xw_list_def& Item(int number) const { return items_[IndexOf(number)].def; }
    short Top() const { return static_cast<short>(ListBox_GetTopIndex(Control()) + 1); }
    void SetTop(int number);

    void Place() override;
    void Show() override;
    Outcome Handle(const Window& source, const Event& event) override;
    void PreviewKey(const Event& event, const MSG& message) override;
    bool OnMouse(const MSG& message) override;
    void OnCommand(int control, WORD notification) override;

private:
    struct Entry {
        xw_list_def def;
        bool ownsText;
        std::unique_ptr<char[]> copy; // Callers keep pointers to it, so it must not move with the entry.

        void Define(const xw_list_def& definition);
        const char* Text() const { return def.text ? def.text : ""; }
    };

    void CreateControls() override;
    void Entered() override;
    std::string ItemText(int number) const override;

    int IndexOf(int number) const;
    void TakeItemsFromCells();
    void Select(int index);
    void SelectionMovedFrom(int before);
    bool OnKey(const Event& event);
    bool OnScroll(const MSG& message);

    std::vector<Entry> items_;
    int selected_ = -1; // in a list of multiple selection, the caret
    int top_ = 0;       // as of the last event
    TypeAhead typeAhead_;
};

} // namespace kn::screen
