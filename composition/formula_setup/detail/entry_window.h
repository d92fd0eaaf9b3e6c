// The Formula Entry window: an information box, the formula editor and a pick list of what a formula may
// use, in the panel ENTRY of the library's screen file. It is made hidden, shown for one formula at a time,
// and tells its owner window what happens through messages 401 to 408.
#pragma once

#include "composition/formula_setup.h"
#include "composition/formula_setup/detail/editor.h"
#include "formula/picker_list.h"

#include <optional>
#include <string>

namespace kn::composition {

struct EntryNotice {
    enum : short {
        ListBuilt = 401,
        MayChange = 402,
        Compiled = 403,
        Finished = 404,
        MayCopy = 405,
        Copied = 406,
        MayDelete = 407,
        Reactivated = 408,
    };
};

inline constexpr short kNotesItem = 9999;
inline constexpr short kFunctionsGroup = 9990;
inline constexpr char kLibraryCode[] = "XF";

class EntryWindow {
public:
    EntryWindow(short task, const xf_setup_def& setup, xle_add_records_fn addRecords, intptr_t user);
    ~EntryWindow();
    EntryWindow(const EntryWindow&) = delete;
    EntryWindow& operator=(const EntryWindow&) = delete;

    static EntryWindow& Of(short window);

    short Window() const { return window_; }
    short PickList() const { return list_; }
    xf_entry_state& State() { return entry_; }
    FormulaEditor& Editor() { return editor_; }
    bool Hidden() const { return hidden_; }

    void SetOwner(short owner) { entry_.owner_window = owner; }
    void SetTitlePrefix(std::string prefix) { titlePrefix_ = std::move(prefix); }
    const std::string& TitlePrefix() const { return titlePrefix_; }
    void ClearName() { entry_.name[0] = '\0'; }

    void Activate(short formula);
    void Hide();
    // The data-file entries of a setup block, as groups from position 1.
    void InsertGroups(const xf_group_def* entries, int count);
    void MarkFunctionsStale() { functionsStale_ = true; }
    // OK: compiles; true when the owner has the formula.
    bool Accept();
    void Cancel();

private:
    static short OnEntryMessage(short window, short message, short a1, short a2, short a3, short a4,
                                short a5);
    static short OnEditorMessage(short window, short message, short a1, short a2, short a3, short a4,
                                 short a5);
    short EditorMessage(short message, short a1, short a2, short a3, short a4, short a5);

    void Notify(short message, short a3 = 0, short a4 = 0, short a5 = 0);
    void Finish(bool ok);
    void CloseRequested();
    void ActivateEditor(bool help);
    // Where a pick would go, while the list is used from another window.
    void ShowInsertionPoint();
    void OpeningIndex();
    void RemoveInsertionPoint();
    void InsertChosen();
    std::optional<xf_entry_item> ItemOfChoice(std::string& name, bool& call);
    void BuildFunctionGroups();
    void OfferFunctions(const std::string& code);
    void AddNotesItems();
    void Relayout(short rows, short columns);

    void ShowHelp(short text);
    void ShowInformation(std::optional<int> item);
    void WriteInformation(const std::vector<std::string>& lines);

    short task_;
    xf_setup_def setup_;
    xf_entry_state entry_{};
    FormulaEditor editor_{entry_};
    short screenFile_ = 0;
    short window_ = 0;
    short information_ = 0;
    short editorWindow_ = 0;
    short list_ = 0;
    bool hidden_ = true;
    bool functionsStale_ = false;
    short shownHelp_ = 0;
    short insertionIcon_ = 0;
    int shownItem_ = -1;
    short informationWidth_ = 47;
    std::string titlePrefix_;
};

// "Text - Length 20", as the information box shows a value's type.
std::string TypeLine(short type, short length);
// What a pick list shows for an item, from 1.
std::string ItemText(short list, short group, short position);

} // namespace kn::composition
