/*
 * Takes an input event from a window to the message function, the edited field and the read that
 * may be waiting. Deliver enters the active field, then a Delivery takes a snapshot of the active
 * window, its field and the cursor, and Run decides the path. Message functions may close windows
 * or move the user on the way, so the current state is compared with the snapshot after such
 * calls. Once a read is answered, the code that waits for it takes over, and AfterEvent stands
 * back.
 */
#include "screen/detail/dispatch.h"

#include "platform/gui/windows/internal/frames.h"
#include "screen/buttons.h"
#include "screen/detail/activation.h"
#include "screen/detail/navigation.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

namespace kn::screen {

namespace {

bool IsMouse(short type)
{
    return type == InputEvent::MouseDown || type == InputEvent::MouseUp || type == InputEvent::MouseMove ||
           type == InputEvent::DoubleClick;
}

bool IsHelp(const Event& event)
{
    return event.type == InputEvent::Button && event.a3 == ButtonId::Help;
}

// One event, with what was active when it came: every message sent on its way may change that.
class Delivery {
public:
    Delivery(Window& source, const Event& event, WindowRef active)
        : source_(source.shared_from_this()), event_(event), active_(std::move(active)),
          field_(active_->fields.Edited()), fieldNumber_(active_->fields.Active()),
          cursor_(field_ ? field_->Cursor() : 0)
    {}

    void Run()
    {
        if (!field_)
            return WithoutField();
        // Mouse events go no further than the message function, except a press in a window that
        // has a message function and lies outside the active group. That press may also leave the
        // field.
        const bool forField =
            !IsMouse(event_.type) || (event_.type == InputEvent::MouseDown && source_->def.message_fun &&
                                      !Windows().InActiveGroup(*source_));
        // ControlChanged skips the message function here; InField reports it afterwards, as
        // FieldChosen, if the field changed.
        const bool goesOn = event_.type == InputEvent::ControlChanged || Tell();
        // What the message function swallowed ends no read, even if it took the user to another window and
        // back.
        if (forField && !goesOn)
            return;
        if (UserWasMoved())
            Answer({});
        else if (forField)
            InField();
    }

    // Ends the read, when there is one that is still waiting.
    bool Answer(Target target)
    {
        // True also for a read that was answered before, whose record stays as it is. DeliverTick
        // relies on this to send no Timer message while there is a read.
        PendingRead* const read = active_->read;
        if (!read || read->answered)
            return read;
        xw_read_def& record = read->record;
        record.type = event_.type;
        if (event_.type == InputEvent::Key || event_.type == InputEvent::HorizontalScroll ||
            event_.type == InputEvent::VerticalScroll)
            record.key = event_.a3;
        if (event_.type == InputEvent::Button)
            record.button = event_.a3;
        record.chosen = event_.type == InputEvent::FieldChosen ? event_.a1
                        : event_.type == InputEvent::IconClick ? event_.a3
                                                               : 0;
        fieldNumber_ ? RecordFields(record, target) : RecordDetails(record);
        read->answered = true;
        read->loop.End();
        return true;
    }

private:
    bool Tell() const
    {
        return source_->Send(event_.type, event_.a1, event_.a2, event_.a3, event_.a4, event_.a5) != 0;
    }
    bool StillActive() const { return Windows().IsActive(*active_); }
    // Another field, or none, being edited in the same window counts as moved too.
    bool UserWasMoved() const { return !StillActive() || active_->fields.Edited() != field_; }

    void WithoutField()
    {
        // Set before the message function is told, so the mode holds even when the key is
        // swallowed.
        if (event_.Key() == KeyCode::Insert)
            xw_set_typing(xw_replace_mode());
        if (!Tell() || !StillActive())
            return;
        if (IsHelp(event_))
            xw_wr_help(active_->Number());
        else
            Answer({});
    }

    void InField()
    {
        const Outcome outcome = field_->Handle(*source_, event_);
        if (outcome.changed) {
            field_->MarkChanged();
            active_->Send(WindowMessage::FieldChanged, field_->Number(),
                          event_.type == InputEvent::ControlChanged ? short{InputEvent::FieldChosen}
                                                                    : event_.type);
        }
        // The FieldChanged message can run code that moves the user, so the snapshot is tested
        // again before a target is sought.
        if (UserWasMoved())
            Answer({});
        else if (const auto target = outcome.goesOn ? TargetOf(*active_, *source_, event_) : std::nullopt)
            LeaveFor(*target);
    }

