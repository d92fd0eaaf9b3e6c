// The options page of the Vavo Vedavu, Upgrade Files and the install upgrade, shown by the print hub as its
// own panel, and the hub's print and end functions that run the choice.
#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/path.h"
#include "filecheck/check_task.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/report.h"
#include "filecheck/upgrade.h"
#include "folders/catalogue.h"
#include "folders/internal/file_types.h"
#include "platform/sys/text.h"
#include "print/hub.h"
#include "print/jobs.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <memory>

using namespace kn;
using kn::base::InBackground;

namespace {

// Fields and buttons are numbered apart, so 3 is both the compact box and the start button. List
// items count from 1, which makes item n the entry n - 1 of the vector behind the list.
constexpr short kFolderField = 1;
constexpr short kCheckField = 2;
constexpr short kCompactField = 3;
constexpr short kFixField = 4;
constexpr short kListField = 5;
constexpr short kStartButton = 3;
constexpr short kOptionsButton = 11;
constexpr short kClearButton = 12;
constexpr short kMarkButton = 13;
// Print writes these option entries and RunMaintenanceHub reads them back, so stored macro steps
// depend on both numbers staying as they are.
constexpr short kOptionsEntry = 1;
constexpr short kKeysEntry = 2;
constexpr short kScrollFrom = 6; // items shown at once

// True only while a stored step is being edited, not while it is replayed. The page then shows the
// stored choice instead of its defaults.
bool ChangingStep()
{
    return xm_get_status() == knApplication::ChangingStep;
}

short FieldValue(short window, short field)
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    return static_cast<short>(value.num);
}

void PutValue(short window, short field, short number)
{
    x_value_def value{.num = static_cast<double>(number)};
    xw_put_field(window, field, &value);
}

// A check box holds a yes-or-no value.
bool Checked(short window, short field)
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    return value.yes_no != 0;
}

void PutChecked(short window, short field, bool checked)
{
    x_value_def value{.yes_no = static_cast<short>(checked ? 1 : 0)};
    xw_put_field(window, field, &value);
}

// The definition starts zeroed, so an item that the call does not fill in counts as unmarked.
bool Marked(short window, short item)
{
    xw_list_def definition{};
    xw_get_list_def(window, kListField, item, &definition);
    return definition.selected != 0;
}

// Reads the item's whole definition and writes it back with only the mark changed, which keeps its
// text. An item already in the wanted state is left alone.
void Mark(short window, short item, bool mark)
{
    xw_list_def definition{};
    xw_get_list_def(window, kListField, item, &definition);
    if ((definition.selected != 0) == mark)
        return;
    definition.selected = mark ? 1 : 0;
    xw_chg_list(window, kListField, item, &definition);
}

// Keeps the start button in step with the marks: one marked item is enough, and the search ends at
// the first one found.
void StartButton(short window)
{
    const short count = xw_num_list_items(window, kListField);
    bool any = false;
    for (short item = 1; item <= count && !any; ++item)
        any = Marked(window, item);
    if (any)
        xw_enable_button(window, kStartButton);
    else
        xw_disable_button(window, kStartButton);
}

// Replaces the list's contents and sets the buttons to suit. A disabled list holds just the line
// that says there is nothing to choose.
void FillList(short window, const std::vector<knVavoVedavuItem>& items, short top, bool disabled, bool marked)
{
    xw_del_list(window, kListField, 0);
    short item = 1;
    for (const knVavoVedavuItem& entry : items) {
        // The placeholder line of a disabled list is never marked, so the StartButton call at the
        // end cannot turn the start button on for it.
        const xw_list_def definition{.selected = static_cast<short>(marked && !disabled),
                                     .text = entry.text.c_str()};
        xw_ins_list(window, kListField, item++, &definition, 1);
    }
    if (disabled) {
        xw_disable_fields(window, kListField, kListField);
        for (const short button : {kClearButton, kMarkButton, kStartButton})
            xw_disable_button(window, button);
    } else {
        xw_enable_fields(window, kListField, kListField);
        for (const short button : {kClearButton, kMarkButton, kStartButton})
            xw_enable_button(window, button);
    }
    // The list opens at the running application's first file, which is also where its cursor stands.
    if (items.size() > static_cast<size_t>(kScrollFrom)) {
        PutValue(window, kListField, top);
        xw_set_list_top(window, kListField, top);
    }
    // The loop above enables the start button along with the other two, so this has to come after
    // it to turn the button off again when nothing is marked.
    StartButton(window);
    xw_wr_panel(window);
}

