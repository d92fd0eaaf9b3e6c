// A group of radio buttons, made from the labels that stand in the field's cells. The arrows move the focus;
// Tab, Enter or a click makes the choice.
#pragma once

#include "screen/detail/fields/field.h"
#include "screen/detail/fields/type_ahead.h"

namespace kn::screen {

class RadioField final : public Field {
public:
    using Field::Field;

    // The numbers count from 1.
    const std::string& Label(int number) const;
    void SetLabel(int number, std::string_view label);

    void Place() override;
    void Show() override;
    Outcome Handle(const Window& source, const Event& event) override;
    HWND FocusControl() const override;
    void OnCommand(int control, WORD notification) override;

private:
    struct Item {
        int row;
        int column; // of the label
        std::string label;
    };

    void CreateControls() override;
    void Redefined(const xw_field_def& old) override;
    void Moved(int rows, int columns) override;
    void Entered() override;
    std::string ItemText(int number) const override;

    std::vector<int> ColumnStarts() const;
    void TakeLabels(std::vector<int> columnStarts, int firstRow);
    void AddMissingControls();
    int Count() const { return static_cast<int>(items_.size()); }
    void Check(int index);
    bool OnKey(const Event& event);
    bool MoveFocus(short key);

    std::vector<Item> items_;
    int focus_ = 0;
    int checked_ = -1;
    int clicked_ = 0;
    TypeAhead typeAhead_;
};

} // namespace kn::screen
