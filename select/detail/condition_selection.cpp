// The Condition Selection window: the set's conditions, one a line, with Add, Change and Delete. It runs by
// its message function while the caller reads its own windows; Cancel puts back the conditions that the
// window opened with.

#include "base/text_utilities.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "formula/picker_list.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/condition_windows.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kn::select {
namespace {

constexpr short kListHelp = 9430;
constexpr short kButtonWidth = 30; // half cells
constexpr short kListField = 1;
// Posted to the list window by an empty set: the Add window starts once the caller reads its windows.
constexpr short kStartAdd = 1230;

// These ids arrive in a3 of a Button message and go to OnListButton. Enter in the list and the
// posted kStartAdd are turned into Change and Add, so each action has one path.
struct ListButton {
    enum : short { Cancel = 1, Ok = 3, Add = 100, Change = 101, Delete = 102 };
};

// Indexed by op - 1, so the order has to follow ConditionOperator from Equal to NotEqual: op 2
// gives " GE ".
constexpr const char* kOperators[] = {" EQ ", " GE ", " LE ", " GT ", " LT ", " NE "};

// The formula handles that conditions hold; a restored copy shares them with the live conditions.
std::set<short> FormulasOf(const std::vector<ConditionEntry>& entries)
{
    // A set, because both sides of a condition, or several conditions, can hold one handle, and
    // ReleaseOnlyIn must free it once. Numbers of 0 or below are no handles: a caller's formula
    // without a resolver is held as -1.
    std::set<short> formulas;
    for (const ConditionEntry& entry : entries)
        for (const xc_operand_def* operand : {&entry.left, &entry.right})
            if (operand->kind == OperandKind::Formula && operand->number > 0)
                formulas.insert(operand->number);
    return formulas;
}

// Those of the first that the second does not hold.
void ReleaseOnlyIn(const std::vector<ConditionEntry>& these, const std::vector<ConditionEntry>& others)
{
    // With handles 5 and 7 in these and 7 and 9 in the others, only 5 is freed. Finish calls this
    // one way round for OK and the other way for Cancel.
    const std::set<short> kept = FormulasOf(others);
    for (short formula : FormulasOf(these))
        if (!kept.contains(formula))
            xf_free_formula(formula);
}

// Everything of the windows goes before the caller hears of it: its answer may end the set.
void EndSelection(ConditionSet& set)
{
    // CloseWindows destroys the object behind this reference, so the outcome and the caller are
    // read into locals first. Finish comes before it because it settles which formulas stay, and
    // it leaves saved_ empty, so that the destructor frees none of them again.
    ConditionWindows& windows = *set.Windows();
    const bool ok = !windows.Cancelled();
    const short caller = windows.Caller();
    windows.Finish(ok);
    set.CloseWindows();
    if (caller != 0)
        xw_send_message(caller, ok ? WindowMessage::ChildAccepted : WindowMessage::ChildCancelled);
}

// Returns 0 for the keys, buttons and close requests that it deals with and 1 for other messages.
// The handlers return whether the window stays open; false leads to EndSelection, which takes OK
// or Cancel from cancelled_.
short ListEvent(short window, short message, short, short, short a3, short, short)
{
    const short handle = HandleOf(window);
    ConditionSet* set = FindConditionSet(handle);
    // Messages also come while the ConditionWindows constructor still runs, before the set has its
    // windows, and from a window that is not the set's present list. Both get the plain answer.
    if (!set || !set->Windows() || set->Windows()->ListWindow() != window)
        return 1;
    ConditionWindows& windows = *set->Windows();
    bool open = true;
    short answer = 1;
    switch (message) {
    case InputEvent::Key:
        if (a3 != KeyCode::Enter)
            return 1;
        open = windows.OnListKey(a3);
        answer = 0;
        break;
    case InputEvent::Button:
        open = windows.OnListButton(a3);
        answer = 0;
        break;
    case InputEvent::Close:
        open = windows.OnCloseRequest();
        answer = 0;
        break;
    case kStartAdd: open = windows.OnListButton(ListButton::Add); break;
    default: return 1;
    }
    // The caller may have ended the set meanwhile.
    set = FindConditionSet(handle);
    // The reference taken above may be dangling by now, so the set is looked up again by its
    // handle. The comparison with the window keeps a set that has meanwhile opened other windows
    // from losing those.
    if (!open && set && set->Windows() && set->Windows()->ListWindow() == window)
        EndSelection(*set);
    return answer;
}

} // namespace

