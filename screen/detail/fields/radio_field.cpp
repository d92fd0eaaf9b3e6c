/*
 * Builds a group of radio buttons from text in the window's cells. TakeLabels turns the text into
 * `items_`, AddMissingControls makes a button for each, and the two lists share their indexes from
 * then on. `focus_` is the button that the keys are at, `checked_` the chosen one, or -1; Handle
 * first matches `checked_` to the field's value and at the end stores it back. A click is noted in
 * OnCommand and takes effect in Handle.
 */
#include "screen/detail/fields/radio_field.h"

#include "platform/gui/windows.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window.h"

namespace kn::screen {

namespace {

// The circle takes the cells before the label.
constexpr int kCircleCells = 2;

} // namespace

// The first row says where the columns of buttons begin: two blanks keep its labels apart.
std::vector<int> RadioField::ColumnStarts() const
{
    // "Yes  No   Maybe" from column 10 gives 10, 15 and 20. A single blank stays part of its
    // label, and a blank row gives no columns.
    const std::string row = window_.cells.Text(def_.row, def_.column, def_.width);
    std::vector<int> starts;
    for (size_t start = 0; (start = row.find_first_not_of(' ', start)) != row.npos;
         start = row.find("  ", start))
        starts.push_back(def_.column + static_cast<int>(start));
    return starts;
}

void RadioField::TakeLabels(std::vector<int> starts, int firstRow)
{
    const int lastRow = def_.row + std::max<int>(def_.lines, 1) - 1, end = def_.column + def_.width;
    starts.push_back(end);
    // Goes column by column, so that numbers run down the first column and then the next;
    // MoveFocus and Redefined count on this order. Blank places get no number.
    for (size_t column = 0; column + 1 < starts.size(); ++column) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const std::string text =
                window_.cells.Text(row, starts[column], starts[column + 1] - starts[column]);
            if (const std::string_view label = TrimRight(text, " "); !label.empty())
                items_.push_back({row, starts[column], std::string(label)});
        }
    }
    Require(Count() <= kIdsPerField, Fault::RadioGroupFull);
    if (firstRow <= window_.cells.Rows())
        window_.ClearPart({firstRow, lastRow, def_.column, end - 1}, false);
}

void RadioField::AddMissingControls()
{
    // A BS_RADIOBUTTON doesn't check itself when clicked, so the marks change only through Check.
    while (controls_.size() < items_.size())
        AddControl(WC_BUTTON, BS_RADIOBUTTON, RadioProcedure, items_[controls_.size()].label);
}

void RadioField::CreateControls()
{
    TakeLabels(ColumnStarts(), def_.row);
    AddMissingControls();
}

void RadioField::Place()
{
    for (size_t index = 0; index < controls_.size(); ++index) {
        const auto& [row, column, label] = items_[index];
        MoveWindow(controls_[index], LabelledButtonPlace(window_, row, column - kCircleCells, label));
    }
}

void RadioField::Moved(int rows, int columns)
{
    // Items hold cells of the window, not places within the field, so they must follow its move.
    for (Item& item : items_) {
        item.row += rows;
        item.column += columns;
    }
}

void RadioField::Redefined(const xw_field_def& old)
{
    Require(def_.width == old.width, Fault::RadioWidthChanged);
    // New rows are read as part of the last column alone, so their items come last and the old
    // ones keep their numbers.
    if (def_.lines > old.lines)
        TakeLabels({items_.empty() ? def_.column : items_.back().column},
                   def_.row + std::max<int>(old.lines, 1));
    if (def_.lines < old.lines) {
        const auto gone = [&](const Item& item) { return item.row >= def_.row + def_.lines; };
        // Worked out while the items are still there: when two columns of three rows are cut to
        // two rows, items 2 and 5 go, so choice 4 becomes 3 and choice 5 becomes -1.
        const int chosen = ChosenIndex();
        if (chosen >= 0 && chosen < Count())
            SetChosenIndex(gone(items_[chosen])
                               ? -1
                               : chosen - static_cast<int>(
                                              std::count_if(items_.begin(), items_.begin() + chosen, gone)));
        std::erase_if(items_, gone);
        // All buttons go, since their indexes no longer fit the items. The new ones start
        // unchecked, which is why Show follows below.
        Destroy();
        focus_ = 0;
        checked_ = -1;
    }
    AddMissingControls();
    Place();
    if (def_.lines < old.lines)
        Show();
}

