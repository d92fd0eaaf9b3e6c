// A field that is typed into: text, a number, a date, a time, a phone or a social security number.
#pragma once

#include "screen/detail/fields/edit_view.h"
#include "screen/detail/fields/field.h"

#include <optional>

namespace kn::screen {

class EntryField final : public Field {
public:
    using Field::Field;

    void Place() override;
    void Show() override;
    bool Validate(short& position) override;
    Outcome Handle(const Window& source, const Event& event) override;
    void PreviewKey(const Event& event, const MSG& message) override;
    short Cursor() const override { return static_cast<short>(draft_.cursor + 1); }
    void MoveCursor(short position) override;
    bool OnMouse(const MSG& message) override;
    void SelectAll() override;

private:
    // The text while it is edited. Unlike the field's, it keeps the blanks typed at its end.
    struct Draft {
        std::string text;
        int cursor = 0;         // the characters before it
        bool typed = false;     // by the user (Field::TypedOver)
        bool wholeYear = false; // its year was typed whole, though it shows two digits of it
    };

    // What becomes of the user, as far as the field is concerned.
    enum class Exit { Stays, Leaves, LeavesIfValid, LeavesIfValidOrUntouched };

    void CreateControls() override;
    void Redefined(const xw_field_def& old) override;
    void Entered() override;
    void Left() override;

    bool HasLines() const { return def_.type == FieldType::Alpha && def_.lines > 1; }
    bool Scrolls() const { return HasLines() && def_.total_lines > def_.lines; }
    int Length() const { return static_cast<int>(draft_.text.size()); }
    void Display(std::string_view text);
    void ShowCursor(int anchor);
    void ShowCursor() { ShowCursor(draft_.cursor); }
    void ShapeCaret() const;
    bool MayLeave(Exit exit);
    void TakeFormQuietly();
    std::optional<std::string> FormPassingTheChecks() const;
    std::string TextToRead() const override;
    bool ShowsNoValue() const;

    // entry_editing.cpp
    Exit OnKey(const Event& event);
    Exit OnOtherEvent(const Window& source, const Event& event) const;
    bool Writable() const;
    EditSelection Selection() const;
    bool Replace(EditSelection range, std::string_view text);
    void Adopt(const Draft& draft);
    void Type(char character);
    void Erase(int direction);
    void Step(int direction, bool extend);
    void Extend(int cursor);
    void TabStop();
    void Remember();

    void BindActions();
    void Copy() const;
    void Cut();
    void Paste();
    void Recall(int direction);
    void ReportAction();

    EditView view_;
    Draft draft_;
    bool touched_ = false;     // since it was entered
    bool justChanged_ = false; // by the event in hand
    std::vector<Draft> history_;
    size_t current_ = 0; // in the history
};

} // namespace kn::screen