// A caller of 0 means the window active at this moment, so it is read before the windows here open
// and become active themselves. It gets the closing message from EndSelection.
ConditionWindows::ConditionWindows(ConditionSet& set, short placement, const char* verb, short caller)
    : set_(set), handle_(set.Handle()), caller_(caller != 0 ? caller : xw_active_window()),
      verb_(TextOrEmpty(verb))
{
    xio_rec_def type{};
    xio_get_rec_def(set.mainFile_, set.mainType_, &type, kFull);
    xw_start_wait("");
    std::string noun(TextOf(type.name));
    if (!noun.empty())
        noun[0] = AsciiLower(noun[0]);
    // x_pluralize works in place, so the buffer gets three more characters for the ending. Those
    // left over are NULs, at which c_str() ends the text for Format. With the verb "select",
    // "Customer" leads to "Select customers where:".
    noun.resize(noun.size() + 3);
    x_pluralize(noun.data());
    std::string heading = Format("%s %s where:", verb_.c_str(), noun.c_str());
    heading[0] = ToUpper(heading[0]);
    OpenListWindow(placement, heading);
    OpenEditWindow();

    hadNone_ = set.entries_.empty();
    if (!hadNone_) {
        // The copy holds the same formula handles, not formulas of its own. Until Finish, a handle
        // may therefore be freed only when neither list needs it.
        saved_ = set.entries_;
        // Finish sets the group and item numbers to 0 when windows end, so they are found anew
        // here. FillList has to wait for this: LineOf writes "**Error**" for an operand whose item
        // is 0.
        for (ConditionEntry& entry : set.entries_)
            Locate(picker_, entry, true);
        FillList();
        SelectLine(1);
        xw_show_window(listWindow_);
        xw_set_active_window(listWindow_);
        xw_set_active_field(listWindow_, kListField);
    } else {
        working_ = {};
        EnableChangeAndDelete();
        xw_show_window(listWindow_);
        xw_set_active_window(listWindow_);
        xw_set_active_field(listWindow_, kListField);
        // Posted, not sent: the set gets its windows_ only when this constructor has returned, and
        // until then ListEvent passes over every message.
        xw_post_message(listWindow_, kStartAdd);
    }
    xw_stop_wait();
}

ConditionWindows::~ConditionWindows()
{
    // A set ended while a condition is edited: what only that condition holds goes with it.
    if (editing_)
        for (const xc_operand_def* operand : {&working_.left, &working_.right})
            if (operand->kind == OperandKind::Formula)
                ReleaseUnlessHeld(operand->number);
    // This matters when the set ends with its windows open, without Finish: formulas held by
    // saved_ alone go here, and ~ConditionSet frees those of the entries afterwards. After Finish
    // saved_ is empty and nothing happens.
    ReleaseOnlyIn(saved_, set_.entries_);
    // Here and below, exchange sets the member to 0 before the call, so whatever runs during the
    // call finds no handle that is already on its way out.
    if (itemList_)
        xle_term_list(std::exchange(itemList_, 0));
    if (itemWindow_)
        xw_cls_window(std::exchange(itemWindow_, 0));
    if (picker_)
        xle_term_list(std::exchange(picker_, 0));
    if (editWindow_)
        xw_cls_window(std::exchange(editWindow_, 0));
    if (listWindow_)
        xw_cls_window(std::exchange(listWindow_, 0));
}

xw_wind_def ConditionWindows::DialogWindow(short rows, short columns, short relative, const char* title,
                                           short help) const
{
    // user_data carries the number of the set's handle and not a pointer, so a message that comes
    // after the set has ended leads to a failed lookup instead of freed memory.
    return {.rows = rows,
            .columns = columns,
            .button_rows = 1,
            .relative_window = relative,
            .border = 1,
            .caption = 1,
            .popup = 1,
            .attribute = Attribute::OnButtonFace,
            .help_id = help,
            .title = title,
            .owner = set_.Task(),
            .user_data = reinterpret_cast<void*>(static_cast<intptr_t>(handle_))};
}

