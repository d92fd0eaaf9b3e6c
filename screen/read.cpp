/*
 * Lets the user work in the fields of a popup until an event ends the read. FieldRead::Run enters
 * a field, waits in a nested message loop and sorts the event: go on, end as it is, or end only if
 * the fields are valid. The caller's xw_read_def carries the start in and the event out, and
 * between rounds also the place of a bad value. The functions after the reads validate fields and
 * move the user between them in windows that need not be popups.
 */
#include "screen/input.h"

#include "screen/buttons.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/navigation.h"
#include "screen/detail/window_table.h"
#include "screen/fields.h"

using namespace kn;
using namespace kn::screen;

namespace {

WindowRef ActivePopup()
{
    WindowRef window = Checked(xw_active_window());
    Require(window->def.popup, Fault::NotAPopup);
    return window;
}

// Each wait has a loop of its own, which ends on its own event or with its window.
void WaitForEvent(Window& window, xw_read_def& record)
{
    xw_refresh();
    MessageLoop loop(window.hwnd);
    PendingRead read{record, loop};
    // A read can start inside another on the same window, so the outer one is kept and put back.
    // The pointer leads into this stack frame and must not stay set after the return.
    PendingRead* const outer = std::exchange(window.read, &read);
    if (!window.closed)
        loop.Run();
    window.read = outer;
    // Without an answer, the window closed before or during the loop. The two inputs are zeroed so
    // that a record used again does not start at an old place.
    if (!read.answered) {
        record.type = InputEvent::Close;
        record.start_field = record.cursor = 0;
    }
}

class FieldRead {
public:
    FieldRead(WindowRef window, xw_read_def& record, short first, short last)
        : window_(std::move(window)), fields_(window_->fields), record_(record), first_(first), last_(last)
    {}

    bool Run()
    {
        fields_.Range(first_, last_);
        const short start = record_.start_field ? record_.start_field : first_;
        Require(start >= first_ && start <= last_, Fault::StartFieldOutsideRead);
        const short usable = FirstUsableFrom(fields_, start);
        if (fields_.Edited() && fields_.Active() != usable)
            fields_.Leave(0);
        fields_.SetActive(std::min(usable, last_));
        // No field from the start to the end of the range can be used, so the answer comes at
        // once, as if Enter had led past the end: for 3 to 5, left_field is 5 and field is 6.
        if (usable > last_) {
            record_ = {.type = InputEvent::Key,
                       .key = KeyCode::Enter,
                       .left_field = last_,
                       .field = static_cast<short>(last_ + 1)};
            return true;
        }

        Ending ending;
        do
            ending = NextEvent();
        while (ending == Ending::None || (ending == Ending::IfValid && !AllValid()));
        if (Windows().IsActive(*window_) && fields_.Edited())
            fields_.Leave(0);
        return ending == Ending::IfValid;
    }

private:
    // None goes on reading, AsItIs returns without validating, and IfValid returns only once
    // AllValid agrees; until then the user is put back in the bad field.
    enum class Ending { None, AsItIs, IfValid };

    Ending NextEvent()
    {
        // A field that a click has entered keeps what the mouse selected.
        const short present = fields_.Edited() ? fields_.Edited()->Cursor() : 0;
        fields_.Enter();
        // Taken out of the record so that it counts for one round only. AllValid sets it again to
        // lead the user to the mistake.
        if (const short cursor = std::exchange(record_.cursor, 0);
            cursor && cursor != present && fields_.Edited())
            fields_.Edited()->MoveCursor(cursor);
        const short before = fields_.Active();
        WaitForEvent(*window_, record_);
        if (window_->closed)
            return Ending::AsItIs;

        const bool otherWindow = record_.window != 0 && record_.window != window_->Number();
        if (!Windows().IsActive(*window_) || otherWindow || record_.field < first_ ||
            record_.field > std::min(last_, fields_.Count()))
            return OnLeavingTheRange(otherWindow);
        fields_.SetActive(record_.field);
        // With xw_allow_exit, a moving key ends the read only when it left the user in the same
        // field; otherwise the read goes on in the new one.
        return OnEvent(window_->allowExit && record_.field == before);
    }

