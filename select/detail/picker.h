// A picker list's own record: its groups, their items, and what its windows and its loader hold.
//
// The items themselves stand in the list box of their group's window, in the order shown. The value of each
// list-box item names the item's record in its group, which keeps what the item stands for: so a caller's
// bytes stay with their item whatever moves, and a context position has no upper bound.
#pragma once

#include "folders/catalogue.h"
#include "formula/picker_list.h"
#include "platform/sys/text.h"
#include "screen/choices.h"
#include "screen/window.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kn::select {

struct GroupOrder {
    enum : short { Alphabetical = 1, Context = 2, Sorted = 3 };
};

struct PickerButton {
    enum : short { Index = 91, Find = 92, Order = 93, Prev = 94, Next = 95 };
};

inline constexpr short kListField = 1;
inline constexpr short kFindField = 2;
inline constexpr int kFindTextSize = 25;
inline constexpr int kGroupNameSize = 32;

struct Item {
    short kind = 0;
    int32_t context = 0; // place in dictionary order within the group, from 1; 0 for formulas found
    short section = 0;   // of a key-format field; 0 is the whole field
    short number = 0;
    char code[4] = {}; // a formula's application, or the caller's two bytes
};

struct PickerKeyField {
    short field;
    short position; // in the list box
    short keyFormat;
    short section;
};

struct Group {
    short number = 0;
    short file = 0;
    short kind = 0;
    short subNumber = 0;
    short recordId = 0;
    short window = 0;
    bool allLoaded = true;
    short order = GroupOrder::Context;
    bool primary = false;
    intptr_t value = 0;
    std::string name;
    char application[3] = {};
    std::vector<PickerKeyField> keyFields;
    short buttons[5] = {}; // the ids of Index, Find, Order, Prev and Next, 0 where not drawn

    // Loading a data-file group in steps.
    short firstField = 0;
    short fieldCount = 0;
    short nextField = 0; // offset in the range of the next field to read
    int32_t contexts = 0;

    std::map<int32_t, Item> items; // by the value of their list-box item
    int32_t nextItemId = 1;

    bool IsFileGroup() const
    {
        return file != 0 && (kind == PickerGroupKind::Header || kind == PickerGroupKind::Record);
    }
    bool IsFormulaGroup() const { return kind == PickerGroupKind::Formulas; }
};

// What the loader found, by application.
struct RecordSource {
    short inList = 0;
    short kind = 0;
    short number = 0;
    short recordId = 0;
    char fileId[4] = {};
    char text[31] = {};
};

struct SourceDictionary {
    short file = 0;
    std::vector<RecordSource> sources;
};

struct SourceApplication {
    short inList = 0;
    std::vector<SourceDictionary> dictionaries;
    char code[4] = {};
    char name[37] = {};
};

// What an item of the Add Records window stands for: an application's heading, or one of its sources.
struct AddChoice {
    short application;
    short dictionary = -1; // -1 for the heading
    short source = -1;
};

struct AddRecords {
    std::vector<AddChoice> choices; // an item's value is its index here, plus 1
    bool changed = false;
};

class PickerList {
public:
    PickerList(short handle, const xle_init_def& definition);
    ~PickerList();
    PickerList(const PickerList&) = delete;
    PickerList& operator=(const PickerList&) = delete;

    short handle;
    xle_init_def def;
    std::vector<std::unique_ptr<Group>> groups; // in group order
    short indexWindow = 0;
    short addWindow = 0;
    bool hidden = false;
    bool disabled = false;
    short initialItems = 0; // loaded when a group is inserted
    short active = -1;      // 0-based
    short shownWindow = 0;
    bool continueReading = false;
    bool insideRead = false;
    short pendingStartField = 0;
    short primaryGroup = 0;
    short linkedKeyField = 0;
    short linkedGroup = 0;
    short linkedItem = 0;
    bool genericReferences = false;
    bool publicFormulas = false;
    xw_read_def* read = nullptr;
    std::string lastFind;
    AddRecords adding;

