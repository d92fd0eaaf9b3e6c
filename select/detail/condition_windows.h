// The Condition Selection windows of one set: the list of its conditions with Add, Change and Delete, the
// Add/Change Condition window that builds one condition from a connector, a field or formula picked from a
// picker list, an operator and a value, and the Item Value window that picks the right side instead of a
// value.
//
// The list window is modeless and driven by its message function. Add and Change read the Add/Change window,
// which stays open and hidden between them, until its OK or Cancel. Closing tells the caller's window with
// kn::WindowMessage::ChildAccepted or ChildCancelled, after everything here is gone: the caller may end the
// set in its answer.
#pragma once

#include "screen/input.h"
#include "screen/window.h"
#include "select/detail/condition_set.h"

#include <string>
#include <vector>

namespace kn::select {

// Null for a handle that names no open set.
ConditionSet* FindConditionSet(short handle);

// The handle of the set whose window this is: its windows keep it as their data.
inline short HandleOf(short window)
{
    return static_cast<short>(reinterpret_cast<intptr_t>(xw_get_data(window)));
}

struct EditMode {
    enum : short { Add = 1, Change = 2 };
};

// The parts of the Add/Change window that the focus moves through.
struct EditPart {
    enum : short { Connector = 0, Field = 1, Operator = 2, Value = 3 };
};

// What the value field is.
struct ValueKind {
    enum : short { Shown = 0, Entry = 1, Choice = 2, KeyList = 3 };
};

class ConditionWindows {
public:
    ConditionWindows(ConditionSet& set, short placement, const char* verb, short caller);
    ~ConditionWindows();
    ConditionWindows(const ConditionWindows&) = delete;
    ConditionWindows& operator=(const ConditionWindows&) = delete;

    short ListWindow() const { return listWindow_; }
    short EditWindow() const { return editWindow_; }
    short Picker() const { return picker_; }
    short Caller() const { return caller_; }
    bool Cancelled() const { return cancelled_; }

    // What the list window does; false when the selection is to close, with Cancelled() telling how.
    bool OnListKey(short key);
    bool OnListButton(short id);
    bool OnCloseRequest();
    // Picker messages, and the events that reach the Add/Change window outside its read.
    short OnEditMessage(short message, short a1, short a2, short a3, short a4);

    // Ends the editing: Cancel puts back the conditions that the windows opened with.
    void Finish(bool ok);

private:
    // The dialog style of the three windows, owned by the set's task and holding its handle.
    xw_wind_def DialogWindow(short rows, short columns, short relative, const char* title, short help) const;

    // The list window.
    void OpenListWindow(short placement, const std::string& heading);
    std::string LineOf(const ConditionEntry& entry) const;
    void FillList();
    void SelectLine(short line);
    void EnableChangeAndDelete();
    void Delete();

    // The Add/Change window.
    void OpenEditWindow();
    void AddPickerGroups(short list);
    short OpenPicker(short owner, short window);
    void Locate(short list, ConditionEntry& entry, bool warn);
    // The user may put the picker's groups in another order, and the Item Value window has a list of its own:
    // the entry's items are found again by its operands.
    void Relocate(ConditionEntry& entry);
    std::string ItemText(short group, short item) const;
    // false: Cancel, or the whole selection ended.
    bool Edit(short mode);
    void StartEdit();
    void ShowPart(short part);
    void ReadPart(xw_read_def& read);
    bool HasConnector() const;
    bool TakeLeft(short group, short item);
    // The list's item, where the user chose another than the field held.
    void TakeChosenLeft();
    void ReleaseUnlessHeld(short formula) const;
    bool TakeOperand(short list, short group, short item, xc_operand_def& operand) const;
    void BuildValue(bool clear, bool entered);
    void BuildShownValue(const std::string& text);
    bool ValidateValue();
    void ReadValue();
    void ListItems();
    void EnterValue();
    // true when the condition was stored.
    bool Accept();
    bool CloseEditRequest(bool& stored);
    void ReturnToList(bool stored);

    ConditionSet& set_;
    short handle_;
    short caller_;
    short listWindow_ = 0;
    short editWindow_ = 0;
    short picker_ = 0;
    short itemWindow_ = 0; // while List Items runs
    short itemList_ = 0;
    std::vector<ConditionEntry> saved_;
    bool hadNone_ = false;
    short selected_ = 0; // 1-based; 0 while there are none
    short mode_ = EditMode::Add;
    short part_ = EditPart::Field;
    bool storedHere_ = false;
    bool cancelled_ = false;
    bool editing_ = false;
    bool editEnded_ = false;
    short wantedPart_ = -1;        // where a click outside the part being read leads
    bool operandsChanged_ = false; // another field or item picked, or Enter Value, in this edit
    ConditionEntry working_;
    short valueKind_ = ValueKind::Shown;
    short valueType_ = 0;
    short keyKind_ = 0; // of the left operand, when it is a field with a key format
    short keyPart_ = 0;
    bool listItemsOffered_ = false;
    std::string verb_;
};

} // namespace kn::select