// folderListShown has to change together with the list: FolderChoice, ApplyOptions and Accept use
// it to tell which vector the items on screen belong to.
void ShowFolderFiles(short window, knVavoVedavuState& state, bool marked)
{
    FillList(window, state.folderFiles, state.folderTop, state.folderFilesEmpty != 0, marked);
    state.folderListShown = 1;
}

void ShowFileTypes(short window, knVavoVedavuState& state, bool marked)
{
    FillList(window, state.fileTypes, 1, state.fileTypesEmpty != 0, marked);
    state.folderListShown = 0;
}

// The outcome is known without looking at the marks again, so the start button is set directly
// instead of through StartButton.
void MarkAll(short window, bool mark)
{
    const short count = xw_num_list_items(window, kListField);
    for (short item = 1; item <= count; ++item)
        Mark(window, item, mark);
    if (mark)
        xw_enable_button(window, kStartButton);
    else
        xw_disable_button(window, kStartButton);
}

// A step being changed shows what it stored: the folder choice and the marks of the stored keys.
void ApplyOptions(short window, knVavoVedavuState& state)
{
    const knVavoVedavuOptions& options = state.options;
    PutValue(window, kFolderField, options.allFolders ? 2 : 1);
    if (options.allFolders)
        ShowFileTypes(window, state, false);
    else
        ShowFolderFiles(window, state, false);
    // Taken after the list was filled, because ShowFileTypes and ShowFolderFiles set the flag that
    // is read here.
    const std::vector<knVavoVedavuItem>& shown = state.folderListShown ? state.folderFiles : state.fileTypes;
    if (options.allFiles) {
        MarkAll(window, true);
    } else {
        // Each pass reads up to the next NUL and steps over it. With "AB", NUL, "CD", NUL the keys
        // start at 0 and 3, and the walk ends at 6, the size of the string.
        for (size_t at = 0; at < state.keys.size();) {
            const std::string key(state.keys.c_str() + at);
            at += key.size() + 1;
            // A stored key that is no longer listed matches nothing and is passed over. The
            // placeholder line has an empty key and is left out of the comparison.
            for (size_t item = 0; item < shown.size(); ++item)
                if (!shown[item].key.empty() && EqualNoCase(shown[item].key, key)) {
                    Mark(window, static_cast<short>(item + 1), true);
                    break;
                }
        }
    }
    StartButton(window);
    xw_wr_panel(window);
}

// Runs when the panel is shown. The item vectors are filled first, since ApplyOptions and the Show
// functions only display what is already in them.
void SetupPanel(short window, knVavoVedavuState& state)
{
    const knVavoVedavuOptions& options = state.options;
    xw_set_active_field(window, kFolderField);
    if (!options.upgrade)
        xw_chg_checkbox_alpha(window, kCheckField, "Check files for corruption");
    else
        xw_hide_fields(window, kCheckField, kFixField);
    xw_clr_button(window, kOptionsButton);
    // An install upgrade works on file types alone, so the folder's files are not gathered and
    // folderFilesEmpty keeps its initial 1.
    if (!options.installUpgrade)
        knVavoVedavuFolderFiles(state);
    knVavoVedavuFileTypes(state);
    if (ChangingStep()) {
        ApplyOptions(window, state);
        PutChecked(window, kCompactField, options.compactGood != 0);
        PutChecked(window, kFixField, options.fixBad != 0);
        xw_wr_panel(window);
    } else if (!options.installUpgrade) {
        PutValue(window, kFolderField, 1);
        xw_wr_fields(window, kFolderField, kFolderField);
        ShowFolderFiles(window, state, false);
    } else {
        // An install upgrade starts with every type marked, while the current folder's list above
        // starts with none.
        ShowFileTypes(window, state, true);
    }
    // The folder choice is fixed at all folders. The active field moves to the list before the
    // folder field, where it stood until now, is disabled.
    if (options.installUpgrade) {
        PutValue(window, kFolderField, 2);
        xw_enable_fields(window, kListField, kListField);
        xw_set_active_field(window, kListField);
        xw_disable_fields(window, kFolderField, kFolderField);
        xw_wr_panel(window);
        knInstallUpgradeWindow = window;
        xw_maximize_window(window);
    }
    xw_refresh();
}