    void LeaveFor(Target target)
    {
        const bool byMouse = event_.type == InputEvent::MouseDown || event_.type == InputEvent::FieldChosen;
        // For a mouse press a3 is a row, not a key or button, so 0 is passed instead.
        const bool agreed =
            active_->fields.Leave(event_.type, byMouse ? 0 : event_.a3, target.field, target.window);
        // Leaving may change the active window or the edited field. If the window is no longer
        // active, the read still ends; if the field refused, or one is being edited again, the
        // user stays and the read goes on waiting.
        if (!StillActive()) {
            Answer(target);
        } else if (!agreed || active_->fields.Edited()) {
            return;
        } else if (IsHelp(event_)) {
            active_->fields.Enter();
            xw_wr_help(active_->Number());
        } else if (!active_->read) {
            Move(target);
        } else {
            // A click goes on to the control of the field that it chose.
            if (event_.type == InputEvent::FieldChosen && source_ == active_)
                Move(target);
            Answer(target);
        }
    }

    void Move(Target target) const
    {
        const bool byMouse = event_.type == InputEvent::MouseDown || event_.type == InputEvent::FieldChosen;
        const WindowRef window = byMouse ? source_ : active_;
        if (window->closed || window->def.main_window)
            return;
        Activate(window, event_.type);
        // The user's choice holds over a field that the message function entered on being activated.
        if (Windows().IsActive(*window) && window->fields.Find(target.field))
            xw_set_active_field(window->Number(), target.field);
        window->fields.Enter();
    }

    void RecordFields(xw_read_def& record, Target target) const
    {
        const bool namesNoWindow = event_.type == InputEvent::Key || event_.type == InputEvent::Timer;
        record.start_field = 0;
        record.cursor = 0;
        // From the snapshot, since the user may have left this field by now.
        record.left_field = fieldNumber_;
        record.position = cursor_;
        record.field = target.field ? target.field : active_->fields.Active();
        // A key or timer without a target window records 0; other events then name the active
        // window.
        record.window = target.window || namesNoWindow ? target.window : xw_active_window();
    }

    void RecordDetails(xw_read_def& record) const
    {
        if (event_.type == InputEvent::Key || event_.type == InputEvent::Button)
            record.character = event_.Character();
        if (IsMouse(event_.type)) {
            record.half_row = event_.a1;
            record.half_column = event_.a2;
            record.row = event_.a3;
            record.column = event_.a4;
        }
    }

    const WindowRef source_;
    const Event event_;
    // Declared before field_, which the constructor reads through it; field_ in turn must precede
    // cursor_.
    const WindowRef active_;
    const FieldRef field_;
    const short fieldNumber_;
    const short cursor_;
};

bool ReadHasEnded(const Window& window)
{
    return window.read && window.read->answered;
}

bool LiesIn(HWND window, HWND outer)
{
    return outer && (window == outer || IsChild(outer, window));
}

} // namespace

void Deliver(Window& source, const Event& event)
{
    // Holds the window while message functions run, since they may close it.
    const WindowRef keep = source.shared_from_this();
    // Entered first, because Delivery records the edited field as it is constructed.
    if (Windows().IsActive(source) && !ReadHasEnded(source))
        source.fields.Enter();
    if (const WindowRef active = Windows().Active(); active && !source.closed)
        Delivery(source, event, active).Run();
    AfterEvent();
}

void DeliverTick(Window& window)
{
    const WindowRef keep = window.shared_from_this();
    // The ticking window stands in for the active one, so a read waiting there ends on the tick.
    if (Delivery(window, {InputEvent::Timer}, keep).Answer({}))
        return;
    window.Send(InputEvent::Timer);
    xw_refresh();
}

void AfterEvent()
{
    const WindowRef active = Windows().Active();
    // What comes after the end of a read is for the read to say.
    if (!active || ReadHasEnded(*active))
        return;
    active->fields.Enter();
    RestoreFocus();
    xw_refresh();
}

void RestoreFocus()
{
    const WindowRef active = Windows().Active();
    const HWND focus = GetFocus();
    if (!active || active->def.main_window || GetCapture())
        return;
    const HWND group = Windows().GroupOf(*active)->hwnd, document = MdiGetActive(GetMdiClient(FrameWindow()));
    const bool inOtherDocument = document != group && LiesIn(focus, document);
    // The focus stays where it is if it lies outside the frame or in another MDI document. From
    // elsewhere in the frame it comes back to the edited field or the window.
    if (focus && !LiesIn(focus, group) && (!LiesIn(focus, FrameWindow()) || inOtherDocument))
        return;
    SetFocus(active->fields.Edited() ? active->fields.Edited()->FocusControl() : active->hwnd);
}

// a3 and a4 carry the row and column that RecordDetails reads back. a5 has control one bit above
// shift, so two flags of 1 give 3.
Event MouseEvent(const Window& window, short type, POINT point, WPARAM keys)
{
    const xw_mouse_def mouse = window.MouseAt(point, keys & MK_SHIFT, keys & MK_CONTROL);
    return {type,      mouse.half_row, mouse.half_column,
            mouse.row, mouse.column,   static_cast<short>(mouse.shift | mouse.control << 1)};
}

} // namespace kn::screen
