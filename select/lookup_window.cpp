// The record lookup window: its layout, its events and its views. What it lists and how it moves is the
// LookupList's.

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/text_utilities.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/lookup_list.h"
#include "select/detail/range_set.h"
#include "select/detail/range_state.h"
#include "select/detail/window_data.h"
#include "select/lookup_list.h"

#include <map>
#include <memory>

using namespace kn;
using namespace kn::select;

namespace {

// Runs a list window from opening to its end, either inside the caller's own call (modal) or
// through callbacks (modeless). xl_list_records fills the list before it opens a window, then
// registers the state by window number; ListEvent looks it up there and passes keys, mouse and
// buttons to handlers, which move the list and redraw it. A modal list ends when a handler sets
// done, and the loop that opened it frees the state. In a modeless list a handler may free the
// state itself, so nothing may touch it after Choose, EndPass or EndModeless has returned. With a
// RangeSet present, moves and buttons go to that set, which may refuse them.
constexpr short kHelpId = 9810;
constexpr short kRangeHelpId = 9420;
constexpr short kFirstOwnButton = 11; // a caller's own, in range mode
constexpr short kViewsHelpId = 9815;
// HandleButton takes this id for itself outside range mode, before it tries the caller's event
// function, so a caller's own button must not use it.
constexpr short kViewsButton = 50;
constexpr short kButtonWidth = 30; // half cells
constexpr short kMinimumWidth = 25;
constexpr unsigned short kAutoScrollMilliseconds = 100;

// Held by a unique_ptr in the map, so its address stays the same from xl_list_records to Close.
// The window's user data relies on that, and so do the references the handlers pass around.
struct ListWindow {
    explicit ListWindow(const xl_record_def& view) : list(view) {}