// Acts only when the choice differs from the list on screen, so a repeated message for the same
// choice does not wipe the marks the user has made.
void FolderChoice(short window, knVavoVedavuState& state)
{
    const short choice = FieldValue(window, kFolderField);
    if (choice == 1 && !state.folderListShown) {
        xw_del_list(window, kListField, 0);
        // While a step is being changed, options still holds the stored choice, because only
        // Accept overwrites it. Going back to the stored folder choice therefore brings back the
        // stored marks, and the other choice gets its default marks.
        if (ChangingStep() && state.options.allFolders == 0)
            ApplyOptions(window, state);
        else
            ShowFolderFiles(window, state, false);
    } else if (choice == 2 && state.folderListShown) {
        xw_del_list(window, kListField, 0);
        if (ChangingStep() && state.options.allFolders != 0)
            ApplyOptions(window, state);
        else
            ShowFileTypes(window, state, true);
    }
}

// Turns the marks into the options and the key list that Print runs or stores. With nothing to
// choose or nothing marked it returns false and leaves the state untouched, so an earlier choice
// survives.
bool Accept(short window, knVavoVedavuState& state)
{
    const bool folderList = state.folderListShown != 0;
    if ((folderList && state.folderFilesEmpty) || (!folderList && state.fileTypesEmpty))
        return false;
    const std::vector<knVavoVedavuItem>& shown = folderList ? state.folderFiles : state.fileTypes;
    std::string keys;
    std::string texts;
    short marked = 0;
    for (size_t item = 0; item < shown.size(); ++item) {
        if (!Marked(window, static_cast<short>(item + 1)))
            continue;
        ++marked;
        // The NUL is added as a character; a string literal holding only a NUL would add nothing.
        // Two marked keys "AB" and "CD" give 6 bytes, so keysLength becomes 6 and keyCount 2.
        keys += shown[item].key + '\0';
        texts += shown[item].text + '\0';
    }
    if (marked == 0)
        return false;
    knVavoVedavuOptions& options = state.options;
    options.allFolders = folderList ? 0 : 1;
    options.compactGood = Checked(window, kCompactField) ? 1 : 0;
    options.fixBad = Checked(window, kFixField) ? 1 : 0;
    const bool all = static_cast<size_t>(marked) == shown.size();
    // When everything is marked, allFiles replaces the keys. The install upgrade is the exception:
    // its list leaves out catalogue types without a dictionary in the install folder, and allFiles
    // alone would not record which types were offered, so it keeps its keys.
    if (all && (folderList || !options.installUpgrade)) {
        options.allFiles = 1;
        options.keysLength = 0;
        options.keyCount = 0;
        state.keys.clear();
        state.texts.clear();
    } else {
        options.allFiles = 0;
        // The length includes the NUL after each key and must match state.keys, since Print writes
        // that many bytes from it.
        options.keysLength = static_cast<int32_t>(keys.size());
        options.keyCount = marked;
        state.keys = std::move(keys);
        state.texts = std::move(texts);
    }
    return true;
}

// Writes the readable lines that go with a stored step, and is called by Print only when the run
// is stored instead of carried out.
void DescribeOptions(const knVavoVedavuState& state)
{
    const short task = state.task ? static_cast<short>(state.task->ID()) : short{0};
    const knVavoVedavuOptions& options = state.options;
    xm_put_option_desc(task, options.allFolders ? "Check files in all data folders"
                                                : "Check files in current data folder");
    if (options.compactGood)
        xm_put_option_desc(task, "Compact good files");
    if (options.fixBad)
        xm_put_option_desc(task, "Fix and compact bad files");
    xm_put_option_desc(task, "Files:");
    if (options.allFiles) {
        xm_put_option_desc(task, "   All files");
        return;
    }
    size_t at = 0;
    // Stops at the key count or at the end of the texts, whichever comes first. RunMaintenanceHub
    // restores only the keys of a step, so the texts are there only after Accept has filled them.
    for (short n = 0; n < options.keyCount && at < state.texts.size(); ++n) {
        const std::string text(state.texts.c_str() + at);
        at += text.size() + 1;
        xm_put_option_desc(task, ("   " + text).c_str());
    }
}

