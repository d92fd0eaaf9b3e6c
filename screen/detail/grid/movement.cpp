// How keys, clicks and scroll bars take the user through a grid.

#include "screen/detail/grid/grid.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/message_box.h"

#include <algorithm>
#include <utility>

namespace kn::screen {

namespace {

bool IsScroll(short type)
{
    return type >= InputEvent::HorizontalScroll && type <= InputEvent::VerticalThumb;
}

} // namespace

// The window set last stays active. That is the body, unless the next column stands in the left
// pane, in which case the left window is set a second time. A 0 is a pane that is not there.
void Grid::Select() const
{
    const bool inLeft = Column(next.column) && WindowOf(At(next.column)) == left_;
    for (const short window : {heading_, left_, body_, inLeft ? left_ : short{0}})
        if (window)
            xw_set_active_window(window);
}

void Grid::ActivateNextField()
{
    if (!displayed_)
        Display();
    next.column = EnabledColumnFrom(next.column);
    // A copy, so that the window, the column shown and the field all belong to one position, even
    // if next changes during the calls below.
    const Position wanted = next;
    const auto place = FieldAt(wanted);
    if (!place)
        return;
    if (DefinitionOf(*place).hidden) {
        xw_wr_message(0, MessageKind::Error, "Row must be enabled before reading");
        next.row = current.row;
        return;
    }
    // With current row 3 and last row 5, rows 1, 2 and 4 are old. Rows 3 and 5 are not, and keep
    // their alpha_reserved.
    const bool isOldRow = wanted.row < current.row || (wanted.row > current.row && wanted.row < lastRow);
    for (const FieldPlace field : isOldRow ? FieldsOfRow(wanted.row) : std::vector<FieldPlace>{})
        if (DefinitionOf(field).alpha_reserved)
            ChangeField(field, [](xw_field_def& definition) { definition.alpha_reserved = 0; });
    xw_set_active_window(place->window);
    BringIntoView(wanted.column);
    xw_set_active_field(place->window, place->field);
}

void Grid::BringIntoView(int number) const
{
    if (WindowOf(At(number)) != body_)
        return;
    const int start = StartOf(number), shown = DefinitionOf(body_).columns;
    // With 40 columns shown, a column that starts at 50 and is 10 wide needs an origin from 21 to
    // 49: origin 1 becomes 21, 60 becomes 49, and 30 stays. For a column too wide to fit, the
    // outer min wins, so that its start is shown.
    SetBodyOrigin(std::min(std::max<int>(BodyOrigin(), start + At(number).width - shown + 1), start - 1));
}

void Grid::GoToField(short window, short field)
{
    for (short row = 1; row <= Rows(); ++row)
        for (const short column : ColumnsIn(window))
            if (FieldAt({row, column})->field == field)
                next = {row, column};
}

// Keys

bool Grid::StopsAt(Position position, bool skipsCarried) const
{
    const auto place = FieldAt(position);
    return place && !DefinitionOf(*place).display_only && !(skipsCarried && At(position.column).carried);
}

// Counts with next itself. In a new row below the first, carried columns are passed over unless
// the key is Tab. When no column stops the user, the count has run past the end, and the first
// enabled column is taken, even a display-only one.
void Grid::FindFirstColumn(short key)
{
    for (next.column = 1; next.column <= ColumnCount(); ++next.column)
        if (StopsAt(next, newRow > 1 && key != KeyCode::Tab))
            return;
    next.column = EnabledColumnFrom(1);
}

short Grid::Forwards(short key)
{
    while (++next.column <= ColumnCount())
        if (StopsAt(next, newRow > 1 && key != KeyCode::Tab))
            return GridResult::None;

    // Both are read before next is overwritten. In a grid of 10 rows, row 4 leads to row 5, while
    // row 10 stays 10 and the caller is asked to scroll.
    const bool leavesNewRow = next.row == newRow, atBottom = next.row >= Rows();
    next = {static_cast<short>(next.row + !atBottom), EnabledColumnFrom(1)};
    while (!leavesNewRow && next.column < current.column && !StopsAt(next, false))
        ++next.column;
    // BringIntoView does nothing for a column of the left pane, so the body is taken back to its
    // start here.
    if (left_ && Column(next.column) && WindowOf(At(next.column)) == left_)
        SetBodyOrigin(1);
    return atBottom ? GridResult::Scroll : GridResult::None;
}

short Grid::Backwards()
{
    short result = GridResult::None;
    // Unlike Forwards, this stops at display-only fields too. The count of steps ends the search
    // even if no column is enabled. With 5 columns, row 3 column 1 leads to row 2 column 5; in row
    // 1 the row stays and the caller scrolls.
    for (int steps = 0; steps < ColumnCount(); ++steps) {
        if (--next.column < 1) {
            next.column = ColumnCount();
            next.row > 1 ? --next.row : result = GridResult::Scroll;
        }
        if (!At(next.column).field.disabled)
            break;
    }
    return result;
}

void Grid::WidenToFit()
{
    const auto place = FieldAt(current);
    if (!place)
        return;
    x_value_def value{};
    xw_get_field(place->window, place->field, &value);
    const xg_column_def& column = At(current.column);
    const char* typed = value.text ? value.text : value.alpha;
    // Half the length, rounded up, is set against the field's width: a length of 25 counts as 13,
    // which is 3 too many for a width of 10. The column grows by the whole excess or, if that
    // would pass max_width, not at all.
    const int excess = (xw_string_length(0, typed) + 1) / 2 - column.field.width;
    if (excess > 0 && column.field.type != FieldType::YesNo && column.width + excess <= column.max_width)
        Widen(current.column, excess);
}

short Grid::OnKey(short key)
{
    // To the edge of the row, then to that of the shown rows, then to that of the records.
    const auto toEdge = [&](short column, short row, short beyond) -> short {
        // The || stops at the first change, so one key press moves either the column or the row.
        // The first End goes to the last body column, the second to the last row, and the third
        // asks for the last record.
        if (std::exchange(next.column, column) != column || std::exchange(next.row, row) != row)
            return GridResult::None;
        return beyond;
    };
    const auto toRow = [&](int row) -> short {
        if (row < 1 || row > Rows())
            return GridResult::Scroll;
        next.row = static_cast<short>(row);
        return GridResult::None;
    };
    const std::vector<short> bodyColumns = ColumnsIn(body_);
    switch (key) {
    case KeyCode::Tab:
    case KeyCode::Enter: WidenToFit(); return Forwards(key);
    case KeyCode::ShiftTab: return Backwards();
    case KeyCode::Home: return toEdge(EnabledColumnFrom(1), 1, GridResult::FirstRecord);
    case KeyCode::End:
        return toEdge(bodyColumns.empty() ? next.column : bodyColumns.back(), std::max<short>(lastRow, 1),
                      GridResult::LastRecord);
    case KeyCode::Up: return toRow(next.row - 1);
    case KeyCode::Down: return toRow(next.row + 1);
    case KeyCode::CtrlPageUp:
    case KeyCode::CtrlPageDown:
        ScrollColumns(key == KeyCode::CtrlPageUp ? -1 : +1, true);
        return GridResult::None;
    case KeyCode::CtrlHome: return GridResult::FirstRecord;
    case KeyCode::CtrlEnd: return GridResult::LastRecord;
    default: return GridResult::None;
    }
}

short Grid::RefuseTyping() const
{
    const auto place = FieldAt(current);
    if (!place || !DefinitionOf(*place).display_only)
        return GridResult::None;
    const bool filled = DefinitionOf(*place).non_blank;
    if (const short message =
            filled ? At(current.column).no_change_message : At(current.column).no_entry_message)
        xw_wr_message(0, message, "");
    else
        xw_wr_message(0, MessageKind::Warning, filled ? "Cannot change entry" : "No entry allowed");
    return GridResult::Refused;
}

// Scrolling

void Grid::ScrollColumns(int direction, bool page)
{
    const int origin = BodyOrigin(), reach = page ? DefinitionOf(body_).columns : 0;
    std::vector<short> columns = ColumnsIn(body_);
    if (direction < 0)
        std::ranges::reverse(columns);
    // The origin stands just before a column: the nearest one that way, or the farthest within a page.
    int target = origin;
    // With origin 1 and columns starting at 2, 12, 22 and 42, a page of 25 ends at origin 21, a
    // single step at 11. The first column found is taken even beyond the page, so a wide one does
    // not block the way. This needs the nearest column first, hence the reversed order when going
    // left.
    for (const short number : columns)
        if (const int distance = (StartOf(number) - 1 - origin) * direction;
            distance > 0 && (target == origin || distance <= reach))
            target = StartOf(number) - 1;
    SetBodyOrigin(target);
    if (BodyOrigin() == origin)
        xw_beep();
    KeepNextColumnInView();
}

void Grid::KeepNextColumnInView()
{
    const int origin = BodyOrigin(), end = origin + DefinitionOf(body_).columns;
    std::vector<short> shown = ColumnsIn(body_);
    std::erase_if(shown, [&](short number) {
        return StartOf(number) <= origin || StartOf(number) + At(number).width >= end;
    });
    // The clamp needs ColumnsIn to give its columns in ascending order. With no column shown in
    // full, next stays as it is.
    if (!shown.empty() && Column(next.column) && WindowOf(At(next.column)) == body_)
        next.column = std::clamp(next.column, shown.front(), shown.back());
}

short Grid::OnScroll(const Event& event)
{
    short result = GridResult::None;
    if (event.type == InputEvent::HorizontalScroll) {
        ScrollColumns(event.a3 == KeyCode::Left || event.a3 == KeyCode::CtrlPageUp ? -1 : +1,
                      event.a3 != KeyCode::Left && event.a3 != KeyCode::Right);
    } else if (event.type == InputEvent::HorizontalThumb) {
        // The thumb's place is a percentage: in a body 140 wide with 40 shown, 0 gives origin 1,
        // 50 gives 51 and 100 gives 102.
        SetBodyOrigin(event.a3 * (WidthOf(body_) - DefinitionOf(body_).columns + 1) / 100 + 1);
        KeepNextColumnInView();
    } else {
        // The user stays on the same record, which moves the other way.
        if (event.type == InputEvent::VerticalScroll && event.a3 == KeyCode::Up && next.row < lastRow)
            ++next.row;
        else if (event.type == InputEvent::VerticalScroll && event.a3 == KeyCode::Down && next.row > 1)
            --next.row;
        result = GridResult::Scroll;
    }
    ActivateNextField();
    return result;
}

// Messages

short Grid::Arrive(short window, const Event& fieldLeft)
{
    // A scroll that Process has already carried out is not repeated: scrollHandled_ is read and
    // cleared in one step, so it holds back one scroll.
    const short cause = fieldLeft.a2;
    if (cause == InputEvent::FieldChosen)
        GoToField(window, fieldLeft.a4);
    else if (IsScroll(cause) && !std::exchange(scrollHandled_, false))
        return OnScroll({cause, 1, 0, fieldLeft.a3});
    return GridResult::None;
}

short Grid::Process(short window, const Event& message)
{
    if (!Owns(window))
        return GridResult::None;
    const bool active = Owns(xw_active_window());
    switch (message.type) {
    case InputEvent::Key:
        current = next;
        return message.Key() == KeyCode::Character ? RefuseTyping() : short{GridResult::None};
    case InputEvent::Button: current = next; break;
    case InputEvent::MouseDown:
    case InputEvent::MouseUp:
    case InputEvent::MouseMove: OnMouse(window, message); break;
    // Within the grid, the position chosen is set later, by Arrive, when the message of the field
    // left comes in.
    case InputEvent::FieldChosen:
        if (active)
            current = next;
        else
            GoToField(window, message.a1);
        break;
    case WindowMessage::FieldEntered:
        current = next;
        xw_refresh();
        break;
    case WindowMessage::FieldLeft:
        if (active)
            current = next;
        if (message.a2 == InputEvent::Key)
            return OnKey(message.a3);
        return Owns(message.a5) ? Arrive(message.a5, message) : short{GridResult::None};
    case WindowMessage::Activated:
        // Notes that the user came from a window outside the grid. The next scroll message may be
        // what brought the user here, and it uses up the flag.
        if (message.a3 == Activation::ByUser && message.a2 != InputEvent::FieldChosen)
            enteredByScroll_ = !Owns(message.a1);
        break;
    // The order of the tests matters: a VerticalThumb whose a1 is 0 leaves both flags alone. Other
    // scrolls clear enteredByScroll_ and pass its value to scrollHandled_, which tells Arrive
    // whether the work is done.
    default:
        // A scroll is dealt with when it takes the user out of a field, unless it has just brought the user
        // here.
        if (IsScroll(message.type) && (message.type != InputEvent::VerticalThumb || message.a1) &&
            (scrollHandled_ = std::exchange(enteredByScroll_, false)))
            return OnScroll(message);
    }
    return GridResult::None;
}

} // namespace kn::screen
