// The fields of one window, which of them is active, and the user's entering and leaving it.
#pragma once

#include "screen/detail/fields/field.h"

namespace kn::screen {

class FieldList {
public:
    static constexpr int kMostFields = 1000;

    explicit FieldList(Window& window) : window_(window) {}

    const std::vector<FieldRef>& All() const { return fields_; }
    short Count() const { return static_cast<short>(fields_.size()); }
    // Null for a number that no field has.
    FieldRef Find(int number) const
    {
        return number >= 1 && number <= Count() ? fields_[number - 1] : nullptr;
    }
    // For those, that is fatal.
    FieldRef At(int number) const { return Range(number, number).front(); }
    std::vector<FieldRef> Range(int first, int last) const;

    void Insert(int position, const xw_field_def& definition);
    void Delete(int number);
    void Clear();
    // Those inside the part move. Those that it covers go, unless they are hidden.
    void Move(const Part& part, int rows, int columns);

    // The active field is the one that the user is in, or would be in if the window were active.
    short Active() const { return active_; }
    void SetActive(short number);
    // Null while the user is in none.
    const FieldRef& Edited() const { return edited_; }

    void Enter();
    // Answers whether the message function agrees to what comes next.
    bool Leave(short reason, short detail = 0, short targetField = 0, short targetWindow = 0);
    // The same without a message.
    void StopEditing();

private:
    void RenumberFrom(int number);

    Window& window_;
    std::vector<FieldRef> fields_;
    short active_ = 0;
    FieldRef edited_;
    const Field* announced_ = nullptr; // while its message is being sent
};

} // namespace kn::screen