    bool IsKey(std::initializer_list<short> keys) const
    {
        return record_.type == InputEvent::Key && std::ranges::count(keys, record_.key);
    }

    // A button that asks for it gets valid fields, in whichever window of the group it stands.
    Ending OnButton() const
    {
        const WindowRef source = Windows().Find(record_.window ? record_.window : window_->Number());
        const Button* const button = source ? source->buttons.Find(record_.button) : nullptr;
        return button && button->validates ? Ending::IfValid : Ending::AsItIs;
    }

    // Going forwards asks for valid fields, going back does not: in a read of 3 to 5, a click on
    // field 7 validates first and a click on field 2 returns at once.
    Ending OnLeavingTheRange(bool otherWindow) const
    {
        if (record_.type == InputEvent::Button && Windows().IsActive(*window_))
            return OnButton();
        const bool onwards =
            IsKey({KeyCode::Tab, KeyCode::End, KeyCode::Down, KeyCode::Enter}) ||
            (record_.type == InputEvent::FieldChosen && (otherWindow || record_.field > last_));
        return onwards ? Ending::IfValid : Ending::AsItIs;
    }

    Ending OnEvent(bool exits) const
    {
        if (exits && IsKey({KeyCode::Tab, KeyCode::End, KeyCode::Down}))
            return Ending::IfValid;
        if ((exits && IsKey({KeyCode::ShiftTab, KeyCode::Home, KeyCode::Up})) ||
            IsKey({KeyCode::PageUp, KeyCode::PageDown}))
            return Ending::AsItIs;
        if (record_.type == InputEvent::Button)
            return OnButton();
        // Compares by value, so the order of the InputEvent constants decides which events end a
        // read.
        return record_.type >= InputEvent::HorizontalScroll && record_.type != InputEvent::ControlChanged
                   ? Ending::AsItIs
                   : Ending::None;
    }

    bool AllValid()
    {
        // Leaving afterwards would take the complaint off the status line.
        if (fields_.Edited())
            fields_.Leave(0);
        short field = 0, position = 0;
        const short last = std::min(last_, fields_.Count());
        if (last < first_ || xw_edit_fields(window_->Number(), first_, last, &field, &position))
            return true;
        fields_.SetActive(field);
        record_.cursor = position;
        return false;
    }

    // Must stay declared before fields_, which is bound to a member of this window during
    // construction.
    const WindowRef window_;
    FieldList& fields_;
    xw_read_def& record_;
    const short first_, last_;
};

} // namespace

short xw_rd_fields(xw_read_def* read, short first, short last)
{
    return FieldRead(ActivePopup(), *read, first, last).Run();
}

short xw_rd_panel(xw_read_def* read)
{
    return xw_rd_fields(read, 1, ActivePopup()->fields.Count());
}

void xw_rd_key(xw_read_def* read)
{
    // Held for the whole wait, because WaitForEvent still uses the window after it has closed.
    const WindowRef window = ActivePopup();
    window->fields.SetActive(0);
    WaitForEvent(*window, *read);
}

void xw_process_modal_window()
{
    const WindowRef window = ActivePopup();
    AfterEvent();
    // The window may have closed during AfterEvent, so the loop starts only if it is still open.
    if (!window->closed)
        MessageLoop(window->hwnd).Run();
}

