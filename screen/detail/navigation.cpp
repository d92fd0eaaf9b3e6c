/*
 * Decides where an event leads: to which field, in which window, or nowhere. TargetOf judges a key
 * by the active window, and a chosen field by the window that the event comes from. The searches
 * give 0 for no field, which a key may lead to only if the window lets the user out. Otherwise
 * there is a beep and no target.
 */
#include "screen/detail/navigation.h"

#include "screen/message_box.h"

namespace kn::screen {

namespace {

// The first usable field that passes the test, from a number on in a direction; 0 when there is none.
template <class Test>
short Search(const FieldList& fields, int number, int direction, Test test)
{
    // Ends where Find has no field of that number, so a start before the first field or after the
    // last gives 0.
    for (; const FieldRef field = fields.Find(number); number += direction)
        if (field->IsUsable() && test(field->Def()))
            return static_cast<short>(number);
    return 0;
}

short Search(const FieldList& fields, int number, int direction)
{
    return Search(fields, number, direction, [](const xw_field_def&) { return true; });
}

// 0 when the key leads out of the fields; none when it is no moving key.
std::optional<short> FieldAfterKey(const Window& window, short key)
{
    const FieldList& fields = window.fields;
    const short active = fields.Active();
    const xw_field_def from = fields.At(active)->Def();
    const int next = from.next_field ? from.next_field : active + 1;
    const bool wraps = !window.allowExit && fields.Count() > 1;
    const auto first = [&] { return Search(fields, 1, +1); };
    const auto last = [&] { return Search(fields, fields.Count(), -1); };
    // Home in the first usable field gives 0 and so counts as leading out.
    const auto unlessActive = [&](short number) -> short { return number == active ? 0 : number; };
    const auto inColumn = [&](int direction) {
        // Fields are tried by number, so the first that fits wins, not the nearest. From column
        // 10, a field at column 8 that is 5 wide fits, as it covers 8 to 12.
        return Search(fields, active + direction, direction, [&](const xw_field_def& other) {
            return (other.row - from.row) * direction > 0 && other.column <= from.column &&
                   from.column < other.column + other.width;
        });
    };

    switch (key) {
    case KeyCode::Tab:
        if (const short found = Search(fields, next, +1); found || !wraps)
            return found;
        return first();
    case KeyCode::ShiftTab:
        if (const short found = Search(fields, active - 1, -1); found || !wraps)
            return found;
        return last();
    case KeyCode::Home: return unlessActive(first());
    case KeyCode::End: return unlessActive(last());
    case KeyCode::Up: return inColumn(-1);
    case KeyCode::Down: return inColumn(+1);
    case KeyCode::CtrlTab:
        if (const short found =
                Search(fields, active + 1, +1, [](const xw_field_def& other) { return other.group_start; });
            found || from.type != FieldType::Alpha || from.lines <= 1)
            return found;
        [[fallthrough]];
    // Gives Count() + 1 past the last field, not 0: Enter in the last of three leads to 4, which
    // TargetOf does not refuse.
    case KeyCode::Enter: return FirstUsableFrom(fields, next);
    default: return std::nullopt;
    }
}

std::optional<Target> Refused()
{
    xw_beep();
    return std::nullopt;
}

} // namespace

short FirstUsableFrom(const FieldList& fields, int number)
{
    const short found = Search(fields, number, +1);
    return found ? found : fields.Count() + 1;
}

std::optional<Target> TargetOf(const Window& active, const Window& source, const Event& event)
{
    if (event.type == InputEvent::Key) {
        const auto field = FieldAfterKey(active, event.Key());
        // An empty optional is not equal to 0, so a key that is no moving key is not refused. It
        // gives field 0, as does an exit that the window allows.
        return field == 0 && !active.allowExit ? Refused() : Target{field.value_or(0)};
    }
    if (event.type == InputEvent::FieldChosen) {
        const FieldRef chosen = source.fields.Find(event.a1);
        return chosen && chosen->IsUsable() ? Target{event.a1, source.Number()} : Refused();
    }
    const bool ofWindow = event.type == InputEvent::MouseDown ||
                          (event.type >= InputEvent::HorizontalScroll && event.type <= InputEvent::Button);
    return Target{.window = ofWindow ? source.Number() : short{0}};
}

} // namespace kn::screen
