// The control of an entry field, and its validation.

#include "screen/detail/fields/entry_field.h"

#include "base/values.h"
#include "platform/gui/windows.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/fields/entry_rules.h"
#include "screen/detail/fields/field_text.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window.h"
#include "screen/drawing.h"
#include "screen/internal/hooks.h"
#include "screen/layer.h"
#include "screen/message_box.h"

namespace kn::screen {

namespace {

DWORD StyleOf(const xw_field_def& def)
{
    const DWORD frame = def.frameless ? 0 : WS_BORDER;
    if (def.type == FieldType::Alpha && def.lines > 1)
        return frame | ES_MULTILINE | (def.total_lines > def.lines ? WS_VSCROLL : 0);
    const bool left = def.type == FieldType::Phone || (def.type == FieldType::Alpha && !def.right_justify);
    return frame | (left ? 0 : ES_RIGHT);
}

void Voice(const Complaint& complaint)
{
    if (complaint.place == Complaint::Place::StatusLine)
        xw_beep();
    xw_wr_message(0,
                  complaint.place == Complaint::Place::Box ? MessageKind::Warning : MessageKind::StatusLine,
                  complaint.text);
}

} // namespace

void EntryField::CreateControls()
{
    view_.Attach(AddControl(WC_EDIT, StyleOf(def_), EntryProcedure));
    if (def_.display_only)
        Edit_SetBackground(Control(), BackgroundOf(window_.def.attribute));
}

void EntryField::Place()
{
    const int text = CellMetrics().textHeight;
    const int lines = HasLines() ? def_.lines : 1;
    // Its first line stands where a label in that row would.
    const RECT cells = Sized({window_.CellPoint(def_.row, def_.column).x, window_.TextTop(def_.row)},
                             def_.width * CellMetrics().cellWidth, lines * text);
    if (def_.frameless)
        return MoveWindow(Control(), cells);
    const bool roomy = window_.def.tall_rows || HasLines();
    MoveWindow(Control(), cells.Inflated(roomy ? 5 : 3, roomy ? text / 4 + 1 : 2));
}

void EntryField::Redefined(const xw_field_def& old)
{
    // The control of a field in use is never made anew.
    if (StyleOf(old) != StyleOf(def_) && !IsEdited())
        return RecreateControls();
    if (def_.display_only != old.display_only)
        Edit_SetBackground(Control(), def_.display_only ? BackgroundOf(window_.def.attribute)
                                                        : GetSysColor(COLOR_WINDOW));
    Place();
}

void EntryField::Display(std::string_view text)
{
    std::string shown = def_.password ? std::string(text.size(), '*') : std::string(text);
    if (!HasLines())
        std::ranges::replace(shown, '\r', ' ');
    view_.Show(shown);
}

// In the field being edited, a text put that the user sees already changes only whose it is: the blanks typed
// at its end stay, and the cursor after them.
void EntryField::Show()
{
    if (!IsEdited()) {
        Display(text_);
        view_.Select(0, 0);
    } else if (TrimRight(draft_.text, " ") != text_) {
        Adopt({text_, std::min<int>(draft_.cursor, text_.size()), TypedOver(), YearTypedWhole()});
    } else {
        draft_.typed = TypedOver();
        draft_.wholeYear = YearTypedWhole();
    }
}

void EntryField::ShowCursor(int anchor)
{
    view_.Select(anchor, draft_.cursor);
    ShapeCaret();
}

void EntryField::ShapeCaret() const
{
    const char under = def_.password ? '*' : draft_.cursor < Length() ? draft_.text[draft_.cursor] : ' ';
    CreateCaret(Control(),
                {IsOvertyping() ? std::max(TextWidth({&under, 1}), 2) : 1, CellMetrics().textHeight});
}

void EntryField::MoveCursor(short position)
{
    draft_.cursor = std::clamp(position - 1, 0, Length());
    ShowCursor();
}

void EntryField::Entered()
{
    touched_ = false;
    draft_ = {text_, static_cast<int>(text_.size()), TypedOver(), YearTypedWhole()};
    history_ = {draft_};
    current_ = 0;
    Display(text_);
    SetFocus(Control());
    // All is selected, so that typing replaces it. What cannot be typed into is shown from its start.
    if (def_.display_only)
        draft_.cursor = 0;
    ShowCursor(0);
    BindActions();
}

void EntryField::Left()
{
    for (const EditAction action :
         {EditAction::Cut, EditAction::Copy, EditAction::Paste, EditAction::Undo, EditAction::Redo})
        UnbindAction(action);
    history_.clear();
    TakeFormQuietly();
    // A long text stays scrolled to where the user was.
    if (HasLines()) {
        Display(text_);
        view_.Select(draft_.cursor, draft_.cursor);
    } else {
        Show();
    }
}

bool EntryField::Validate(short& position)
{
    if (validated_)
        return true;
    // Stars hold no digits to check: the number that they stand for is checked in their place.
    if (const auto put = NumberUnshown()) {
        const auto complaint = CheckNumber(def_, *put);
        if (complaint)
            Voice(*complaint);
        position = static_cast<short>(text_.size() + 1);
        return validated_ = !complaint;
    }
    const auto verdict = CheckEntry(def_, text_, _xw_fixed_decimal());
    short fault = 0;
    if (const Complaint* complaint = std::get_if<Complaint>(&verdict)) {
        Voice(*complaint);
        fault = static_cast<short>(complaint->position);
    } else if (def_.key_format && !text_.empty() && !HoldsLongText(def_)) {
        x_value_def value{};
        ReadValue(def_, std::get<std::string>(verdict), value);
        if ((validated_ = xk_valid(def_.key_format, def_.key_part, nullptr, &fault, &value)))
            SetText(TextOf(value.alpha));
    } else {
        TakeForm(std::get<std::string>(verdict));
        validated_ = true;
    }

    if (validated_) {
        Show();
        return true;
    }
    const bool fromTheLeft = def_.type == FieldType::Alpha && !def_.right_justify;
    position = fault ? fault : static_cast<short>(fromTheLeft ? 1 : text_.size() + 1);
    return false;
}

// A button that asks for no checks leaves the text as typed, and its digits alone would be read as the
// value: "1000" in a field of two decimals would be 10.00. So a text that passes the checks is read in its
// form, and takes it however the field is left: the same keys give the same value. One that fails is for the
// checks that the program runs to tell.
std::optional<std::string> EntryField::FormPassingTheChecks() const
{
    if (validated_ || def_.key_format)
        return std::nullopt;
    auto verdict = CheckEntry(def_, text_, _xw_fixed_decimal());
    if (std::string* const formed = std::get_if<std::string>(&verdict))
        return std::move(*formed);
    return std::nullopt;
}

void EntryField::TakeFormQuietly()
{
    if (const auto formed = FormPassingTheChecks()) {
        TakeForm(*formed);
        validated_ = true;
    }
}

std::string EntryField::TextToRead() const
{
    return FormPassingTheChecks().value_or(text_);
}

bool EntryField::MayLeave(Exit exit)
{
    const bool wanted =
        exit == Exit::LeavesIfValid || (exit == Exit::LeavesIfValidOrUntouched && touched_ && def_.non_blank);
    short position = 0;
    if (!wanted || Validate(position))
        return exit != Exit::Stays;
    if (IsEdited())
        MoveCursor(position);
    return false;
}

Outcome EntryField::Handle(const Window& source, const Event& event)
{
    // What the program put since the last event is taken first.
    Show();
    justChanged_ = false;
    const Exit exit = event.type == InputEvent::Key ? OnKey(event) : OnOtherEvent(source, event);
    const bool changed = justChanged_;
    touched_ |= changed;
    return {MayLeave(exit), changed};
}

// Only the control knows where its lines wrap.
void EntryField::PreviewKey(const Event& event, const MSG& message)
{
    switch (event.Key()) {
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::PageUp:
    case KeyCode::PageDown:
    case KeyCode::CtrlHome:
    case KeyCode::CtrlEnd:
        if (!Scrolls())
            return;
        [[fallthrough]];
    case KeyCode::Up:
    case KeyCode::Down:
        if (!HasLines())
            return;
        DefWindowProc(Control(), message.message, message.wParam, message.lParam);
        draft_.cursor = Selection().start;
        ShapeCaret();
    }
}

bool EntryField::ShowsNoValue() const
{
    return text_.empty() || (def_.type == FieldType::Numeric && NumberIn(def_, text_) == 0);
}

bool EntryField::OnMouse(const MSG& message)
{
    const bool click = message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK;
    if (def_.display_only && (click || message.message == WM_MOUSEMOVE)) {
        const short type = message.message == WM_MOUSEMOVE     ? InputEvent::MouseMove
                           : message.message == WM_LBUTTONDOWN ? InputEvent::MouseDown
                                                               : InputEvent::DoubleClick;
        const POINT point =
            ScreenToClient(window_.hwnd, ClientToScreen(Control(), UnpackPoint(message.lParam)));
        Deliver(window_, MouseEvent(window_, type, point, message.wParam));
        return true;
    }
    const bool entering = !IsEdited();
    if (click && Choose()) {
        // What shows no value is all selected on entering, and the next key replaces it as after Enter.
        if (entering && ShowsNoValue())
            return true;
        DefWindowProc(Control(), message.message, message.wParam, message.lParam);
        draft_.cursor = Selection().start;
        ShapeCaret();
        if (window_.read && window_.read->answered)
            window_.read->record.cursor = Cursor();
    }
    return click;
}

} // namespace kn::screen
