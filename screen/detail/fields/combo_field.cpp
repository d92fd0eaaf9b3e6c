/*
 * Runs a field that chooses one item from a combo box. The control is filled from items_ and keeps
 * the same order; callers count items from 1, the code inside from 0, and -1 means that none is
 * chosen. Select carries a choice to the control, selected_ and the field's stored index, while
 * Show goes the other way and loads the stored index. Handle and Left first fetch what the user
 * chose in the control itself.
 */
#include "screen/detail/fields/combo_field.h"

#include "platform/gui/windows.h"
#include "screen/choices.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/procedures.h"
#include "screen/detail/window.h"

namespace kn::screen {

namespace {

const char* TextOfItem(const std::string& item)
{
    return item.c_str();
}

} // namespace

void ComboField::CreateControls()
{
    AddControl(WC_COMBOBOX, def_.frameless ? CBS_FRAMELESS : 0, ComboProcedure);
    for (const std::string& item : items_)
        List_InsertString(Control(), -1, item);
    List_SetCurSel(Control(), selected_);
}

void ComboField::Place()
{
    const Metrics& metrics = CellMetrics();
    const POINT corner{window_.CellPoint(def_.row, def_.column).x, window_.TextTop(def_.row)};
    const RECT place =
        Sized(corner, def_.width * metrics.cellWidth + GetSystemMetrics(SM_CXVSCROLL), metrics.textHeight);
    if (def_.frameless)
        MoveWindow(Control(), {place.left, place.top, place.right - metrics.cellWidth / 2 - 1, place.bottom});
    else
        MoveWindow(Control(), window_.def.tall_rows ? place.Inflated(5, metrics.textHeight / 4 + 1)
                                                    : place.Inflated(3, 2));
    ComboBox_SetVisibleItems(Control(), std::max<int>(def_.lines, 1));
}

void ComboField::Redefined(const xw_field_def& old)
{
    // Frameless is a style given when the control is made, so a change of it needs a new control.
    def_.frameless != old.frameless ? RecreateControls() : Place();
}

// Items

int ComboField::IndexOf(int number) const
{
    Require(number >= 1 && number <= Count(), Fault::BadComboItem);
    return number - 1;
}

std::string ComboField::ItemText(int number) const
{
    return number >= 1 && number <= Count() ? items_[number - 1] : "";
}

short ComboField::Insert(int number, std::string_view text)
{
    // A sorted list ignores the number; otherwise Count() + 1 appends, and other numbers must name
    // an item.
    const int index = def_.sorted             ? SortedPlace(items_, TextOfItem, text)
                      : number == Count() + 1 ? Count()
                                              : IndexOf(number);
    Require(Count() < kMostComboItems, Fault::ComboBoxFull);
    items_.emplace(items_.begin() + index, text);
    List_InsertString(Control(), index, text);
    // Keeps the same item selected: with index 1 selected, an insert at 1 makes it 2. With none
    // selected, -1 stays -1.
    Select(selected_ + (selected_ >= index));
    return static_cast<short>(index + 1);
}

void ComboField::Delete(int number)
{
    const int index = IndexOf(number);
    items_.erase(items_.begin() + index);
    List_DeleteString(Control(), index);
    // The item is already gone from Count(). With three items and index 2 selected, deleting index
    // 0 or 2 gives 1; deleting a sole selected item gives -1.
    Select(selected_ - (selected_ > index || selected_ == Count()));
}

void ComboField::DeleteAll()
{
    items_.clear();
    List_ResetContent(Control());
    Select(-1);
}

void ComboField::Change(int number, std::string_view text)
{
    items_[IndexOf(number)] = text;
    List_SetText(Control(), number - 1, text);
}

// The selection

bool ComboField::Select(int index)
{
    // Set even when the index is the same, because adding or removing items may shift the
    // control's own selection.
    List_SetCurSel(Control(), index);
    if (index == selected_)
        return false;
    SetChosenIndex(selected_ = index);
    return true;
}

void ComboField::Show()
{
    if (items_.empty())
        return;
    Require(ChosenIndex() < Count(), Fault::BadComboItem);
    List_SetCurSel(Control(), selected_ = ChosenIndex());
}

void ComboField::Entered()
{
    Show();
    typeAhead_.Reset();
    SetFocus(Control());
    if (def_.drop_down)
        ComboBox_ShowDropdown(Control(), true);
}

// A frameless one reports nothing by itself, and may be left without another event.
void ComboField::Left()
{
    if (Select(List_GetCurSel(Control())))
        MarkChanged();
}

// Events

void ComboField::PreviewKey(const Event& event, const MSG& message)
{
    // The control's default handling moves its selection. Handle picks that up through
    // List_GetCurSel, so OnKey selects nothing for these keys.
    if ((event.Key() == KeyCode::Up || event.Key() == KeyCode::Down) && !def_.display_only)
        DefWindowProc(Control(), message.message, message.wParam, message.lParam);
}

bool ComboField::OnKey(const Event& event)
{
    switch (event.Key()) {
    case KeyCode::Tab:
    case KeyCode::ShiftTab:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::CtrlTab:
    case KeyCode::Enter: return true;
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::CtrlDelete: typeAhead_.Reset(); return false;
    case KeyCode::Character:
        // When the type-ahead finds no item, the selection stays.
        if (def_.display_only)
            xw_beep();
        else if (event.Character() != ' ')
            Select(typeAhead_.Add(event.Character(), items_, TextOfItem, Count() > def_.lines)
                       .value_or(selected_));
        return false;
    default: return LeavesByExit(event.Key());
    }
}

Outcome ComboField::Handle(const Window& source, const Event& event)
{
    // Taken before the control is asked, so a row chosen there counts as a change: 1 here and 3 in
    // the control reports one, even if OnKey selects nothing.
    const int before = selected_;
    Select(List_GetCurSel(Control()));
    const bool goesOn = event.type == InputEvent::Key ? OnKey(event) : LeavesField(source, event);
    def_.non_blank = 1;
    return {goesOn, selected_ != before};
}

bool ComboField::OnMouse(const MSG& message)
{
    if (message.message == WM_VSCROLL)
        return !IsEdited() || def_.display_only;
    if (message.message != WM_LBUTTONDOWN && message.message != WM_LBUTTONDBLCLK)
        return false;
    // One that opens on being entered would be closed again by the same click.
    const bool opensByItself = def_.drop_down && !IsEdited();
    // True withholds the message from the control. opensByItself is worked out before Choose(),
    // which may make this the edited field.
    return def_.display_only || !Choose() || opensByItself;
}

void ComboField::OnCommand(int, WORD notification)
{
    // A frameless one stays silent here; its choice is fetched by Handle or Left.
    if (notification == CBN_SELCHANGE && IsEdited() && !def_.frameless)
        Deliver(window_, {InputEvent::ControlChanged});
}

} // namespace kn::screen
