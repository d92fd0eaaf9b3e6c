// What keys and the edit commands do to the text of an entry field.

#include "platform/gui/windows/internal/desktop.h"
#include "screen/detail/fields/entry_field.h"
#include "screen/detail/fields/entry_rules.h"
#include "screen/detail/window_table.h"
#include "screen/fields.h"
#include "screen/internal/hooks.h"
#include "screen/message_box.h"

namespace kn::screen {

EntryField::Exit EntryField::OnOtherEvent(const Window& source, const Event& event) const
{
    if (!LeavesField(source, event))
        return Exit::Stays;
    if (event.type == InputEvent::Button) {
        const Button* const button = source.buttons.Find(event.a3);
        return button && button->validates ? Exit::LeavesIfValid : Exit::Leaves;
    }
    const bool onwards =
        event.type == InputEvent::FieldChosen &&
        (&source == &window_ ? event.a1 > Number() : source.GroupNumber() == window_.GroupNumber());
    return onwards ? Exit::LeavesIfValid : Exit::LeavesIfValidOrUntouched;
}

// Going back never forces the user to fill a field in.
EntryField::Exit EntryField::OnKey(const Event& event)
{
    constexpr Exit kForwards = Exit::LeavesIfValid, kBackwards = Exit::LeavesIfValidOrUntouched;
    switch (event.Key()) {
    case KeyCode::Tab:
        if (def_.tab_size <= 0)
            return kForwards;
        TabStop();
        break;
    case KeyCode::Enter:
        if (!HasLines())
            return kForwards;
        if (Writable())
            Type('\r');
        return Exit::Stays;
    case KeyCode::CtrlTab: return kForwards;
    case KeyCode::ShiftTab: return kBackwards;
    // Home and End move between fields; with Shift they select, as in the desktop's own fields.
    case KeyCode::Home:
        if (Scrolls())
            return Exit::Stays;
        if (!event.Shift())
            return kBackwards;
        Extend(0);
        break;
    case KeyCode::End:
        if (Scrolls())
            return Exit::Stays;
        if (!event.Shift())
            return kForwards;
        Extend(Length());
        break;
    case KeyCode::Up: return HasLines() ? Exit::Stays : kBackwards;
    case KeyCode::Down: return HasLines() ? Exit::Stays : kForwards;
    case KeyCode::Left: Step(-1, event.Shift()); break;
    case KeyCode::Right: Step(+1, event.Shift()); break;
    case KeyCode::Backspace: Erase(-1); break;
    case KeyCode::Delete: Erase(+1); break;
    case KeyCode::CtrlDelete:
        if (Writable() && draft_.cursor < std::ssize(text_))
            Replace({draft_.cursor, Length()}, "");
        break;
    case KeyCode::Insert: ShapeCaret(); return Exit::Stays;
    case KeyCode::Character:
        if (Writable())
            Type(def_.capitals ? ToUpper(event.Character()) : event.Character());
        break;
    case KeyCode::PageUp:
    case KeyCode::PageDown:
    case KeyCode::CtrlHome:
    case KeyCode::CtrlEnd:
        if (Scrolls())
            return Exit::Stays;
        [[fallthrough]];
    default: return LeavesByExit(event.Key()) ? kBackwards : Exit::Stays;
    }
    Remember();
    return Exit::Stays;
}

bool EntryField::Writable() const
{
    if (def_.display_only)
        xw_beep();
    return !def_.display_only;
}

EditSelection EntryField::Selection() const
{
    const auto [start, end] = view_.Selection();
    return {std::min(start, Length()), std::min(end, Length())};
}

void EntryField::Adopt(const Draft& draft)
{
    draft_ = draft;
    if (TrimRight(draft_.text, " ") != text_)
        validated_ = false;
    SetText(draft_.text);
    SetTypedOver(draft_.typed);
    if (draft_.wholeYear)
        KeepYearTypedWhole();
    Display(draft_.text);
    ShowCursor();
}

// Beeps, and changes nothing, when the result would not fit the field or its lines.
bool EntryField::Replace(EditSelection range, std::string_view text)
{
    // Typed over the same characters, it is the user's text all the same.
    Draft changed{draft_.text, range.start + static_cast<int>(text.size()),
                  draft_.typed || range.start < range.end || !text.empty()};
    changed.text.replace(range.start, range.end - range.start, text);
    const int capacity = CapacityOf(def_);
    bool fits = changed.cursor <= capacity && std::ssize(TrimRight(changed.text, " ")) <= capacity;
    if (fits && HasLines() && !text.empty()) {
        const int firstLine = Edit_GetFirstVisibleLine(Control()), linesBefore = Edit_GetLineCount(Control());
        Display(changed.text);
        fits = Edit_GetLineCount(Control()) <= std::max<int>({def_.lines, def_.total_lines, linesBefore});
        if (!fits) {
            Display(draft_.text);
            ShowCursor();
            Edit_SetFirstVisibleLine(Control(), firstLine);
        }
    }
    if (!fits) {
        xw_beep();
        return false;
    }
    changed.text.resize(std::min<size_t>(changed.text.size(), capacity));
    justChanged_ |= changed.text != draft_.text || range.end - range.start > 1;
    Adopt(changed);
    return true;
}

void EntryField::Type(char character)
{
    if (!MayBeTyped(def_, character)) {
        xw_beep();
        xw_wr_message(0, MessageKind::StatusLine, kInvalidCharacter);
        return;
    }
    EditSelection range = Selection();
    const bool selected = range.start < range.end;
    if (!selected)
        range = {draft_.cursor, std::min(draft_.cursor + IsOvertyping(), Length())};
    justChanged_ |= Replace(range, {&character, 1}) && selected;
}

void EntryField::Erase(int direction)
{
    EditSelection range = Selection();
    if (range.start == range.end)
        range = {std::min(draft_.cursor, draft_.cursor + direction),
                 std::max(draft_.cursor, draft_.cursor + direction)};
    if (!Writable())
        return;
    if (range.start < 0 || range.start >= CapacityOf(def_))
        return xw_beep();
    Replace({range.start, std::min(range.end, Length())}, "");
}

void EntryField::Step(int direction, bool extend)
{
    const int target = draft_.cursor + direction;
    if (target < 0 || target > Length())
        xw_beep();
    if (extend)
        return Extend(std::clamp(target, 0, Length()));
    draft_.cursor = std::clamp(target, 0, Length());
    ShowCursor();
}

// The selection grows or shrinks from its other end.
void EntryField::Extend(int cursor)
{
    const auto [start, end] = Selection();
    const int anchor = draft_.cursor == end ? start : end;
    draft_.cursor = cursor;
    ShowCursor(anchor);
}

void EntryField::SelectAll()
{
    draft_.cursor = Length();
    ShowCursor(0);
}

// A stop beyond the field's end takes the cursor there, over blanks.
void EntryField::TabStop()
{
    const int stop = (draft_.cursor / def_.tab_size + 1) * def_.tab_size;
    Draft moved = draft_;
    if (stop > CapacityOf(def_))
        moved.text.resize(CapacityOf(def_), ' ');
    moved.cursor = std::min<int>(stop, moved.text.size());
    Adopt(moved);
}

// Undo

void EntryField::Remember()
{
    if (!IsEdited())
        return;
    // Typed over with the same characters, the form of a year typed whole still stands for it.
    draft_.wholeYear = YearTypedWhole();
    history_.resize(++current_);
    history_.push_back(draft_);
}

void EntryField::Recall(int direction)
{
    if (current_ + direction >= history_.size())
        return;
    current_ += direction;
    touched_ = current_ != 0;
    Draft recalled = history_[current_];
    // The field may have been made smaller since.
    recalled.text.resize(std::min<size_t>(recalled.text.size(), CapacityOf(def_)));
    recalled.cursor = std::min<int>(recalled.cursor, recalled.text.size());
    Adopt(recalled);
}

// The standard actions

void EntryField::BindActions()
{
    const auto bind = [this](EditAction action, auto command, std::function<bool()> enabled) {
        BindAction(
            action,
            [this, command] {
                // Reporting a change may close the window.
                const WindowRef window = window_.shared_from_this();
                const FieldRef self = window->fields.Edited();
                SetFocus(Control());
                Show();
                command();
            },
            std::move(enabled));
    };
    const auto selected = [this] { return !def_.password && Selection().start < Selection().end; };
    bind(
        EditAction::Cut, [this] { Cut(); }, selected);
    bind(
        EditAction::Copy, [this] { Copy(); }, selected);
    bind(
        EditAction::Paste, [this] { Paste(); }, ClipboardHasText);
    bind(
        EditAction::Undo, [this] { Recall(-1); }, [this] { return current_ > 0; });
    bind(
        EditAction::Redo, [this] { Recall(+1); }, [this] { return current_ + 1 < history_.size(); });
}

void EntryField::Copy() const
{
    const auto [start, end] = Selection();
    if (def_.password)
        return xw_beep();
    std::string text;
    for (const char c : draft_.text.substr(start, end - start))
        text += c == '\r' ? "\r\n" : std::string(1, c);
    if (!text.empty())
        SetClipboardText(text);
}

void EntryField::Cut()
{
    const EditSelection range = Selection();
    if (range.start == range.end || !Writable())
        return;
    Copy();
    if (!def_.password && Replace(range, ""))
        ReportAction();
}

void EntryField::Paste()
{
    auto text = GetClipboardText();
    if (!text || !Writable())
        return;
    std::erase_if(*text, [this](char c) { return c == '\n' || c == '\0' || (c == '\r' && !HasLines()); });
    // Its letters go in as typed ones would.
    if (def_.capitals)
        *text = ToUpper(*text);
    const EditSelection range = Selection();
    const size_t room = std::max(CapacityOf(def_) - Length() + range.end - range.start, 0);
    // What does not fit is dropped, as a key typed past the end would be, and heard so.
    const bool cut = text->size() > room;
    text->resize(std::min(text->size(), room));
    if (cut || text->empty())
        xw_beep();
    if (!text->empty() && Replace(range, *text))
        ReportAction();
}

void EntryField::ReportAction()
{
    Remember();
    MarkChanged();
    window_.Send(WindowMessage::FieldChanged, Number());
}

} // namespace kn::screen