// What the four values mean depends on the type. A thumb event takes its position from the
// window's definition and not from the record. FieldLeft is a WindowMessage among InputEvent
// labels, and the switch compiles only while their values differ.
short xw_send_read_message(const xw_read_def* read, xw_message_fun function)
{
    const short window = xw_active_window();
    const auto send = [&](short a1, short a2, short a3, short a4) {
        return function(window, read->type, a1, a2, a3, a4, 0);
    };
    switch (read->type) {
    case InputEvent::Key: return send(0, 0, read->key, read->character);
    case InputEvent::MouseDown:
    case InputEvent::MouseUp:
    case InputEvent::MouseMove:
    case InputEvent::DoubleClick: return send(read->half_row, read->half_column, read->row, read->column);
    case InputEvent::FieldChosen: return send(read->chosen, 0, 0, 0);
    case InputEvent::HorizontalScroll:
    case InputEvent::VerticalScroll: return send(0, 0, read->key, 0);
    case InputEvent::HorizontalThumb: return send(1, 0, Checked(window)->def.horizontal_position, 0);
    case InputEvent::VerticalThumb: return send(1, 0, Checked(window)->def.vertical_position, 0);
    case InputEvent::Button: return send(0, 0, read->button, read->character);
    case WindowMessage::FieldLeft: return send(read->left_field, 0, read->key, read->field);
    default: return send(0, 0, 0, 0);
    }
}

// Stops at the first bad field, so the later ones are not reformatted. Fields that cannot be used
// are passed over, and both result pointers may be null.
short xw_edit_fields(short number, short first, short last, short* failed, short* position)
{
    const Changing window(number);
    for (const FieldRef& field : window->fields.Range(first, last)) {
        if (short fault = 0; field->IsUsable() && !field->Validate(fault)) {
            if (failed)
                *failed = field->Number();
            if (position)
                *position = fault;
            return 0;
        }
    }
    return 1;
}

short xw_edit_panel(short window, short* field, short* position)
{
    const short count = xw_num_fields(window);
    return count == 0 || xw_edit_fields(window, 1, count, field, position);
}

void xw_set_active_field(short number, short wanted)
{
    const Changing window(number);
    FieldList& fields = window->fields;
    Require(wanted >= 0 && wanted <= fields.Count(), Fault::BadActiveField);
    if (fields.Edited() && fields.Active() == wanted)
        return;
    if (const WindowRef active = Windows().Active(); active && active->fields.Edited()) {
        active->fields.Leave(wanted ? WindowMessage::FieldEntered : 0, 0, wanted);
        // A field that is still being edited has refused to be left, and the move is given up.
        if (Windows().Active()->fields.Edited())
            return;
    }
    fields.SetActive(wanted);
    // The message function hears of a field that cannot be entered as if the user had passed through it.
    if (const FieldRef field = fields.Find(wanted); field && (field->Def().hidden || field->Def().disabled)) {
        // The new active field is set between the two messages, because FieldLeft reports where
        // the user goes next. An answer of false stops before that field is entered.
        window->Send(WindowMessage::FieldEntered, wanted);
        fields.SetActive(FirstUsableFrom(fields, wanted));
        if (!window->Send(WindowMessage::FieldLeft, wanted, WindowMessage::FieldEntered, 0, fields.Active()))
            return;
    }
    fields.Enter();
}

short xw_active_field(short window)
{
    return Checked(window)->fields.Active();
}

void xw_move_entry_cursor(short window, short number, short position)
{
    const FieldRef field = Checked(window)->fields.At(number);
    Require(IsEntryType(field->Def().type), Fault::NotAnEntryField);
    Require(field->IsEdited(), Fault::FieldNotBeingEdited);
    field->MoveCursor(position);
}

void xw_allow_exit(short window, short allow)
{
    // NextEvent looks at this after a wait, so it also affects a read that is already running.
    Checked(window)->allowExit = allow;
}

short kn::ReadButton()
{
    for (;;) {
        // A new record each round starts again at the first field. Close has to end the loop,
        // because another round would read whichever window is active then.
        xw_read_def read{};
        xw_rd_panel(&read);
        if (read.type == InputEvent::Button)
            return read.button;
        if (read.type == InputEvent::Close)
            return ButtonId::Cancel;
        if (read.type == InputEvent::Key && read.key == KeyCode::Enter)
            return ButtonId::Ok;
    }
}
