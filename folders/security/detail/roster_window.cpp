/*
 * Runs a panel that shows, edits, adds and deletes stored entries, while derived classes supply
 * the storage and the detail fields. Dispatch finds the object behind a window and passes messages
 * to OnMessage, which hands moves and buttons to OnFieldLeft and edits to OnChanged. Choosing
 * another entry, adding one or leaving goes through SaveEdits first, unless the user gives the
 * changes up. Show and BeginNaming then set the panel to one of its two states, a shown entry or a
 * new name, and Refresh picks between them. The chooser's items must match names_, as entries are
 * selected by position.
 */
#include "folders/security/detail/roster_window.h"

#include "folders/security/detail/application_file.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/panels.h"
#include "screen/window.h"

namespace kn::security {

void RosterWindow::Open(const char* panel)
{
    // The window keeps the pointer, and Dispatch deletes it on closing, so the object must have
    // been made with new.
    xw_display_panel(setup_.screenFile, "SEC", panel, setup_.task, Dispatch, this);
}

// Messages

short RosterWindow::Dispatch(short window, short message, short a1, short a2, short a3, short a4, short)
{
    auto* const self = static_cast<RosterWindow*>(xw_get_data(window));
    if (!self)
        return 1;
    // Open does not keep the handle, so it is taken from the message before any method needs it.
    self->window = window;
    if (message != WindowMessage::Closing)
        return self->OnMessage(message, a1, a2, a3, a4);
    xw_put_data(window, nullptr);
    delete self;
    return 1;
}

short RosterWindow::OnMessage(short message, short a1, short a2, short a3, short a4)
{
    switch (message) {
    case WindowMessage::PanelShown:
        // A panel's drawing cannot hold two fields in one place.
        Redefine(NewName, [](xw_field_def& field) { ++field.row; });
        Refresh();
        break;
    case InputEvent::Key:
        // In other fields the key keeps its usual meaning for the text.
        if (a3 != KeyCode::Delete || xw_active_field(window) != Chooser)
            break;
        DeleteShown();
        return 0;
    case InputEvent::Button:
        // Undo is carried out here, without the checks of OnFieldLeft; the other buttons go
        // through those.
        if (a3 != Undo)
            break;
        Refresh();
        return 0;
    case WindowMessage::FieldLeft: return OnFieldLeft(a1, a2, a3, a4);
    case WindowMessage::FieldChanged: OnChanged(a1); break;
    }
    return 1;
}

bool RosterWindow::OnFieldLeft(short field, short event, short button, short target)
{
    if (event == WindowMessage::Deactivated || event == WindowMessage::FieldEntered || event == 0)
        return true;
    // Yes goes on as if Exit had been pressed, and so saves. No finishes at once, after which only
    // the local answer is read, as the object may be gone.
    if (event == InputEvent::Close) {
        const short answer = changed_ ? Say(messages_.saveOnClosing, shown_) : short{Answer::No};
        if (answer == Answer::No)
            Finish();
        if (answer != Answer::Yes)
            return false;
        button = Exit;
    } else if (event != InputEvent::Button) {
        button = 0;
    }
    if (button == ButtonId::Help)
        return true;

    // Exit with an empty name field gives up the new entry. With a name typed, AcceptName ends the
    // naming and marks a change, so Exit stores the entry.
    const bool nameless = naming_ && button == Exit && Text(NewName).IsEmpty();
    if (field == NewName && naming_ && !nameless && !AcceptName(target))
        return false;
    if (button != 0)
        return OnButton(button);
    // Moving on past the list of links leads round to the chooser.
    if (target > linkField_)
        xw_set_active_field(window, Chooser);
    return true;
}

// False keeps the user in the field, if there still is one.
bool RosterWindow::OnButton(short button)
{
    switch (button) {
    case Exit:
        if (naming_ || SaveEdits())
            Finish();
        break;
    case Add:
        if (SaveEdits())
            BeginNaming();
        break;
    case Delete: DeleteShown(); break;
    default:
        if (IsValid())
            OnOwnButton(button);
    }
    return false;
}

void RosterWindow::OnChanged(short field)
{
    if (field == Chooser)
        return OnChosen();
    SetChanged(field != NewName || !Text(NewName).IsEmpty());
    OnFieldChanged(field);
}

void RosterWindow::OnChosen()
{
    const CString chosen = Text(Chooser);
    if (chosen == shown_)
        return;
    // The chooser goes back to the entry still shown until its edits are saved; if that fails, box
    // and fields still agree.
    PutChoice(Chooser, static_cast<short>(std::ranges::find(names_, shown_) - names_.begin() + 1));
    if (SaveEdits())
        Show(chosen);
}

// The entry that is shown

int RosterWindow::EntryCount() const
{
    return static_cast<int>(names_.size()) + naming_;
}

void RosterWindow::SetChanged(bool changed)
{
    changed_ = changed;
    // While a name is asked for, Undo leads back to the stored entries, if there are any.
    EnableButton(Undo, changed || (naming_ && !names_.empty()));
}

bool RosterWindow::SaveEdits()
{
    // Unchanged entries are not written. A failure leaves changed_ set, so the edits are not lost.
    if (changed_ && !(IsValid() && Store(shown_)))
        return false;
    SetChanged(false);
    return true;
}

// The chooser gets the name even when it is not stored yet.
void RosterWindow::Show(const CString& name)
{
    std::vector<CString> names = StoredNames();
    const auto place = std::ranges::lower_bound(names, name);
    // Worked out before the insertion, which makes place invalid. Showing B among A and C gives
    // number 2, where B is then inserted. StoredNames must be sorted for this.
    const auto number = static_cast<short>(place - names.begin() + 1);
    if (place == names.end() || *place != name)
        names.insert(place, name);
    if (names != names_) {
        // From the last to the first, so that the numbers of the remaining items do not shift.
        for (short item = xw_num_combo_items(window, Chooser); item > 0; --item)
            xw_del_combo(window, Chooser, item);
        for (short item = 0; const CString& each : names)
            xw_ins_combo(window, Chooser, ++item, each);
        names_ = std::move(names);
    }
    PutChoice(Chooser, number);
    shown_ = name;
    ShowDetails(shown_);
    SetChanged(false);
}

void RosterWindow::Refresh()
{
    const std::vector<CString> stored = StoredNames();
    if (stored.empty())
        return BeginNaming();
    xw_set_active_field(window, 0);
    SetNaming(false);
    // When the shown entry is gone, the next one in order takes its place, or the last: of A, B
    // and C, deleting B shows C, and deleting C shows B. At first shown_ is empty, which gives the
    // first entry.
    const auto nearest = std::ranges::lower_bound(stored, shown_);
    Show(nearest == stored.end() ? stored.back() : CString(*nearest));
    xw_set_active_field(window, Chooser);
}

void RosterWindow::DeleteShown()
{
    if (!MayDelete(shown_))
        return;
    // An entry that was named but never stored is simply dropped.
    if (std::ranges::count(StoredNames(), shown_))
        Remove(shown_);
    Refresh();
}

// New entries

void RosterWindow::SetNaming(bool naming)
{
    naming_ = naming;
    xw_hide_fields(window, naming ? Chooser : NewName, naming ? Chooser : NewName);
    xw_show_fields(window, naming ? NewName : Chooser, naming ? NewName : Chooser);
    EnableButton(Add, !naming);
    EnableButton(Delete, !naming);
}

void RosterWindow::BeginNaming()
{
    xw_set_active_field(window, 0);
    for (short item = xw_num_combo_items(window, Chooser); item > 0 && StoredNames().empty(); --item)
        xw_del_combo(window, Chooser, item);
    if (StoredNames().empty())
        names_.clear();
    // SetChanged reads naming_ and names_, so both are settled before it. shown_ is kept, for Undo
    // to return to.
    SetNaming(true);
    PutText(NewName, "");
    ShowDetails({});
    SetChanged(false);
    xw_set_active_field(window, NewName);
}

bool RosterWindow::AcceptName(short nextField)
{
    if (!xw_edit_fields(window, NewName, NewName, nullptr, nullptr))
        return false;
    const CString name = Text(NewName);
    if (std::ranges::count(StoredNames(), name)) {
        Say(messages_.nameIsOwnKind, name);
        shown_ = name;
        Refresh();
        return false;
    }
    // Operators and groups may not share a name.
    if (setup_.file.OperatorExists(name) || setup_.file.GroupExists(name)) {
        Say(messages_.nameIsOtherKind, name);
        BeginNaming();
        return false;
    }
    SetNaming(false);
    Show(name);
    // Show has just cleared the mark; setting it again gets the new entry stored even if nothing
    // more is typed.
    SetChanged(true);
    xw_set_active_field(window,
                        nextField > Chooser && nextField <= linkField_ ? nextField : short{Description});
    return true;
}

// The list of groups or members

void RosterWindow::ShowLinks(const std::vector<Link>& links)
{
    xw_del_list(window, linkField_, 0);
    links_.clear();
    for (const auto& [name, description, linked] : links) {
        const std::string text = LineOf(name, description);
        const xw_list_def item{.selected = linked, .text = text.c_str()};
        // Grows in step with the list, so that Linked can match line n with its name.
        links_.push_back(name);
        xw_ins_list(window, linkField_, static_cast<short>(links_.size()), &item, true);
    }
    EnableField(linkField_, !links.empty());
    const xw_field_def list = Definition(linkField_);
    xw_wr_string(window, list.row - 1, list.column, TextKind::Left, 0, links.empty() ? FontFlag::Grey : 0,
                 linkCaption_);
}

std::vector<CString> RosterWindow::Linked() const
{
    std::vector<CString> linked;
    for (short number = 0; const CString& name : links_) {
        xw_list_def item;
        xw_get_list_def(window, linkField_, ++number, &item);
        if (item.selected)
            linked.push_back(name);
    }
    return linked;
}

void RosterWindow::ForgetOptions(const CString& name, bool ofGroup)
{
    // Applications whose file cannot be opened are passed over.
    for (SecNamesIterator application; application.Valid(); application.Next())
        if (SecFile file; file.Open(application.Abbr(), SecFile::Update))
            ofGroup ? file.DeleteGroupOptions(name) : file.DeleteOperatorOptions(name);
}

} // namespace kn::security
