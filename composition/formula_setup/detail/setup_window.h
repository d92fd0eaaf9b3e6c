// The Formula Setup window: the stored formulas by group in a pick list, the chosen one's text beneath it,
// and the commands that make, change, copy, delete and print them. It owns a Formula Entry window, which it
// shows in its place while a formula is written.
#pragma once

#include "composition/formula_setup.h"
#include "composition/formula_setup/detail/entry_window.h"
#include "formula/formula.h"
#include "print/hub.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kn::composition {

class PrintFormulas;

// A setup pick list group's own value: what kind of formulas it holds. The application's design groups have
// neither.
struct SetupGroupKind {
    enum : short { Public = 1, Application = 2, Design = 3 };
};

class SetupWindow {
public:
    SetupWindow(short task, const xf_setup_def& setup);
    ~SetupWindow();
    SetupWindow(const SetupWindow&) = delete;
    SetupWindow& operator=(const SetupWindow&) = delete;

    short Task() const { return task_; }
    short Window() const { return window_; }
    short PickList() const { return list_; }
    bool DesignMode() const { return designMode_; }
    // The current group: its kind, code and name.
    short GroupKindOf(short group) const;
    std::string GroupCode(short group) const;
    std::string GroupName(short group) const;
    short CurrentGroup() const;
    bool GroupIsEmpty(short group) const;
    // The chosen item of a group, its first while none is chosen: its place in the group, its name, and the
    // handle of the formula that the item of a design group holds.
    struct ChosenItem {
        short position = 0;
        std::string name;
        short handle = 0;
    };
    ChosenItem Chosen(short group) const;

    // The data files that the setup offers to a formula.
    xf_put_file_def& OfferedFiles(short formula);
    // 0 when it cannot be loaded; the formula error has been shown then.
    short LoadWithFiles(const char* name);
    void FreeWithFiles(short formula);
    short Ask(short message, short group, short a3, short a4, short a5 = 0);

    // The dialogs of naming, copying and deleting.
    bool AskName(std::string& name);
    // 1 when the group holds that name, 0 when not, -1 when its file could not be read (that was shown).
    short NameExists(const std::string& name, short group, bool load, short& replaced);
    void InsertItem(const std::string& name, short group, short handle);
    void Copy();
    void Delete();
    std::string WithPrefix(std::string name, short group) const;

    void Close();

private:
    bool CopyAs(short panel, short source, const std::vector<short>& targets);
    static short OnNameField(short window, short message, short a1, short a2, short a3, short a4, short a5);
    static short OnMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);
    static short OnTextMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);
    short Message(short message, short a1, short a2, short a3, short a4, short a5);
    static short AddRecords(short list, const char* fileId, short kind, short number, intptr_t user);

    void CollectApplicationFiles();
    void Build();
    void DrawButtons(short column);
    void InsertFormulaGroup(const std::string& code);
    void ShowSelected(bool showList);
    void EnableButtons();
    void SetTextScroll(short top);
    void New();
    void Change();
    short Finished(short handle, short ok);
    short Compiled(short fresh, short previous);
    void Resize(short rows, short columns);
    void EntryGroups();
    short OpenDictionary(const std::string& fileId);

    short task_;
    xf_setup_def setup_;
    std::vector<xf_group_def> entries_;
    std::vector<xf_group_def> ownFiles_;
    std::map<short, std::vector<short>> filesOfLoad_; // opened for that formula alone
    xf_put_file_def fileInfo_{};
    xw_message_fun windowFunction_ = nullptr;
    short ownerWindow_ = 0;
    std::unique_ptr<EntryWindow> entry_;
    std::unique_ptr<PrintFormulas> print_;
    short screenFile_ = 0;
    short window_ = 0;
    short textView_ = 0;
    short textWidth_ = 40;
    short textRows_ = 5;
    short textLines_ = 0;
    short textTop_ = 1;
    short list_ = 0;
    short formula_ = 0;
    bool entryGroupsAdded_ = false;
    bool designGroup_ = false;
    short currentGroup_ = 0;
    bool newFormula_ = false;
    short entriesForEntryList_ = 0;
    bool groupEmpty_ = false;
    bool textViewOn_ = false;
    bool entryActive_ = false;
    short scrollPosition_ = -1;
    short scrollSize_ = 100;
    bool deleteEnabled_ = false;
    bool resizePending_ = false;
    bool filesAdded_ = false;
    bool initialised_ = false;
    std::string shownName_;
    bool designMode_ = false;
    bool closing_ = false;
};

// The Print commands of the application while a group with formulas shows.
class PrintFormulas {
public:
    explicit PrintFormulas(SetupWindow& setup);
    virtual ~PrintFormulas();
    void SetActions();
    void RestoreActions();
    // Runs the printout through the print hub; answers the hub's window, 0 when the run has ended.
    short Print(bool quick);

private:
    static short PrintFunction(xh_print_args* args);
    static void EndFunction(intptr_t user_data);
    void PrintFormula(short job, short formula);

    SetupWindow& setup_;
    struct Kept {
        unsigned short id;
        std::string name, description;
    };
    std::vector<Kept> actions_;
    bool taken_ = false;
    // The running printout's own state: the hub keeps pointers to the first two.
    xp_setup_def destination_{};
    xh_hub_def hub_{};
    std::vector<short> design_;
    std::string application_;
    bool designRun_ = false;
};

} // namespace kn::composition