const std::string& RadioField::Label(int number) const
{
    Require(number >= 1 && number <= Count(), Fault::BadRadioItem);
    return items_[number - 1].label;
}

void RadioField::SetLabel(int number, std::string_view label)
{
    // Called for its range check alone.
    Label(number);
    items_[number - 1].label = label;
    SetWindowText(controls_[number - 1], LiteralLabel(label));
    Place();
}

std::string RadioField::ItemText(int number) const
{
    return number >= 1 && number <= Count() ? Label(number) : "";
}

void RadioField::Check(int index)
{
    checked_ = index;
    // An index of -1 matches no button and so clears them all.
    for (size_t each = 0; each < controls_.size(); ++each)
        Button_SetCheck(controls_[each], std::cmp_equal(each, index));
}

void RadioField::Show()
{
    if (items_.empty())
        return;
    Require(ChosenIndex() < Count(), Fault::BadRadioItem);
    Check(ChosenIndex());
}

void RadioField::Entered()
{
    Require(!items_.empty(), Fault::RadioGroupEmpty);
    Show();
    // Without a choice the focus starts on the first button, which stays unchecked.
    focus_ = std::max(checked_, 0);
    typeAhead_.Reset();
}

HWND RadioField::FocusControl() const
{
    return focus_ < std::ssize(controls_) ? controls_[focus_] : window_.hwnd;
}

// Answers whether the key leads out of the group.
bool RadioField::MoveFocus(short key)
{
    const int direction = key == KeyCode::Home || key == KeyCode::Up || key == KeyCode::Left ? -1 : +1;
    const auto exists = [&](int index) { return index >= 0 && index < Count(); };
    int target = focus_ + direction;
    if (key == KeyCode::Home || key == KeyCode::End) {
        // Home and End leave the group if there is another field or exit is allowed; otherwise
        // they go to its first or last button.
        if (window_.fields.Count() > 1 || window_.allowExit)
            return true;
        target = direction < 0 ? 0 : Count() - 1;
    } else if (def_.display_only) {
        target = -1;
    } else if (key == KeyCode::Up || key == KeyCode::Down) {
        // Up and Down follow the item order, from the foot of one column to the head of the next;
        // beyond either end they lead out.
        if (def_.lines <= 1 || !exists(target))
            return true;
    } else {
        // With two full columns of three rows, Right from 1 passes 2 and 3 and stops at 4, in the
        // same row. If no such item is left, the focus stays and a beep sounds.
        while (exists(target) && items_[target].row != items_[focus_].row)
            target += direction;
    }
    typeAhead_.Reset();
    if (exists(target))
        focus_ = target;
    else
        xw_beep();
    return false;
}

bool RadioField::OnKey(const Event& event)
{
    switch (event.Key()) {
    case KeyCode::Tab:
    case KeyCode::Enter:
        if (!def_.display_only && focus_ < Count())
            Check(focus_);
        return true;
    // These leave without choosing the button in focus.
    case KeyCode::ShiftTab:
    case KeyCode::CtrlTab: return true;
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Left:
    case KeyCode::Right: return MoveFocus(event.Key());
    case KeyCode::Character:
        if (def_.display_only)
            xw_beep();
        else if (event.Character() != ' ') // The button makes a click of that.
            focus_ =
                typeAhead_
                    .Add(
                        event.Character(), items_, [](const Item& item) { return item.label.c_str(); }, false)
                    .value_or(focus_);
        return false;
    default: return LeavesByExit(event.Key());
    }
}

Outcome RadioField::Handle(const Window& source, const Event& event)
{
    Show();
    const int before = checked_;
    if (event.type == InputEvent::ControlChanged && clicked_ < Count() && !def_.display_only)
        Check(focus_ = clicked_);
    const bool goesOn = event.type == InputEvent::Key ? OnKey(event) : LeavesField(source, event);
    if (!goesOn)
        SetFocus(FocusControl());
    SetChosenIndex(checked_);
    def_.non_blank = 1;
    return {goesOn, checked_ != before};
}

void RadioField::OnCommand(int control, WORD notification)
{
    if ((notification != BN_CLICKED && notification != BN_DOUBLECLICKED) ||
        !ChooseByClick(control, notification))
        return;
    // Set before Deliver, because Handle reads it. A double click needs no more than Enter, which
    // checks the button in focus: its first click has already put the focus there.
    clicked_ = control;
    Deliver(window_,
            notification == BN_CLICKED ? Event{InputEvent::ControlChanged} : Event::OfKey(KeyCode::Enter));
}

} // namespace kn::screen
