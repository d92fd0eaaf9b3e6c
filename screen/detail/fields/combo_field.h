// A drop-down list.
#pragma once

#include "screen/detail/fields/field.h"
#include "screen/detail/fields/type_ahead.h"

namespace kn::screen {

class ComboField final : public Field {
public:
    using Field::Field;

    // The numbers count from 1. An item without text is one like any other.
    short Count() const { return static_cast<short>(items_.size()); }
    short Insert(int number, std::string_view text);
    void Delete(int number);
    void DeleteAll();
    void Change(int number, std::string_view text);
    const std::string& Item(int number) const { return items_[IndexOf(number)]; }

    void Place() override;
    void Show() override;
    Outcome Handle(const Window& source, const Event& event) override;
    void PreviewKey(const Event& event, const MSG& message) override;
    bool OnMouse(const MSG& message) override;
    void OnCommand(int control, WORD notification) override;

private:
    void CreateControls() override;
    void Redefined(const xw_field_def& old) override;
    void Entered() override;
    void Left() override;
    std::string ItemText(int number) const override;

    int IndexOf(int number) const;
    // Answers whether that is a change.
    bool Select(int index);
    bool OnKey(const Event& event);

    std::vector<std::string> items_;
    int selected_ = -1;
    TypeAhead typeAhead_;
};

} // namespace kn::screen