    // The loader's results, which the primary thread reads only once no loader runs.
    std::vector<SourceApplication> applications;
    std::atomic<short> loaderFile{0}; // the dictionary that the loader has open
    std::thread loader;
    std::atomic<bool> loaderDone{false};

    // Inside a handler the list is not destroyed: closing it then waits for the outermost to end.
    int busy = 0;
    bool closed = false;

    short GroupCount() const { return static_cast<short>(groups.size()); }
    Group& At(short number) { return *groups[number - 1]; }
    Group* Active() { return active >= 0 && active < GroupCount() ? groups[active].get() : nullptr; }
    short Hotkey(int button, short fallback) const
    {
        return def.hot_keys[button] ? def.hot_keys[button] : fallback;
    }

    // Asks or tells the owner's window; without one, every request is granted.
    short Tell(short message, short a1 = 0, short a2 = 0, short a3 = 0, short a4 = 0);
    [[noreturn]] void Fatal(short message) const;
};

// Keeps a list alive through a handler, and says whether it was closed meanwhile.
class Busy {
public:
    explicit Busy(PickerList& list);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

    bool Closed() const { return list_.closed; }

private:
    PickerList& list_;
};

// The table of lists. Fatal for a handle that names none.
PickerList& CheckedList(short handle);
PickerList* FindList(short handle);
std::vector<PickerList*> OpenLists();
Group& CheckedGroup(PickerList& list, short group);

// Items.
Item& ItemAt(Group& group, short position);
short ItemCount(const Group& group);
std::string ItemText(const Group& group, short position);
// The list box's own, while the item is there.
const char* ItemTextPlace(const Group& group, short position);
short InsertItem(Group& group, short position, const std::string& text, const Item& item);
void SelectItem(Group& group, short position);
short SelectedItem(const Group& group);
// Before the first item whose text is greater, without regard to case and then with it.
short NameOrderPosition(const Group& group, std::string_view text);

// Groups.
void LoadGroup(PickerList& list, Group& group, short limit);
void LoadCompletely(PickerList& list, Group& group, bool wait = false);
void RemoveGroup(PickerList& list, short number);
void Renumber(PickerList& list);
short AddGroupAt(PickerList& list, std::unique_ptr<Group> group, short wanted);
std::unique_ptr<Group> MakeGroup(PickerList& list, const xle_group_def& definition, short kind);

// Formulas.
short InsertFormulaGroups(PickerList& list, xle_group_def& definition, short fill);
bool FormulaAccepted(PickerList& list, short listing, const xf_formula_def& formula);
void UpdateApplicationFormulas(PickerList& list);
std::vector<std::string> ApplicationCodes(const PickerList& list);

// Windows.
void OpenGroupWindow(PickerList& list, Group& group);
void WriteGroupName(const PickerList& list, const Group& group);
void LayOutButtons(PickerList& list, Group& group);
void EnableButtons(PickerList& list, Group& group, bool enable);
short ListFieldHeight(short rows);
void Select(PickerList& list, short group, short item);
void ActivateGroup(PickerList& list);
Group* ShownGroup(PickerList& list);
short GroupWindowMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);
void SetActiveField(PickerList& list, short window, short field);

// The auxiliary windows. Each is placed as its layout says: its placements and offsets.
void PlaceAsLaidOut(xw_wind_def& window, const xle_window_def& layout);
void OpenIndex(PickerList& list);
void CloseIndex(PickerList& list);
void RunAdd(PickerList& list);
bool NothingToAdd(PickerList& list);
void RunFieldOrder(PickerList& list, Group& group);
void StartFind(PickerList& list, Group& group);
void EndFind(PickerList& list, Group& group);
void DrawFindButtons(PickerList& list, Group& group);
void Search(PickerList& list, Group& group, short direction);
bool SourcePrompt(PickerList& list, short group, short item);
short FindingFields(PickerList& list, Group& primary, Group& other);
bool SourceCheck(PickerList& list);

// The loader.
void StartLoader(PickerList& list);
void StopLoaders();
bool LoaderRunning();
void WaitForLoaders();

} // namespace kn::select