void ConditionWindows::OpenListWindow(short placement, const std::string& heading)
{
    xw_wind_def definition = DialogWindow(8, 75, caller_, "Condition Selection", kListHelp);
    definition.vertical_placement = definition.horizontal_placement = placement;
    definition.system_menu = 1;
    // Opened hidden; the constructor shows it when the lines and the state of the buttons are in
    // place.
    definition.hidden = 1;
    definition.message_fun = ListEvent;
    listWindow_ = xw_open_window(&definition);
    xw_wr_string(listWindow_, 2, 2, TextKind::Left, Attribute::ButtonText, 0, heading.c_str());
    const xw_field_def list{.type = FieldType::List, .row = 3, .column = 2, .width = 71, .lines = 5};
    xw_ins_field(listWindow_, kListField, &list);
    xw_draw_button(listWindow_, ListButton::Ok, 0, 0, 0, kButtonWidth, "~OK", 1);
    xw_draw_button(listWindow_, ListButton::Cancel, 0, 0, 0, kButtonWidth, "Cancel", 0);
    xw_draw_button(listWindow_, ListButton::Add, 0, 0, 0, kButtonWidth, "~Add", 0);
    xw_draw_button(listWindow_, ListButton::Change, 0, 0, 0, kButtonWidth, "~Change", 0);
    xw_draw_button(listWindow_, ListButton::Delete, 0, 0, 0, kButtonWidth, "~Delete", 0);
}

std::string ConditionWindows::LineOf(const ConditionEntry& entry) const
{
    std::string line;
    if (entry.connector == Connector::And)
        line = "AND\t";
    else if (entry.connector == Connector::Or)
        line = "OR \t";
    // The clamp also guards the cast: -1 would become an enormous size_t, but gives no bracket,
    // and 12 gives ten. A condition with AND, one bracket each way, op 2 and the value 100 reads
    // "AND", a tab, then "(Name GE 100)".
    line.append(static_cast<size_t>(std::clamp<short>(entry.openBrackets, 0, 10)), '(');
    line += entry.leftItem ? std::string(TrimLeft(ItemText(entry.leftGroup, entry.leftItem), " "))
                           : std::string("**Error**");
    // An op out of range gets no operator text, which keeps the index inside kOperators.
    if (entry.op >= ConditionOperator::Equal && entry.op <= ConditionOperator::NotEqual)
        line += kOperators[entry.op - 1];
    // A name on the right means a comparison with another operand; without one the condition
    // compares with a typed value.
    if (entry.right.name[0] != '\0')
        line += entry.rightItem ? std::string(TrimLeft(ItemText(entry.rightGroup, entry.rightItem), " "))
                                : std::string("**Error**");
    else
        line += entry.ValueShown();
    line.append(static_cast<size_t>(std::clamp<short>(entry.closeBrackets, 0, 10)), ')');
    return line;
}

void ConditionWindows::FillList()
{
    // Lines are numbered from 1 in the order of the entries, so line n is entries_[n - 1]. Delete
    // relies on this.
    xw_del_list(listWindow_, kListField, 0);
    short item = 0;
    for (const ConditionEntry& entry : set_.entries_) {
        const std::string line = LineOf(entry);
        const xw_list_def definition{.text = line.c_str()};
        xw_ins_list(listWindow_, kListField, ++item, &definition, 1);
    }
    EnableChangeAndDelete();
}

void ConditionWindows::SelectLine(short line)
{
    selected_ = set_.entries_.empty() ? short{0}
                                      : std::clamp<short>(line, 1, static_cast<short>(set_.entries_.size()));
    x_value_def value{};
    value.num = selected_;
    xw_put_field(listWindow_, kListField, &value);
    xw_wr_fields(listWindow_, kListField, kListField);
}

void ConditionWindows::EnableChangeAndDelete()
{
    for (short id : {ListButton::Change, ListButton::Delete})
        if (set_.entries_.empty())
            xw_disable_button(listWindow_, id);
        else
            xw_enable_button(listWindow_, id);
}

bool ConditionWindows::OnListKey(short key)
{
    if (key != KeyCode::Enter)
        return true;
    if (set_.entries_.empty()) {
        xw_beep();
        return true;
    }
    return OnListButton(ListButton::Change);
}

bool ConditionWindows::OnListButton(short id)
{
    // True keeps the window open; false ends it, with cancelled_ set beforehand because
    // EndSelection reads it.
    switch (id) {
    case ListButton::Ok: cancelled_ = false; return false;
    case ListButton::Cancel:
        if (storedHere_ && xw_wr_message(0, MessageKind::NoYes, "Cancel changes?") != Answer::Yes)
            return true;
        cancelled_ = true;
        return false;
    case ListButton::Add: return Edit(EditMode::Add);
    case ListButton::Change:
        if (set_.entries_.empty()) {
            xw_beep();
            return true;
        }
        return Edit(EditMode::Change);
    case ListButton::Delete:
        if (!set_.entries_.empty())
            Delete();
        return true;
    default: return true;
    }
}