// For a button message a3 is the button's number. Only a start button that Accept turns down
// returns 0; everything else returns 1.
short Message(short window, short message, short, short, short a3, short, short, xh_print_args* args)
{
    auto& state = *reinterpret_cast<knVavoVedavuState*>(args->user_data);
    switch (message) {
    case WindowMessage::PanelShown: SetupPanel(window, state); break;
    case InputEvent::Button:
        if (a3 == kStartButton)
            return Accept(window, state) ? 1 : 0;
        if (a3 == kClearButton)
            MarkAll(window, false);
        else if (a3 == kMarkButton)
            MarkAll(window, true);
        break;
    default: break;
    }
    return 1;
}

// Field changes come as their own message.
short PageMessage(short window, short message, short a1, short a2, short a3, short a4, short a5,
                  xh_print_args* args)
{
    auto& state = *reinterpret_cast<knVavoVedavuState*>(args->user_data);
    // An install upgrade enables its list field even when that holds only the placeholder line. A
    // change there must not reach StartButton, which would enable the start once the line is
    // marked.
    if (message == WindowMessage::FieldChanged) {
        if (a1 == kFolderField)
            FolderChoice(window, state);
        else if (a1 == kListField && !(state.options.installUpgrade && state.fileTypesEmpty))
            StartButton(window);
        return 1;
    }
    return Message(window, message, a1, a2, a3, a4, a5, args);
}

// Either carries out the choice at once or stores it as a macro step. It runs with no macro active
// or while one is replayed; in any other macro state, or when the task goes to the background, it
// stores.
short Print(xh_print_args* args)
{
    auto& state = *reinterpret_cast<knVavoVedavuState*>(args->user_data);
    const knApplication::MacroStatusType macro = xm_get_status();
    // A run handed to a background process is only stored here; the process replays it.
    const bool toBackground = state.task && state.task->Status() == knTask::Running &&
                              state.task->AllowBackground() && !InBackground();
    if (!toBackground && (macro == knApplication::NoMacro || macro == knApplication::RunningMacro)) {
        knCkRbldEventHandler writer(args->jobs[0], state.options.upgrade ? check::ReportType::Upgrade
                                                                         : check::ReportType::Maintenance);
        if (state.options.installUpgrade)
            xw_dispatch_messages();
        if (state.options.allFolders)
            knVavoVedavuAllFolders(state, writer);
        else
            knVavoVedavuFolder(state, writer);
        // End reads this flag before it removes the install dictionaries. On the storing path
        // below it stays 0, so a choice that was merely stored never leads to their removal.
        state.completed = !state.errors && !knStatusWindowCancelled &&
                          (!state.task || state.task->Status() == knTask::Running);
        return 1;
    }
    const short task = state.task ? static_cast<short>(state.task->ID()) : short{0};
    xm_put_options(task, &state.options, sizeof state.options, kOptionsEntry, 0);
    // Entry 2 is written only when there are keys. A step for all files has a keysLength of 0,
    // which tells RunMaintenanceHub not to ask for it.
    if (state.options.keysLength > 0)
        xm_put_options(task, state.keys.data(), static_cast<unsigned short>(state.options.keysLength),
                       kKeysEntry, 0);
    DescribeOptions(state);
    return 1;
}

// Takes back the state that RunMaintenanceHub released to the hub, so it must run exactly once for
// each hub.
void End(intptr_t data)
{
    std::unique_ptr<knVavoVedavuState> state(reinterpret_cast<knVavoVedavuState*>(data));
    // Both flags, and the task pointer below, are copied because the state is freed before they
    // are last used.
    const bool install = state->options.installUpgrade != 0;
    const bool completed = state->completed != 0;
    // A background run opened no screen file and holds 0 here, so there is nothing to close.
    if (!InBackground() && state->screenFile != 0)
        xw_cls_screen_file(state->screenFile);
    knTask* task = state->task;
    // The message is built from the state's result flags, so it has to be set before the reset
    // below.
    if (task)
        task->SetStatusMessage(knVavoVedavuStatusMessage(*state).c_str());
    state.reset();
    if (task)
        task->End(knTask::Idle);
    // The install folder's dictionaries are only done with once every folder was upgraded without a fault.
    if (install) {
        if (completed)
            knVavoVedavuRemoveInstallDictionaries();
        // The application exits after an install upgrade whether or not it completed; only the
        // removal of the dictionaries depends on success.
        if (knApplication* application = KNGetApplication())
            application->Exit();
    }
}

} // namespace

