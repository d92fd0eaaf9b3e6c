/*
 * Runs a list box whose entries live both in `items_` and in the Windows control, so each change
 * is made to both at the same index. Indexes count from 0, and -1 means no selection. For the
 * user's keys and clicks the control acts first, through PreviewKey and OnMouse; Handle then reads
 * its selection and top back, stores a changed selection as the field's value and reports what
 * changed. Changes made by the program reach the control through Select.
 */
#include "screen/detail/fields/list_field.h"

#include "platform/gui/windows.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/fields/field_text.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window_table.h"

namespace kn::screen {

namespace {

constexpr int kMostItems = 9999;

void PassOn(HWND control, const MSG& message)
{
    DefWindowProc(control, message.message, message.wParam, message.lParam);
}

} // namespace

// Without `ownsText` the entry keeps the caller's pointer, so that text must outlive it.
void ListField::Entry::Define(const xw_list_def& definition)
{
    def = definition;
    if (!ownsText)
        return;
    // The new text may be the old copy.
    const std::string_view text = TextOrEmpty(definition.text);
    // Contents are compared, not addresses: equal text keeps the buffer, and with it the pointers
    // that callers hold.
    if (!copy || text != copy.get()) {
        auto fresh = text.empty() ? nullptr : std::make_unique<char[]>(text.size() + 1);
        std::ranges::copy(text, fresh.get());
        copy = std::move(fresh);
    }
    def.text = copy.get();
}

void ListField::CreateControls()
{
    AddControl(WC_LISTBOX,
               WS_BORDER | LBS_OWNERDRAWFIXED | (def_.multiple_selection ? LBS_MULTIPLESEL : 0) |
                   (def_.no_scroll_bar ? 0 : WS_VSCROLL),
               ListProcedure);
    ListBox_SetItemHeight(Control(), CellMetrics().textHeight);
    TakeItemsFromCells();
}

void ListField::TakeItemsFromCells()
{
    const CellBuffer& cells = window_.cells;
    const int lastRow = def_.row + def_.lines - 1;
    const auto line = [&](int row) { return cells.Text(row, def_.column, def_.width); };
    // Blank lines at the end make no items, those in between do. Of 5 lines from row 3, with 6 and
    // 7 blank, `lastFilled` is 5 and three items come out; if all are blank it is 2 and none do.
    int lastFilled = lastRow;
    while (lastFilled >= def_.row && Trim(line(lastFilled), " ").empty())
        --lastFilled;

    // They keep their order, also in a sorted list.
    const short sorted = std::exchange(def_.sorted, 0);
    for (int row = def_.row; row <= lastFilled; ++row) {
        const std::string text = line(row), trimmed(Trim(text, " "));
        const int start = def_.column + static_cast<int>(text.size() - TrimLeft(text, " ").size());
        Insert(Count() + 1, {.attribute = cells.At(row, start).attribute, .text = trimmed.c_str()}, true);
    }
    def_.sorted = sorted;
    window_.ClearPart({def_.row, lastRow, def_.column, def_.column + def_.width - 1}, false);
}

void ListField::Place()
{
    constexpr int kFrame = 3;
    const POINT corner{window_.CellPoint(def_.row, def_.column).x - kFrame,
                       window_.TextTop(def_.row) - kFrame};
    const int scrollBar = def_.no_scroll_bar ? 0 : GetSystemMetrics(SM_CXVSCROLL);
    // The frame lies outside the cells and the scroll bar to the right of them: 10 cells of 8
    // pixels with a bar of 17 make 80 + 17 + 6 = 103.
    MoveWindow(Control(), Sized(corner, def_.width * CellMetrics().cellWidth + scrollBar + 2 * kFrame,
                                def_.lines * CellMetrics().textHeight + 2 * kFrame));
}

// Items

int ListField::IndexOf(int number) const
{
    Require(number >= 1 && number <= Count(), Fault::BadListItem);
    return number - 1;
}

std::string ListField::ItemText(int number) const
{
    // Text that is too long gives nothing rather than a cut piece, and an unknown number is no
    // fault here.
    const std::string_view text = number >= 1 && number <= Count() ? items_[number - 1].Text() : "";
    return std::string(text.size() <= kAlphaLength ? text : "");
}

short ListField::Insert(int number, const xw_list_def& definition, bool copy)
{
    // A sorted list ignores `number` and finds the place by the text, so callers need the number
    // returned; otherwise one past the last number appends.
    const int index = def_.sorted ? SortedPlace(items_, &Entry::Text, TextOrEmpty(definition.text))
                      : number == Count() + 1 ? Count()
                                              : IndexOf(number);
    Require(Count() < kMostItems, Fault::ListBoxFull);
    Entry& entry = *items_.insert(items_.begin() + index, Entry{.ownsText = copy});
    entry.Define(definition);
    List_InsertString(Control(), index, entry.Text());
    if (def_.multiple_selection && definition.selected)
        ListBox_SetSel(Control(), index, true);
    // The selection stays on its item: at 2, with an insertion at 1, it goes to 3, and
    // SelectionMovedFrom gets the 2.
    if (selected_ >= index)
        SelectionMovedFrom(selected_++);
    return static_cast<short>(index + 1);
}

void ListField::Delete(int number)
{
    const int index = IndexOf(number), before = selected_;
    items_.erase(items_.begin() + index);
    List_DeleteString(Control(), index);
    // A deletion above the selection moves it up by one. Deleting the selected item hands the
    // selection to the next, or to the previous if it was the last; with a single item, 0 becomes
    // -1.
    if (selected_ > index || selected_ == Count())
        --selected_;
    // Keeps the lines filled: 10 items in 4 lines with top index 6 go to 5 when one is deleted.
    ListBox_SetTopIndex(Control(), std::clamp(Count() - def_.lines, 0, Top() - 1));
    SelectionMovedFrom(before);
}

void ListField::DeleteAll()
{
    items_.clear();
    List_ResetContent(Control());
    SelectionMovedFrom(std::exchange(selected_, -1));
}

void ListField::Change(int number, const xw_list_def& definition)
{
    const int index = IndexOf(number);
    // The item keeps its place even in a sorted list. Define comes first because the control is
    // given the entry's text, not the caller's.
    items_[index].Define(definition);
    List_SetText(Control(), index, items_[index].Text());
    if (def_.multiple_selection)
        ListBox_SetSel(Control(), index, definition.selected);
    InvalidateRect(Control());
}

void ListField::SetTop(int number)
{
    ListBox_SetTopIndex(Control(), IndexOf(number));
    // Near the end of the list the control may stop short of the item asked for. Noting the real
    // top keeps Handle from reporting this as a scroll by the user.
    top_ = Top() - 1;
}

// The selection

// An item that is out of view comes to the top.
void ListField::Select(int index)
{
    selected_ = index;
    // Read before the selection is set, as a list box scrolls by itself to show a new selection.
    const int top = Top() - 1;
    if (index >= 0 || !def_.multiple_selection)
        List_SetCurSel(Control(), index);
    // With 10 items and 4 lines, index 3 comes to the top, but 8 only brings the top to 6, so that
    // no line stays empty.
    if (index >= 0 && (index < top || index >= top + def_.lines))
        ListBox_SetTopIndex(Control(), std::clamp(Count() - def_.lines, 0, index));
    top_ = Top() - 1;
}

void ListField::SelectionMovedFrom(int before)
{
    // Done even where the index is unchanged, since the control loses its selection along with a
    // deleted item.
    Select(selected_);
    if (selected_ != before && items_.empty())
        SetText(DefaultText(def_, def_.initial_value));
    else if (selected_ != before)
        SetChosenIndex(selected_);
}

void ListField::Show()
{
    if (items_.empty())
        return;
    Require(ChosenIndex() < Count(), Fault::BadListItem);
    if (ChosenIndex() != selected_)
        Select(ChosenIndex());
}

void ListField::Entered()
{
    Show();
    typeAhead_.Reset();
}

// Events

void ListField::PreviewKey(const Event& event, const MSG& message)
{
    switch (event.Key()) {
    case KeyCode::Character:
        // Other characters are kept from the control, as OnKey searches with them. A blank goes
        // through in multiple selection, where the list box toggles the item at the caret.
        if (event.Character() != ' ' || !def_.multiple_selection || def_.display_only)
            return;
        [[fallthrough]];
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::PageUp:
    case KeyCode::PageDown: PassOn(Control(), message);
    }
}

bool ListField::OnKey(const Event& event)
{
    switch (event.Key()) {
    case KeyCode::Tab:
    case KeyCode::ShiftTab:
    case KeyCode::CtrlTab:
    case KeyCode::Enter: return true;
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::CtrlDelete:
    case KeyCode::PageUp:
    case KeyCode::PageDown: typeAhead_.Reset(); return false;
    case KeyCode::Character:
        if (def_.display_only)
            xw_beep();
        else if (event.Character() != ' ' || !def_.multiple_selection)
            Select(typeAhead_.Add(event.Character(), items_, std::mem_fn(&Entry::Text), true)
                       .value_or(selected_));
        return false;
    default: return LeavesByExit(event.Key());
    }
}

Outcome ListField::Handle(const Window& source, const Event& event)
{
    const int selectedBefore = selected_, topBefore = std::exchange(top_, Top() - 1);
    selected_ = std::min<int>(List_GetCurSel(Control()), Count() - 1);
    bool toggled = false;
    if (def_.multiple_selection && selected_ >= 0) {
        const bool now = ListBox_GetSel(Control(), selected_);
        toggled = (std::exchange(items_[selected_].def.selected, now) != 0) != now;
    }
    // The selection follows when the user scrolls it out of view.
    if (const int nearest = std::max(std::min(selected_, top_ + def_.lines - 1), top_);
        selected_ >= 0 && nearest != selected_ && nearest < Count())
        Select(nearest);

    const bool goesOn = event.type == InputEvent::Key ? OnKey(event) : LeavesField(source, event);
    if (selected_ != selectedBefore)
        SetChosenIndex(selected_);
    def_.non_blank = selected_ >= 0;
    return {goesOn, selected_ != selectedBefore || top_ != topBefore || toggled};
}

bool ListField::OnScroll(const MSG& message)
{
    const WORD action = LOWORD(message.wParam);
    // Choosing a field ends a read, which must not happen in the middle of a scroll.
    if (!def_.display_only && (!Windows().Active()->read || action == SB_ENDSCROLL))
        Choose();
    if (def_.display_only || IsEdited())
        PassOn(Control(), message);
    // Codes up to SB_THUMBPOSITION are the line and page steps and the released thumb; dragging
    // sends SB_THUMBTRACK, which causes no event.
    if (IsEdited() && action <= SB_THUMBPOSITION)
        Deliver(window_, {InputEvent::ControlChanged});
    return true;
}

bool ListField::OnMouse(const MSG& message)
{
    switch (message.message) {
    case WM_VSCROLL: return OnScroll(message);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (def_.display_only || !Choose())
            return true;
        [[fallthrough]];
    case WM_LBUTTONUP:
        PassOn(Control(), message);
        if (IsEdited())
            Deliver(window_, {InputEvent::ControlChanged});
        return true;
    default: return false;
    }
}

void ListField::OnCommand(int, WORD notification)
{
    // Enter leads out of the field in OnKey, so a double click both chooses and goes on.
    if (notification == LBN_DBLCLK && IsEdited())
        Deliver(window_, Event::OfKey(KeyCode::Enter));
}

} // namespace kn::screen