    LookupList list;
    short window = 0;
    bool modal = false;
    // Ends the loop in xl_list_records. ListEvent clears it before handling a message, so it
    // reflects the latest event.
    bool done = false;
    // Decides in EndList whether the caller's record returns to the buffer, and makes a modal list
    // answer 0.
    bool cancelled = false;
    // Set by Close while the window goes away, so that an Activated message arriving meanwhile
    // does not refill a list about to be freed.
    bool closing = false;
    bool selecting = false; // the mouse is held down on the list
    short scrolling = 0;    // the way the timer scrolls: -1 up, 1 down
    // The visible width in cells. The lines may be wider, and Sideways then scrolls over the
    // difference.
    short columns = 0;
    // The first visible cell column, counted from 1.
    short origin = 1;
    RangeSet* ranges = nullptr; // in range mode: the Range Selection window of this set
};

// The map is created on first use and not destroyed at exit, so it can still be used while other
// static objects are being torn down.
std::map<short, std::unique_ptr<ListWindow>>& Lists()
{
    static auto* lists = new std::map<short, std::unique_ptr<ListWindow>>;
    return *lists;
}

// Null once the list is closed. Code that has called back into the caller asks again here instead
// of trusting a reference it held before.
ListWindow* Find(short window)
{
    const auto found = Lists().find(window);
    return found == Lists().end() ? nullptr : found->second.get();
}

// The definition of the view in use now; the reference is to be read before UseView switches to
// another view.
const xl_record_def& ViewOf(const ListWindow& state)
{
    return state.list.View().definition;
}

// The caller may give its Cancel button another id; 0 means the usual one. Open also labels the
// button by this, "Cancel" for the usual id and "Exit" for another.
short CancelId(const ListWindow& state)
{
    return ViewOf(state).cancel_button ? ViewOf(state).cancel_button : short{ButtonId::Cancel};
}

// Repaints the whole page from the list's current state, then sets the scroll bar. It moves
// nothing, so handlers call it after they have settled where the list stands.
void Draw(ListWindow& state)
{
    const LookupList& list = state.list;
    const short window = state.window;
    // Covers the full line even where it reaches beyond the visible part, so that cells scrolled
    // out of sight are cleared too.
    const short last = static_cast<short>(std::max(state.columns, list.LineWidth()));
    xw_clr_part(window, list.FirstRow(), list.LastRow(), 1, last, 0);
    // Headings take rows 2 and 3, so they are drawn when the list starts below them. Columns start
    // at cell 3 with one blank cell between: widths 10 and 6 put the first two at 3 and 14, and a
    // third would start at 21.
    if (list.FirstRow() > 2) {
        short column = 3;
        for (const ListColumn& shown : list.Columns()) {
            char first[kAlphaLength + 2]{};
            char second[kAlphaLength + 2]{};
            x_get_headings(shown.definition.description, 0, first, second);
            for (auto [row, text] : {std::pair<short, char*>(2, first), {3, second}}) {
                // A heading longer than its column is cut, which also keeps the padding of a
                // right-aligned one from going below 0. "Total" over a right-aligned column of 10
                // is moved 5 cells.
                text[std::min<size_t>(std::strlen(text), shown.width)] = '\0';
                const auto pad = static_cast<short>(shown.right ? shown.width - std::strlen(text) : 0);
                xw_wr_string(window, row, static_cast<short>(column + pad), TextKind::Left, 0, FontFlag::Bold,
                             text);
            }
            column = static_cast<short>(column + shown.width + 1);
        }
    }
    short row = list.FirstRow();
    for (size_t n = 0; n < list.Page().size(); ++n, ++row) {
        const PageLine& line = list.Page()[n];
        // Each value at its own cells: the font is proportional.
        short column = 3;
        size_t at = 0;
        for (const ListColumn& shown : list.Columns()) {
            // The start is held to the text's length, because substr throws beyond it; a line
            // shorter than its columns gives empty values.
            const std::string piece = line.text.substr(std::min(at, line.text.size()), shown.width);
            const std::string_view value = Trim(piece, " ");
            if (!value.empty()) {
                // A right-aligned value ends at the column's last cell: "125" in a column of 6
                // that starts at 14 is written at 17, filling 17 to 19.
                const auto start =
                    static_cast<short>(shown.right ? column + shown.width - value.size() : column);
                xw_wr_string(window, row, start, TextKind::Left, 0, 0, std::string(value).c_str());
            }
            column = static_cast<short>(column + shown.width + 1);
            at += shown.width + 1;
        }
        if (line.filter > 1)
            xw_color_part(window, row, row, 2, list.LineWidth(), line.filter);
        const bool current = static_cast<int>(n) == list.Current();
        if (state.ranges) {
            // Lines in the ranges are inverted, with a mark for those that have ranges under them; the
            // current line has a box.
            const short member = state.ranges->LineMembership(line.key);
            if (member || state.ranges->InMarkedRange(line.key))
                xw_invert_part(window, row, row, 2, last);
            if (member == 2) {
                const char mark[] = {xw_get_symbol(3), '\0'};
                xw_wr_string(window, row, last, TextKind::Left, 0, 0, mark);
            }
            // The box is measured in half cells, so row 4 runs from 6 to 8.
            if (current)
                xw_draw_box(window, static_cast<short>(2 * row - 2), 2, static_cast<short>(2 * row),
                            static_cast<short>(2 * last), LineStyle::Solid, 0, LineLayer::OverText, 1);
        } else if (current && !ViewOf(state).browse_only) {
            xw_invert_part(window, row, row, 2, last);
        }
    }
    // The definition is read back first, so that changing the scroll position leaves the window's
    // other settings as they are. A list shorter than a page gets no position.
    xw_wind_def definition;
    xw_get_window_def(window, &definition);
    definition.vertical_position =
        list.AtLeastAPage() ? state.list.RelativePosition() : LookupList::kNoPosition;
    xw_chg_window(window, &definition);
}

// When the owning task has no window yet, this one carries the task's name as its title and the
// list's own title becomes the subtitle. Without a task, or with one that is not found, the list's
// title stands alone.
std::string TitleOf(const ListWindow& state, std::string& subtitle)
{
    std::string title = state.list.Title();
    const short task = ViewOf(state).task_id;
    const knApplication* application = KNGetApplication();
    const knTask* found =
        task && application ? application->FindTask(static_cast<unsigned short>(task)) : nullptr;
    if (found && xw_num_windows(task) == 0) {
        subtitle = title;
        title = found->Name().str();
    }
    return title;
}

short ListEvent(short window, short message, short a1, short a2, short a3, short a4, short a5);

// Expects a list that Apply has already filled, since the window's size comes from its rows and
// line width. It leaves the state unregistered; xl_list_records does that next.
void Open(ListWindow& state)
{
    const xl_record_def& view = ViewOf(state);
    const short width = view.width > 0 ? view.width : short{74};
    // With a width of 0 the limit is 74: a line of 90 gives a window of 74 columns that scrolls
    // sideways, a line of 40 a window of 40 that does not. fixed_width forces the first form.
    const bool wide = state.list.LineWidth() > width || view.fixed_width;
    short lineWidth = std::max<short>(state.list.LineWidth(), kMinimumWidth);
    if (state.ranges) // room for the marks
        lineWidth =
            static_cast<short>(std::max<short>(lineWidth, state.ranges->LevelCount() > 1 ? 60 : 50) + 1);
    state.columns = wide ? width : lineWidth;
    std::string subtitle;
    const std::string title = state.ranges ? state.ranges->WindowTitle() : TitleOf(state, subtitle);
    // The title strings are locals that live until the window is open. A modal window gets no
    // message function, because the loop in xl_list_records hands its events to ListEvent itself.
    xw_wind_def definition{.rows = static_cast<short>(state.list.LastRow() + 1),
                           .columns = state.columns,
                           .button_rows = static_cast<short>(view.related ? 0 : 1),
                           .relative_window = view.placement[0],
                           .vertical_placement = view.placement[1],
                           .horizontal_placement = view.placement[2],
                           .half_row_offset = view.placement[3],
                           .half_column_offset = view.placement[4],
                           .related = view.related,
                           .border = 1,
                           .caption = static_cast<short>(!view.related),
                           .system_menu = static_cast<short>(!view.related),
                           .vertical_scroll = 1,
                           .horizontal_scroll = wide,
                           .popup = static_cast<short>(!view.related),
                           .help_id = state.ranges ? kRangeHelpId : kHelpId,
                           .title = title.c_str(),
                           .subtitle = subtitle.c_str(),
                           .owner = view.task_id,
                           .message_fun = state.modal ? nullptr : ListEvent,
                           .user_data = &state};
    state.window = xw_open_window(&definition);
    if (state.ranges) {
        state.ranges->WindowEvent(state.list, state.window, RangeEvent::Opening);
    } else if (!view.related) {
        xw_draw_button(state.window, ButtonId::Ok, 0, 0, 0, kButtonWidth, "~OK", 1);
        xw_draw_button(state.window, CancelId(state), 0, 0, 0, kButtonWidth,
                       CancelId(state) == ButtonId::Cancel ? "Cancel" : "E~xit", 0);
    }
    // Views added later get this button from xl_add_view, which draws it when the count reaches 2.
    if (state.list.ViewCount() > 1)
        xw_draw_button(state.window, kViewsButton, 0, 0, 0, kButtonWidth, "~View...", 0);
    Draw(state);
}

// Lowers everything but the first letter, so a title in capitals reads as part of a sentence:
// "Customer List" gives "No customer list available."
void NothingToList(const ListWindow& state)
{
    std::string text = Format("No %s available.", state.list.Title().c_str());
    text = text.substr(0, 1) + ToLower(text.substr(1));
    xw_wr_message(0, MessageKind::Warning, text.c_str());
}

// After Cancel the record that was in the buffer comes back; the list's own memory goes.
void EndList(ListWindow& state)
{
    if (state.cancelled)
        state.list.RestoreCallerRecord();
    else
        state.list.ReleaseCallerRecord();
}

// Frees the state; the window goes first, so that what lies below does not refresh this list.
void Close(short window)
{
    ListWindow* state = Find(window);
    if (!state)
        return;
    state->closing = true;
    xw_cls_window(window);
    Lists().erase(window);
}

// Going to the current line puts its record in the buffer, where the caller finds it. A modal list
// then just ends; a modeless one calls ok and stays open unless the caller closes it.
void Choose(ListWindow& state)
{
    // Another workstation may have deleted or changed the line's record since it was listed: what stands in
    // its place now is not what the user chose. The list shows the file as it is, and a list left with
    // nothing ends as cancelled.
    if (!state.list.GotoCurrent()) {
        xw_beep();
        if (!state.modal) {
            // The Activated message refills the list, and ends it if nothing is left. The state
            // may therefore be gone after this call.
            xw_send_message(state.window, WindowMessage::Activated);
        } else if (state.list.Refill()) {
            Draw(state);
        } else {
            NothingToList(state);
            state.done = state.cancelled = true;
        }
        return;
    }
    if (state.modal) {
        state.done = true;
        return;
    }
    state.list.ClearTyped();
    // A copy, because ok may call xl_cls_window, which frees the state and the definition inside
    // it.
    const xl_record_def view = ViewOf(state);
    const short window = state.window;
    if (view.ok)
        view.ok(view.user_data, state.list.ViewNumber());
    // Looks the window up again, since ok may have closed it. If it is still open and active, the
    // list is refilled to show what the caller changed.
    if (Find(window) && xw_active_window() == window)
        xw_send_message(window, WindowMessage::Activated);
}

// Ends a modeless list that is registered; Find's answer is used unchecked. The definition is
// copied first and end is called last, when window and state are gone, so the caller may open
// another list from it.
void EndModeless(short window)
{
    ListWindow* state = Find(window);
    const xl_record_def view = ViewOf(*state);
    state->cancelled = true;
    EndList(*state);
    Close(window);
    if (view.end)
        view.end(view.user_data);
}

// Runs a small modal window over the list. Nothing changes after Cancel, when the same view is
// chosen or when view_change answers 0.
void ChooseView(ListWindow& state)
{
    LookupList& list = state.list;
    xw_wind_def definition{.rows = static_cast<short>(list.ViewCount() + 2),
                           .columns = 35,
                           .button_rows = 1,
                           .border = 1,
                           .caption = 1,
                           .system_menu = 1,
                           .popup = 1,
                           .help_id = kViewsHelpId,
                           .title = "Views"};
    const short window = xw_open_window(&definition);
    xw_draw_button(window, ButtonId::Ok, 0, 0, 0, kButtonWidth, "~OK", 1);
    xw_draw_button(window, ButtonId::Cancel, 0, 0, 0, kButtonWidth, "Cancel", 0);
    const xw_field_def field{
        .type = FieldType::List, .row = 2, .column = 2, .width = 31, .lines = list.ViewCount()};
    xw_ins_field(window, 1, &field);
    const short old = list.ViewNumber();
    for (short n = 1; n <= list.ViewCount(); ++n) {
        // A view's default title can be asked for only while that view is in use, so the loop
        // switches through them all. The old view must be back before the choice is shown and
        // before view_change is asked.
        list.UseView(n);
        const std::string& named = list.View().viewTitle;
        const std::string shown = !named.empty() ? named : list.Title();
        const xw_list_def item{.text = shown.c_str()};
        xw_ins_list(window, 1, n, &item, 1);
    }
    list.UseView(old);
    x_value_def chosen{.num = static_cast<double>(old)};
    xw_put_field(window, 1, &chosen);
    xw_read_def read{};
    const bool ok = xw_rd_panel(&read) && read.button != ButtonId::Cancel;
    // The choice is read before the window that holds the field is closed.
    xw_get_field(window, 1, &chosen);
    xw_cls_window(window);
    const auto next = static_cast<short>(chosen.num);
    const xl_record_def& view = ViewOf(state);
    if (!ok || next < 1 || next > list.ViewCount() || next == old ||
        (view.view_change && !view.view_change(old, next, view.user_data)))
        return;
    // The caller's record stays kept for Cancel; the line's record is where the old view goes back to when
    // the new one has nothing to list.
    list.GotoCurrent();
    const short file = list.File();
    // The saved record is given up in one of two ways: restored when the new view has nothing to
    // list, or just released when it has. 0 means there is none to give up.
    const short atLine = xio_save_record(file, list.RecordType());
    list.UseView(next);
    if (!list.Apply(false)) {
        if (atLine != 0)
            xio_restore_record(file, atLine, 1, 0);
        // The record is back in the buffer by now, and the old view is filled again from there.
        list.UseView(old);
        list.Apply(false);
    } else if (atLine != 0) {
        xio_unsave_record(file, atLine);
    }
    Draw(state);
}

void Beep()
{
    xw_beep();
}

// Answers false when the lines fit, and the caller beeps. At either edge it stays put and still
// answers true.
bool Sideways(ListWindow& state, short key)
{
    // The largest origin allowed. A line of 100 in 74 columns gives 27, so a step of 10 from 21
    // stops at 27; a line of 74 gives 1, which means there is nothing to scroll.
    const short spare = static_cast<short>(state.list.LineWidth() - state.columns + 1);
    if (spare <= 1)
        return false;
    const short step = key == KeyCode::Left || key == KeyCode::Right ? 1 : 10;
    const bool right = key == KeyCode::Right || key == KeyCode::Tab || key == KeyCode::CtrlPageDown;
    state.origin = std::clamp<short>(static_cast<short>(state.origin + (right ? step : -step)), 1, spare);
    xw_set_origin(state.window, 1, state.origin);
    return true;
}

// Serves the keyboard and the vertical scroll bar, which sends the same key codes. False means
// that the list did not move, or that the key is no move.
bool Move(ListWindow& state, short key)
{
    LookupList& list = state.list;
    switch (key) {
    case KeyCode::Up: return list.Up();
    case KeyCode::Down: return list.Down();
    case KeyCode::PageUp: return list.PageUp();
    case KeyCode::PageDown: return list.PageDown();
    case KeyCode::Home: return list.Home(false);
    case KeyCode::CtrlHome: return list.Home(true);
    case KeyCode::End: return list.End(false);
    case KeyCode::CtrlEnd: return list.End(true);
    default: return false;
    }
}

// Counts from 0. A negative answer lies above the list, and one at or past the page's size lies
// below its lines.
short LineAt(const ListWindow& state, short row)
{
    return static_cast<short>(row - state.list.FirstRow());
}

// ListEvent calls this after an event unless the list has ended: after a modal choice the chosen
// record must stay in the buffer for the caller.
void KeepCallerRecord(ListWindow& state)
{
    if (ViewOf(state).keep_record)
        state.list.PutBackCallerRecord();
}

// The Range Selection window's step: a refusal beeps (0) or not (-1), and the page goes back.
short RangeStep(ListWindow& state, RangeEvent event, short id, LookupList::Place before)
{
    // The set is asked after the list has moved, so a refusal has to undo the move. before must
    // therefore be saved ahead of it.
    const short answer = state.ranges->WindowEvent(state.list, state.window, event, id);
    if (answer <= 0) {
        if (answer == 0)
            Beep();
        state.list.RestorePlace(std::move(before));
    }
    return answer;
}

// Cancel, OK and the next level end a pass of the Range Selection window.
void EndPass(ListWindow& state, short button)
{
    RangeSet& set = *state.ranges;
    set.EndPass(state.list, button);
    state.cancelled = button == ButtonId::Cancel;
    if (state.modal) {
        state.done = true;
        return;
    }
    const short window = state.window;
    EndList(state);
    Close(window);
    set.AfterModelessPass();
}

// A move by a key or by the scroll bar: in range mode the Range Selection window may refuse where it went.
void AfterMove(ListWindow& state, bool moved, LookupList::Place before)
{
    if (!moved)
        Beep();
    else if (state.ranges)
        RangeStep(state, RangeEvent::Moved, 0, std::move(before));
    Draw(state);
}

// Keys fall into three groups: those the list has no use for just beep, typed characters search,
// and the rest move. In range mode Enter and the space bar go to the range set and neither choose
// nor search.
void HandleKey(ListWindow& state, short key, char character)
{
    LookupList& list = state.list;
    if (state.ranges && (key == KeyCode::Enter || (key == KeyCode::Character && character == ' '))) {
        RangeStep(state, key == KeyCode::Enter ? RangeEvent::Enter : RangeEvent::Space, 0, list.SavePlace());
        Draw(state);
        return;
    }
    LookupList::Place before = list.SavePlace();
    switch (key) {
    case KeyCode::CtrlDelete:
    case KeyCode::Insert:
    case KeyCode::Delete:
    case KeyCode::CtrlTab:
    case KeyCode::CtrlUp:
    case KeyCode::CtrlDown:
    case KeyCode::CtrlLeft:
    case KeyCode::CtrlRight:
    case KeyCode::Print: Beep(); return;
    case KeyCode::Enter: Choose(state); return;
    case KeyCode::Backspace:
        if (!list.Backspace())
            Beep();
        return;
    case KeyCode::Character:
        if (!list.TypeCharacter(character))
            Beep();
        // A refused stretch of a marked range takes back the character that caused it.
        else if (state.ranges && RangeStep(state, RangeEvent::Moved, 0, std::move(before)) == 0)
            list.Backspace();
        Draw(state);
        return;
    case KeyCode::Tab:
    case KeyCode::ShiftTab:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::CtrlPageUp:
    case KeyCode::CtrlPageDown:
        list.ClearTyped();
        if (!Sideways(state, key))
            Beep();
        return;
    default: break;
    }
    // A move ends the search, so the next character typed starts a new one.
    list.ClearTyped();
    // Without a highlight, Up and Down scroll.
    const bool scrolls = ViewOf(state).browse_only && (key == KeyCode::Up || key == KeyCode::Down);
    AfterMove(state, scrolls ? list.Scroll(key == KeyCode::Down) : Move(state, key), std::move(before));
}

// A button press on a line starts a drag that lasts until the button is released. Moving off the
// lines during it starts the timer, and ListEvent's Timer case then does the scrolling.
void HandleMouse(ListWindow& state, short message, short row)
{
    LookupList& list = state.list;
    const short line = LineAt(state, row);
    const bool onLine = line >= 0 && line < static_cast<short>(list.Page().size());
    switch (message) {
    case InputEvent::MouseDown: {
        if (!onLine)
            return;
        LookupList::Place before = list.SavePlace();
        list.ClearTyped();
        list.Select(line);
        state.selecting = true;
        // With the mouse captured, the release arrives even outside the window. Both this and the
        // disabled keyboard are undone in the MouseUp case.
        xw_capture_mouse(state.window, 1);
        xw_disable_keyboard(state.window);
        if (state.ranges)
            RangeStep(state, RangeEvent::Click, 0, std::move(before));
        break;
    }
    case InputEvent::MouseMove:
        if (!state.selecting)
            return;
        if (onLine) {
            if (state.scrolling)
                xw_stop_timer(state.window);
            state.scrolling = 0;
            LookupList::Place before = list.SavePlace();
            list.Select(line);
            if (state.ranges)
                RangeStep(state, RangeEvent::Drag, 0, std::move(before));
        } else if (state.scrolling == 0 && !state.ranges) {
            // With the list's first row at 4, the mouse on row 3 gives line -1 and scrolls up.
            // Ranges do not scroll this way.
            state.scrolling = line < 0 ? short{-1} : short{1};
            xw_start_timer(state.window, kAutoScrollMilliseconds);
        }
        break;
    case InputEvent::MouseUp:
        if (!state.selecting)
            return;
        state.selecting = false;
        if (state.scrolling)
            xw_stop_timer(state.window);
        state.scrolling = 0;
        xw_capture_mouse(state.window, 0);
        xw_enable_keyboard(state.window);
        return;
    case InputEvent::DoubleClick:
        if (onLine && !state.ranges) {
            list.Select(line);
            // May free the state, so the case returns without the common redraw.
            Choose(state);
        }
        return;
    }
    Draw(state);
}

void HandleButton(ListWindow& state, short id)
{
    // A copy, since the caller's event function may close the list.
    const xl_record_def view = ViewOf(state);
    if (state.ranges && id != ButtonId::Help) {
        // Cancel while a range is being marked does not end the pass; it goes on to the set as an
        // ordinary button.
        if ((id == ButtonId::Cancel && !state.ranges->Marking()) || id == ButtonId::Ok || id == 5) {
            EndPass(state, id); // a modeless pass frees the state
            return;
        }
        if (id < kFirstOwnButton)
            RangeStep(state, RangeEvent::Button, id, state.list.SavePlace());
        else if (view.event)
            view.event(state.window, InputEvent::Button, 0, 0, id, 0, 0, 0, view.user_data);
        Draw(state);
        return;
    }
    if (id == ButtonId::Help) {
        xw_wr_help(state.window);
    } else if (id == CancelId(state)) {
        if (state.modal) {
            state.done = state.cancelled = true;
        } else {
            EndModeless(state.window);
        }
    } else if (id == ButtonId::Ok) {
        Choose(state);
    } else if (id == kViewsButton) {
        ChooseView(state);
    } else if (view.event) {
        view.event(state.window, InputEvent::Button, 0, 0, id, 0, 0, 0, view.user_data);
    }
}

// Reached as the message function of a modeless window and from the read loop of a modal one. It
// answers 1 on every path.
short ListEvent(short window, short message, short, short, short a3, short a4, short)
{
    ListWindow* state = Find(window);
    // A window not yet registered is served from its user data if the list is modal. For a
    // modeless one the message is dropped, so nothing runs on a list that xl_list_records has not
    // finished setting up.
    if (!state) {
        auto* data = static_cast<ListWindow*>(xw_get_data(window));
        if (!data || !data->modal)
            return 1;
        state = data;
    }
    state->done = false;
    switch (message) {
    case WindowMessage::Opened:
        state->window = window;
        if (ViewOf(*state).event)
            ViewOf(*state).event(window, WindowMessage::Opened, 0, 0, 0, 0, 0, 0, ViewOf(*state).user_data);
        return 1;
    case WindowMessage::Activated:
        // A modeless list may have gone stale while another window was active, so it is read
        // again, and it ends if no record is left.
        if (!state->closing && !state->modal) {
            if (!state->list.Refill()) {
                xw_wr_message(0, MessageKind::Warning, "No valid records");
                EndModeless(window);
                return 1;
            }
            Draw(*state);
        }
        return 1;
    case InputEvent::Key: HandleKey(*state, a3, static_cast<char>(a4)); break;
    case InputEvent::MouseDown:
    case InputEvent::MouseMove:
    case InputEvent::MouseUp:
    case InputEvent::DoubleClick: HandleMouse(*state, message, a3); break;
    case InputEvent::Timer:
        // Scrolling stops by itself at the end of the file, when the list can move no further.
        if (state->scrolling && !(state->scrolling < 0 ? state->list.Up() : state->list.Down())) {
            xw_stop_timer(window);
            state->scrolling = 0;
        }
        Draw(*state);
        break;
    case InputEvent::VerticalScroll: {
        state->list.ClearTyped();
        LookupList::Place before = state->list.SavePlace();
        AfterMove(*state, Move(*state, a3), std::move(before));
        break;
    }
    case InputEvent::VerticalThumb: {
        state->list.ClearTyped();
        LookupList::Place before = state->list.SavePlace();
        state->list.JumpTo(a3);
        // A jump counts as a move whatever its result, so it does not beep by itself, though the
        // range set may still refuse it.
        AfterMove(*state, true, std::move(before));
        break;
    }
    case InputEvent::HorizontalScroll:
        if (!Sideways(*state, a3))
            Beep();
        break;
    case InputEvent::Button: HandleButton(*state, a3); break;
    case InputEvent::Close:
        if (state->ranges)
            EndPass(*state, ButtonId::Cancel);
        else if (state->modal)
            state->done = state->cancelled = true;
        else
            EndModeless(window);
        break;
    default: break;
    }
    // Unless a handler ended the list (a window opened since may have the same number).
    if (ListWindow* still = Find(window); still == state && !still->done)
        KeepCallerRecord(*still);
    return 1;
}

} // namespace