// Builds one line for each two-letter code, however many file types share it. The code in capitals
// becomes the key that Accept stores.
void knVavoVedavuFileTypes(knVavoVedavuState& state)
{
    state.fileTypes.clear();
    // Comparing with the previous code alone is enough, because FileTypes returns its entries
    // sorted by id and types of one code stand together.
    std::string last;
    for (const x_kn_nam_info& entry : FileTypes()) {
        if (entry.no_dct)
            continue;
        const std::string id(TextOf(entry.id));
        std::string code = id.substr(0, 2);
        // Must come before the code is remembered. If zvm.dct is missing but zvt.dct is there, zvm
        // is skipped without setting last, and zvt still brings in the line for ZV.
        if (state.options.installUpgrade && !knFileExists(std::string(knPath::Install()) + id + ".dct"))
            continue;
        if (EqualNoCase(code, last))
            continue;
        last = code;
        for (char& c : code)
            c = AsciiUpper(c);
        char name[64] = {};
        // A code that no catalogue has a name for is shown as the code itself.
        const std::string shown = xa_get_appl_name(code.c_str(), name) ? std::string(TextOf(name)) : code;
        state.fileTypes.push_back({Format("All %s files", shown.c_str()), code});
    }
    // This line does not come from the catalogue and passes no dictionary check, so an upgrade
    // always has at least one type to offer.
    if (state.options.upgrade)
        state.fileTypes.push_back({"All Queue files", "QU"});
    // Set before the placeholder is added, since the list is never empty afterwards. Accept relies
    // on this flag to refuse the placeholder.
    state.fileTypesEmpty = state.fileTypes.empty() ? 1 : 0;
    if (state.fileTypesEmpty)
        state.fileTypes.push_back({"No file types available", ""});
}

namespace kn::check {

// Prepares the state, restores a stored choice where there is one, and gives both to the print
// hub, which calls PageMessage, Print and End with the state as user data.
void RunMaintenanceHub(knTask& task, const char* panel, bool upgrade, bool installUpgrade)
{
    auto state = std::make_unique<knVavoVedavuState>();
    state->task = &task;
    state->screenFile = InBackground() ? short{0} : xw_open_screen_file("KN");
    state->options.upgrade = upgrade ? 1 : 0;
    state->options.installUpgrade = installUpgrade ? 1 : 0;
    const knApplication::MacroStatusType macro = xm_get_status();
    if (InBackground() || macro == knApplication::ChangingStep || macro == knApplication::RunningMacro) {
        knVavoVedavuOptions stored;
        // Read into a separate copy, so that a failed read leaves the defaults in place. The two
        // upgrade flags always come from the caller, never from the stored step.
        if (xm_get_options(0, &stored, sizeof stored, kOptionsEntry, 0, 1)) {
            stored.upgrade = state->options.upgrade;
            stored.installUpgrade = state->options.installUpgrade;
            state->options = stored;
        }
        // The length is passed on as an unsigned short, so a larger one would wrap: 70000 would
        // become 4464. A length outside 1 to 65535 is treated as no keys.
        if (state->options.keysLength > 0 && state->options.keysLength <= 65535) {
            state->keys.assign(static_cast<size_t>(state->options.keysLength), '\0');
            if (!xm_get_options(0, state->keys.data(), static_cast<unsigned short>(state->keys.size()),
                                kKeysEntry, 0, 1)) {
                state->keys.clear();
                state->options.keysLength = 0;
            }
            // The keys are read as NUL-terminated texts: a last one that the entry does not end is ended
            // here, whole.
            if (!state->keys.empty() && state->keys.back() != '\0')
                state->keys.push_back('\0');
        } else {
            state->options.keysLength = 0;
        }
    }
    // The state owns the destination while the hub gets only a bare pointer to it, so the state
    // has to outlive the hub's use of it.
    state->destination = std::make_shared<xp_setup_def>(
        xp_setup_def{.task = static_cast<short>(task.ID()), .report_margins = 1});
    xh_hub_def hub{.task_id = static_cast<short>(task.ID()), .screen_file = state->screenFile};
    CopyText(hub.screen, "UTIL");
    CopyText(hub.panel, panel);
    hub.destinations[0] = state->destination.get();
    hub.message_fn = PageMessage;
    hub.print_fn = Print;
    hub.end_fn = End;
    // Ownership passes to End here. The state pointer is empty from now on, so whatever the hub
    // needs from it has to be read above this line.
    hub.user_data = reinterpret_cast<intptr_t>(state.release());
    xh_process_hub(&hub);
}

} // namespace kn::check