bool ConditionWindows::OnCloseRequest()
{
    // Without changes, closing counts as Cancel and asks nothing. Otherwise any answer but Yes or
    // No leaves the window open.
    if (!set_.changed_) {
        cancelled_ = true;
        return false;
    }
    switch (xw_wr_message(0, MessageKind::YesNoCancel, "Do you want to save changes to Conditions?")) {
    case Answer::Yes: cancelled_ = false; return false;
    case Answer::No: cancelled_ = true; return false;
    default: return true;
    }
}

// Not a change that asks for confirmation: Cancel brings the condition back.
void ConditionWindows::Delete()
{
    const short line = selected_ = std::max<short>(xw_get_field(listWindow_, kListField, nullptr), 1);
    auto& entries = set_.entries_;
    if (line > static_cast<short>(entries.size()))
        return;
    // Copied because the erase destroys the entry, while its formulas are released only after it
    // has left the set.
    const ConditionEntry gone = entries[static_cast<size_t>(line - 1)];
    entries.erase(entries.begin() + (line - 1));
    for (const xc_operand_def* operand : {&gone.left, &gone.right})
        if (operand->kind == OperandKind::Formula)
            ReleaseUnlessHeld(operand->number);
    xw_del_list(listWindow_, kListField, line);
    if (entries.empty()) {
        working_ = {};
        selected_ = 0;
        EnableChangeAndDelete();
        return;
    }
    if (line == 1 && entries.front().connector != Connector::None) {
        entries.front().connector = Connector::None;
        // The picker may have been ordered another way since its line was written.
        Relocate(entries.front());
        const std::string text = LineOf(entries.front());
        const xw_list_def definition{.text = text.c_str()};
        xw_chg_list(listWindow_, kListField, 1, &definition);
    }
    SelectLine(std::min<short>(line, static_cast<short>(entries.size())));
}

void ConditionWindows::Finish(bool ok)
{
    if (picker_)
        xle_term_list(std::exchange(picker_, 0));
    if (ok) {
        // Frees the formulas of conditions that were deleted or changed to use others; those still
        // in the entries stay.
        ReleaseOnlyIn(saved_, set_.entries_);
        saved_.clear();
        // The numbers point into the picker list that was ended above, so they mean nothing any
        // more.
        for (ConditionEntry& entry : set_.entries_)
            entry.leftGroup = entry.leftItem = entry.rightGroup = entry.rightItem = 0;
    } else {
        // Has to precede the move, which overwrites the entries and with them the last record of
        // the handles that were added here.
        ReleaseOnlyIn(set_.entries_, saved_);
        set_.entries_ = std::move(saved_);
        saved_.clear();
        for (ConditionEntry& entry : set_.entries_)
            entry.leftGroup = entry.leftItem = entry.rightGroup = entry.rightItem = 0;
        // The formulas come back as the set first found them, a caller's through its resolver, and as last
        // saved: one may have been saved while the windows were open.
        set_.LoadFormulasAgain(true);
        cancelled_ = true;
    }
    // Get and AlphaCondition read on from this position; as the conditions may now be others or
    // fewer, reading starts again at the first.
    set_.readPosition_ = 0;
}

void ConditionSet::OpenWindows(short placement, const char* verb, short caller)
{
    // A set has one pair of windows at most: a second call brings the open list forward and
    // ignores its arguments.
    if (windows_) {
        xw_set_active_window(windows_->ListWindow());
        return;
    }
    // A value is typed by the formula as last saved, as the set then chooses by it.
    TakeSavedFormulas();
    // Has to follow TakeSavedFormulas, which frees old handles: the constructor copies the handles
    // into saved_, and that copy would otherwise keep freed ones.
    windows_ = std::make_unique<ConditionWindows>(*this, placement, verb, caller);
}

void ConditionSet::CloseWindows()
{
    // reset() clears the pointer before it runs the destructor, so messages that come while the
    // windows close find none in the set. It does nothing when no windows are open, as when
    // ~ConditionSet calls it.
    windows_.reset();
}

} // namespace kn::select