short xl_list_records(const xl_record_def* view)
{
    auto made = std::make_unique<ListWindow>(*view);
    ListWindow& state = *made;
    state.modal = view->modal != 0;
    state.ranges = ActiveRangeSelection();
    xw_start_wait("");
    // Filled before a window exists, so an empty list shows a message and no window flashes up.
    const bool listed = state.list.Apply(true);
    xw_stop_wait();
    if (!listed) {
        // A failure other than an empty list gets no message here. Either way the caller's record
        // is put back and the answer is 0; end is not called, so a modeless caller must check for
        // 0.
        if (state.list.Failure() == 0)
            NothingToList(state);
        state.cancelled = true;
        EndList(state);
        if (state.ranges && state.modal)
            state.ranges->EndPass(state.list, ButtonId::Cancel);
        return 0;
    }
    Open(state);
    const short window = state.window;
    // Registered before the caller's event function runs, because xl_add_view finds the list
    // through the map. Moving the pointer leaves the object, and so the reference state, where it
    // was.
    Lists()[window] = std::move(made);
    if (!state.modal)
        return window;

    if (view->event)
        view->event(window, WindowMessage::Opened, 0, 0, 0, 0, 0, 0, view->user_data);
    while (!state.done) {
        xw_refresh();
        xw_read_def read{};
        xw_rd_key(&read);
        xw_send_read_message(&read, ListEvent);
    }
    // Taken before Close frees the state.
    const short answer = state.cancelled ? short{0} : state.list.ViewNumber();
    EndList(state);
    Close(window);
    return answer;
}

// Answers 0 when the window is no open record lookup.
short xl_add_view(short window, const xl_record_def* view)
{
    ListWindow* state = Find(window);
    if (!state)
        return 0;
    const short count = state->list.AddView(*view);
    if (count == 2)
        xw_draw_button(window, kViewsButton, 0, 0, 0, kButtonWidth, "~View...", 0);
    return count;
}

void xl_cls_window(short window)
{
    if (kn::select::ClosePickWindow(window))
        return;
    if (ListWindow* state = Find(window)) {
        // The loop in xl_list_records still uses the state, so freeing it here would leave that
        // loop with a dead reference. A modeless list closes without a call to end, since it is
        // the caller who ends it.
        if (state->modal)
            return; // its own call ends it
        Close(window);
    }
}
