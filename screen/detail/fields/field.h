// A field: its definition, its text, and the controls that show it. Each type derives from this.
#pragma once

#include "platform/gui/windows.h"
#include "screen/detail/cell_buffer.h"
#include "screen/detail/event.h"
#include "screen/fields.h"

#include <memory>
#include <optional>
#include <span>
#include <utility>

namespace kn::screen {

// What a field made of an event.
struct Outcome {
    bool goesOn = false; // to the read, and so out of the field
    bool changed = false;
};

class Field {
public:
    // Without controls as yet. An unknown type is fatal.
    static std::shared_ptr<Field> Make(Window& window, const xw_field_def& definition);
    Field(Window& window, const xw_field_def& definition);
    Field(const Field&) = delete;
    virtual ~Field();

    const xw_field_def& Def() const { return def_; }
    short Number() const { return number_; }
    bool IsUsable() const { return !def_.display_only && !def_.hidden && !def_.disabled; }
    bool IsEdited() const;
    Part Cells() const { return Part::Run(def_.row, def_.column, def_.width); }

    // Its life

    void Build();
    void Destroy();
    void Renumber(short number);
    void Redefine(const xw_field_def& definition);
    void MoveBy(int rows, int columns);
    void SetHidden(bool hidden);
    void SetDisabled(bool disabled);
    // Puts the controls where the definition and the window's origin say.
    virtual void Place() = 0;

    // Its value. Only Show brings the controls up to date.

    void Put(const x_value_def& value);
    short Get(x_value_def& value);
    void Initialise();
    void CopyValueOf(const Field& other);
    void MarkChanged() { def_.changed = 1; }
    // Of a date that the user typed into a field showing two digits of the year: whether the year was typed
    // whole, as 2030 rather than 30, also once the text has taken its form and shows 30.
    bool YearTypedWhole() const;
    virtual void Show() = 0;
    // Tells the user what is wrong, and answers where.
    virtual bool Validate(short& /*position*/) { return true; }

    // Being edited

    void Enter();
    void Leave();
    // The event happened in that window.
    virtual Outcome Handle(const Window& source, const Event& event) = 0;
    // Gives the control the keys that it must see before the event is delivered.
    virtual void PreviewKey(const Event& /*event*/, const MSG& /*message*/) {}
    virtual short Cursor() const { return 0; }
    virtual void MoveCursor(short /*position*/) {}
    // Of what can be typed into; the others have nothing to select.
    virtual void SelectAll();

    // Its controls

    // Control k of field n has the id 50n + 50 + k.
    static constexpr int kIdsPerField = 50;
    static int NumberOfControl(int id) { return id / kIdsPerField - 1; }
    std::span<const HWND> Controls() const { return controls_; }
    virtual HWND FocusControl() const { return Control(); }
    // Answers false for a message that is left to the control.
    virtual bool OnMouse(const MSG& message);
    virtual void OnCommand(int /*control*/, WORD /*notification*/) {}

protected:
    virtual void CreateControls() = 0;
    virtual void Redefined(const xw_field_def& /*old*/) { Place(); }
    virtual void Moved(int /*rows*/, int /*columns*/) {}
    virtual void Entered() = 0;
    virtual void Left() {}
    // Of the chosen item, for the value record.
    virtual std::string ItemText(int /*number*/) const { return ""; }
    // What the value is read from.
    virtual std::string TextToRead() const { return text_; }

    HWND Control() const { return controls_.empty() ? nullptr : controls_.front(); }
    HWND AddControl(std::string_view className, DWORD style, WNDPROC procedure, std::string_view text = {});
    void RecreateControls();
    // A click asks for the field. Answers whether the user is in it then.
    bool Choose();
    // The same for a click on control `control` of a field that holds a choice. A click that ends the read
    // rather than entering the field, as where the program reads its fields one at a time, comes again once
    // the program's next read has entered it, so that one click chooses there too.
    bool ChooseByClick(int control, WORD notification);
    void SetText(std::string_view text);
    // The user's text takes its form, which may show fewer digits of the year than were typed.
    void TakeForm(std::string_view formed);
    // The text, as it now stands, is a form that a year typed whole took: an edit undone back to it.
    void KeepYearTypedWhole() { formOfWholeYear_ = text_; }
    // The number put that the field's stars stand for, while they stand.
    std::optional<double> NumberUnshown() const;
    // The user's typing, pasting or clearing made the text: it is read as it stands, even where it is the
    // text that was put.
    bool TypedOver() const { return typedOver_; }
    void SetTypedOver(bool typedOver) { typedOver_ = typedOver; }

    // For the fields that hold a choice

    // Of an event that is not a key.
    bool LeavesField(const Window& source, const Event& event) const;
    // Of the keys that page or are held with Ctrl: they leave where that is allowed, and beep elsewhere.
    bool LeavesByExit(short key) const;
    // -1 for none.
    int ChosenIndex() const;
    void SetChosenIndex(int index);

    Window& window_;
    xw_field_def def_;
    std::string text_; // without trailing blanks
    bool validated_ = false;
    std::vector<HWND> controls_;

private:
    void ResetMarks();
    void TakeWaitingClick();

    short number_ = 0;
    std::string handedOut_; // the long text of the last Get
    // A number put that is too wide to show, while its stars stand for it.
    std::optional<double> unshown_;
    // A date or a time put, whose field may show only some of it (two digits of the year, no day, no
    // seconds), and the text it showed as.
    struct Moment {
        std::string text;
        x_date_type date;
        x_time_type time;
    };
    std::optional<Moment> moment_;
    bool typedOver_ = false;
    // The form that a date typed with its whole year took, while it stands.
    std::optional<std::string> formOfWholeYear_;
};

using FieldRef = std::shared_ptr<Field>;

// Where a check box or a radio button with that label lies, beginning in a cell.
RECT LabelledButtonPlace(const Window& window, int row, int column, std::string_view label);

} // namespace kn::screen
