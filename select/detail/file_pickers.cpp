// The file and file-type pickers: one window and one message function for both.
#include "select/file_pickers.h"
#include "appframe/application.h"
#include "appframe/task.h"
#include "base/path.h"
#include "base/text_utilities.h"
#include "datafile/xio.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/internal/file_types.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/detail/window_data.h"

#include <algorithm>
#include <map>
#include <span>
#include <utility>

namespace kn::select {

namespace {

// Each entry point copies the request into a PickState, opens or takes over a window, fills its
// list and hands over to Run. The state hangs in a registry under the window's handle, where
// PickMessage looks it up for each message. A modeless picker returns its window and answers
// through the ok and cancel callbacks; a modal one loops in Run until its state is done or gone,
// then copies the answer to the caller. Filling must come before the PanelShown message, because
// SetUp sizes the window from the items found.
constexpr short kPickerHelp = 9800;
constexpr short kList = 1;
constexpr short kMinimumWidth = 12;

// Each entry is held through a pointer, so adding or erasing one window's entry does not move the
// data of the others.
std::map<short, std::unique_ptr<PickWindowData>>& Registry()
{
    static std::map<short, std::unique_ptr<PickWindowData>> registry;
    return registry;
}

// Owned by the window's registry entry from OpenPicker on and destroyed with it, so no reference
// to it may be used after a call that can close the window.
struct PickState : PickWindowState {
    short kind = 0;
    short ownerTask = 0;
    short lines = 0;
    bool ownWindow = false;
    bool modal = false;
    // Starts at the minimum and only grows, as items are added or the caller's list field proves
    // wider.
    short widest = kMinimumWidth;
    short titleLength = 0;
    std::string folder;
    short window = 0;
    std::string initial;
    std::string result;
    bool done = false;
    // Set around xw_rd_panel: PickMessage then leaves button and close events alone, and Run sends
    // them again after the read.
    bool reading = false;
    intptr_t user = 0;
    xl_pick_ok_fn ok = nullptr;
    xl_pick_cancel_fn cancel = nullptr;
    std::vector<std::string> ids; // of the types, by item
};

// Null for a window without an entry and for an entry of another kind. The kind is tested first
// because the cast itself checks nothing.
PickState* StateOf(short window)
{
    PickWindowData* data = PickDataOf(window);
    return data && (data->kind == PickWindowKind::Files || data->kind == PickWindowKind::Types)
               ? static_cast<PickState*>(data->state.get())
               : nullptr;
}

std::string WithBackslash(std::string folder)
{
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

short Count(short window)
{
    return xw_num_list_items(window, kList);
}

std::string ItemText(short window, short item)
{
    xw_list_def entry{};
    xw_get_list_def(window, kList, item, &entry);
    return std::string(TextOrEmpty(entry.text));
}

// Tells whether the list allows several items to be marked, not whether several are marked now.
bool SeveralSelected(short window)
{
    xw_field_def field{};
    xw_get_field_def(window, kList, &field);
    return field.multiple_selection != 0;
}

// Types show a description, so their answer is the id stored at item - 1; files answer with the
// shown name. Items count from 1.
std::string ResultOf(const PickState& state, short window, short item)
{
    return state.kind == PickWindowKind::Types ? state.ids.at(static_cast<size_t>(item - 1))
                                               : ItemText(window, item);
}

void Close(short window)
{
    ClosePickWindow(window);
}

// With multiple selection the marked items are joined by commas in list order, such as
// "ALPHA,GAMMA", and the current item does not count unless it is marked. With nothing chosen the
// result stays empty, which a modal Run reports as 0, the same as a cancel.
void Confirm(PickState& state, short window)
{
    state.result.clear();
    if (SeveralSelected(window)) {
        for (short item = 1; item <= Count(window); ++item) {
            xw_list_def entry{};
            xw_get_list_def(window, kList, item, &entry);
            if (!entry.selected)
                continue;
            if (!state.result.empty())
                state.result += ',';
            state.result += ResultOf(state, window, item);
        }
    } else if (const short item = xw_get_field(window, kList, nullptr); item > 0) {
        state.result = ResultOf(state, window, item);
    }
    state.done = true;
    // The callback may close the window and the state with it, so nothing is read from the state
    // afterwards. The text belongs to the state: a receiver that closes the picker must copy it
    // first.
    if (!state.modal && state.ok)
        state.ok(state.result.c_str(), state.user);
}

// A modal picker with its own window is closed here, which destroys the state passed in; callers
// must look the window up again before going on. A modeless window stays open unless the cancel
// callback closes it.
void CancelStep(PickState& state)
{
    state.result.clear();
    if (!state.modal) {
        if (state.cancel)
            state.cancel(state.user);
        return;
    }
    state.done = true;
    // The handle is taken out of the state before Close, since there is no state left to write to
    // afterwards.
    if (state.window && state.ownWindow)
        Close(std::exchange(state.window, 0));
}

void SetUp(PickState& state, short window)
{
    xw_wind_def definition{};
    xw_get_window_def(window, &definition);
    const short items = Count(window);
    xw_field_def field{};
    xw_get_field_def(window, kList, &field);
    if (state.ownWindow) {
        // Shrinks to the items, but not below five rows: 20 requested lines become 12 for 12 items
        // and 5 for 3 items.
        if (items < state.lines)
            state.lines = std::max<short>(items, 5);
        // The largest of three demands wins: a widest item of 30 gives 39 columns, one of 12 under
        // a short title gives the floor of 35.
        definition.columns = std::max(
            {static_cast<short>(state.widest + 9), short{35}, static_cast<short>(state.titleLength + 6)});
        definition.rows = static_cast<short>(state.lines + 1);
    } else {
        // In the caller's window the list runs from its field row down: 12 rows with the field at
        // row 3 give 9 lines. With 4 items the window shrinks to 7 rows and the list to 4.
        state.lines = static_cast<short>(definition.rows - field.row);
        if (items < state.lines) {
            definition.rows = static_cast<short>(field.row + items);
            state.lines = items;
        }
    }
    definition.vertical_placement = definition.horizontal_placement = Placement::Keep;
    xw_chg_window(window, &definition);
    field.lines = state.lines;
    // A long name must not push the list out of the caller's window, which is narrower than the names.
    const short widest = std::min<short>(state.widest, static_cast<short>(definition.columns - 3));
    // Centres the list: 39 columns and names of 30 give column 3 and width 32. Where the width was
    // cut to columns - 3 the quotient is 0, so the column is held at 1.
    field.column = static_cast<short>(std::max(1, (definition.columns - widest - 3) / 2));
    field.width = static_cast<short>(widest + 2);
    xw_chg_field(window, kList, &field);
    xw_draw_button(window, ButtonId::Cancel, 0, 0, 0, 0, "Cancel", 0);
    xw_draw_button(window, ButtonId::Ok, 0, 0, 0, 0, "~OK", 1);

    // Item 1 is chosen when the initial value is empty or matches nothing. Types are compared by
    // id, files by name, both without regard to case.
    short chosen = 1;
    if (!state.initial.empty())
        for (short item = 1; item <= items; ++item)
            if (EqualNoCase(ResultOf(state, window, item), state.initial)) {
                chosen = item;
                break;
            }
    x_value_def value{};
    value.num = chosen;
    xw_put_field(window, kList, &value);
    xw_wr_fields(window, kList, kList);
    if (!state.modal)
        xw_set_active_field(window, kList);
}

// Flips the mark of the current item and moves to the next, so repeated Enter walks down the list;
// on the last item the position stays.
void ToggleAndStep(short window)
{
    const short item = xw_get_field(window, kList, nullptr);
    if (item <= 0)
        return;
    xw_list_def entry{};
    xw_get_list_def(window, kList, item, &entry);
    entry.selected = !entry.selected;
    xw_chg_list(window, kList, item, &entry);
    if (item < Count(window)) {
        x_value_def value{};
        value.num = item + 1;
        xw_put_field(window, kList, &value);
        // Shown where the next Enter goes.
        xw_wr_fields(window, kList, kList);
    }
}

// Events that end a modal read are handled once the read has returned, by the loop that sends them here.
short PickMessage(short window, short message, short, short, short a3, short, short)
{
    PickState* state = StateOf(window);
    // Messages that come before OpenPicker registers the window, or after ClosePickWindow has
    // taken it out, end here.
    if (!state)
        return 1;
    if (state->reading && (message == InputEvent::Button || message == InputEvent::Close))
        return 1;
    switch (message) {
    case WindowMessage::PanelShown: SetUp(*state, window); break;
    case InputEvent::Key:
        // Tested before the confirming Enter below; the other way round, a modeless list that is
        // the window's single field would confirm instead of marking.
        if (a3 == KeyCode::Enter && xw_active_field(window) == kList && SeveralSelected(window)) {
            ToggleAndStep(window);
            return 0;
        }
        if (a3 == KeyCode::Enter && xw_num_fields(window) == 1 && !state->reading) {
            Confirm(*state, window);
            return 0;
        }
        break;
    case InputEvent::Close: CancelStep(*state); break;
    case InputEvent::Button:
        if (a3 == ButtonId::Cancel)
            CancelStep(*state);
        else if (a3 == ButtonId::Help)
            xw_wr_help(window);
        else if (a3 == ButtonId::Ok)
            Confirm(*state, window);
        break;
    default: break;
    }
    return 1;
}

// Takes ownership of the state and registers it under the window. The reference below stays valid,
// because moving the pointer does not move the object.
short OpenPicker(std::unique_ptr<PickState> made, const short placement[5], const std::string& title)
{
    PickState& state = *made;
    state.titleLength = static_cast<short>(title.size());
    short window = 0;
    if (state.ownWindow) {
        std::string shownTitle = title, subtitle;
        // When the owner task has no window, its name becomes the title and the picker's title the
        // subtitle. A name of 20 characters and a title of 10 count as 33, which asks for 39
        // columns.
        if (state.ownerTask != 0 && xw_num_windows(state.ownerTask) == 0)
            if (knApplication* application = KNGetApplication())
                if (knTask* task = application->FindTask(static_cast<unsigned short>(state.ownerTask))) {
                    shownTitle = task->Name().str();
                    subtitle = title;
                    state.titleLength = static_cast<short>(state.titleLength + shownTitle.size() + 3);
                }
        xw_wind_def definition{.rows = static_cast<short>(state.lines + 1),
                               .columns = std::max({static_cast<short>(state.widest + 9), short{35},
                                                    static_cast<short>(state.titleLength + 6)}),
                               .button_rows = 1,
                               .relative_window = placement[0],
                               .vertical_placement = placement[1],
                               .horizontal_placement = placement[2],
                               .half_row_offset = placement[3],
                               .half_column_offset = placement[4],
                               .border = 1,
                               .caption = 1,
                               .popup = state.modal,
                               .help_id = kPickerHelp,
                               .title = shownTitle.c_str(),
                               .subtitle = subtitle.empty() ? nullptr : subtitle.c_str(),
                               .owner = state.ownerTask,
                               .message_fun = PickMessage};
        window = xw_open_window(&definition);
        const xw_field_def field{
            .type = FieldType::List, .row = 2, .column = 2, .width = state.widest, .lines = state.lines};
        xw_ins_field(window, kList, &field);
    } else {
        // A modal picker must have a window of its own: window 0 is refused by the window layer.
        window = state.modal ? short{0} : xw_active_window();
        xw_wind_def definition{};
        xw_get_window_def(window, &definition);
        definition.message_fun = PickMessage;
        xw_chg_window(window, &definition);
        xw_field_def field{};
        xw_get_field_def(window, kList, &field);
        state.widest = std::max(state.widest, field.width);
    }
    state.window = window;
    // From here on PickMessage can find the state. An entry left under the same handle is replaced
    // and destroyed.
    Registry()[window] = std::make_unique<PickWindowData>(PickWindowData{state.kind, std::move(made)});
    return window;
}

void InsertItem(short window, short item, const std::string& text)
{
    const xw_list_def entry{.text = text.c_str()};
    xw_ins_list(window, kList, item, &entry, 1);
}

// Collects the names first and inserts them once the directory search is closed. A name is in
// upper case without folder or extension, and that text is also the picker's answer.
void FillFiles(PickState& state, short window, const xl_file_def& definition)
{
    const std::string folder = WithBackslash(std::string(TextOrEmpty(definition.folder)));
    const std::string pattern = folder + "*." + std::string(TextOrEmpty(definition.extension));
    std::vector<std::string> names;
    if (x_dir_open(pattern.c_str())) {
        std::vector<char> name(static_cast<size_t>(kPickedNameSize) * 2);
        while (x_dir_next(name.data())) {
            std::string file = name.data();
            if (file == "." || file == "..")
                continue;
            // Cuts at the last point: A.B.DAT is listed as A.B.
            if (const size_t point = file.rfind('.'); point != std::string::npos)
                file.erase(point);
            // A mask of 0 accepts every file. The code is asked for with the name from the search,
            // since the local copy has lost its extension.
            if (definition.file_code_mask &&
                !(xio_file_code((folder + name.data()).c_str()) & definition.file_code_mask))
                continue;
            names.push_back(ToUpper(file));
        }
        x_dir_close();
    }
    for (const std::string& name : names) {
        // Keeps the list sorted while inserting: with ALPHA and GAMMA present, BETA stops at item
        // 2 and goes in before GAMMA. A name greater than all others keeps the end position.
        short at = static_cast<short>(Count(window) + 1);
        for (short item = 1; item < at; ++item)
            if (ItemText(window, item) > name) {
                at = item;
                break;
            }
        InsertItem(window, at, name);
        state.widest = std::max(state.widest, static_cast<short>(name.size()));
    }
}

bool TypeHasFiles(const std::string& id)
{
    const std::string pattern = TypeFolder(id) + "*." + id;
    const bool found = x_dir_open(pattern.c_str()) != 0;
    x_dir_close();
    return found;
}

void FillTypes(PickState& state, short window, bool withFiles)
{
    for (const x_kn_nam_info& entry : FileTypes()) {
        if (entry.no_dct)
            continue;
        const std::string id = ToUpper(TextOf(entry.id));
        if (withFiles && !TypeHasFiles(id))
            continue;
        x_kn_apl_info application{};
        // The first two characters of the id look up the application; when the lookup fails they
        // are shown in place of its name.
        const std::string code = id.substr(0, 2);
        const std::string name =
            xa_get_kn_apl(1, &application, code.c_str()) ? std::string(application.name) : code;
        std::string file = entry.name;
        if (!file.empty())
            file[0] = ToUpper(file[0]);
        // The application name is padded to 20 characters. With a file name of 8 the text has 20 +
        // 1 + 1 + 8 + 5 = 35, so the widest item counts as at least 37.
        const std::string text = Format("%-20s \t%s File", name.c_str(), file.c_str());
        InsertItem(window, static_cast<short>(Count(window) + 1), text);
        // Added in step with the item above: ResultOf relies on item n having its id at n - 1, so
        // the list must not be reordered on its own.
        state.ids.push_back(id);
        state.widest = std::max(state.widest, static_cast<short>(text.size() + 2));
    }
}

// Lowers the kind inside the sentence unless its second letter is a capital: "Customer" gives "No
// customer files available.", while "AP" stays "AP".
void ReportEmpty(short kind, const char* kindName)
{
    std::string text = "No files available.";
    if (kind == PickWindowKind::Files) {
        const std::string name(TextOrEmpty(kindName));
        text = "No " + name + " files available.";
        if (!(name.size() > 1 && IsUpper(name[1])))
            text = text.substr(0, 1) + ToLower(text.substr(1));
    }
    xw_wr_message(0, MessageKind::Warning, text.c_str());
}

// Runs a filled picker, or reports that it is empty. The result goes into `result`, cut to its room.
short Run(short window, short kind, const char* kindName, std::span<char> result)
{
    PickState& state = *StateOf(window);
    if (Count(window) == 0) {
        // Read now, because CancelStep may destroy the state.
        const bool own = state.ownWindow;
        state.window = window;
        CancelStep(state); // a modal picker's own window, and its state, are gone after this
        // Covers the modeless picker whose cancel callback left the window open; the registry test
        // keeps it from being closed twice.
        if (own && Registry().contains(window))
            Close(window);
        ReportEmpty(kind, kindName);
        return 0;
    }
    xw_send_message(window, WindowMessage::PanelShown);
    // For a modeless picker the result buffer stays untouched; the answer comes through the ok
    // callback.
    if (!state.modal)
        return window;
    xw_set_active_window(window);
    // The state lives as long as the window: every step asks for it again.
    const auto live = [window] { return StateOf(window); };
    xw_read_def read{};
    while (live() && !live()->done) {
        live()->reading = true;
        xw_rd_panel(&read);
        if (!live())
            break;
        live()->reading = false;
        // The event that ended the read is handled now, with reading off. A cancel can destroy the
        // window here, hence the fresh lookup in the next test.
        xw_send_read_message(&read, PickMessage);
        // Catches an Enter that PickMessage did not turn into a confirm, as in a window with more
        // than one field.
        if (live() && read.type == InputEvent::Key && read.key == KeyCode::Enter && !live()->done)
            Confirm(*live(), window);
    }
    // Copied before Close, since the result lives in the state. A window already gone counts as a
    // cancel and gives an empty text.
    const std::string chosen = live() ? live()->result : std::string();
    CopyText(result, chosen);
    if (live())
        Close(window);
    return !chosen.empty();
}

std::unique_ptr<PickState> MakeState(short kind, short ownerTask, short lines, short ownWindow, short modal,
                                     const char* initial, intptr_t user, xl_pick_ok_fn ok,
                                     xl_pick_cancel_fn cancel)
{
    auto state = std::make_unique<PickState>();
    state->kind = kind;
    state->ownerTask = ownerTask;
    state->lines = lines;
    state->ownWindow = ownWindow != 0;
    state->modal = modal != 0;
    state->initial = std::string(TextOrEmpty(initial)).substr(0, kPickedNameSize - 1);
    state->user = user;
    state->ok = ok;
    state->cancel = cancel;
    return state;
}

} // namespace

PickWindowData* PickDataOf(short window)
{
    const auto found = Registry().find(window);
    return found == Registry().end() ? nullptr : found->second.get();
}

// Returns false for a window that is not registered, so a second close does nothing. The entry
// leaves the registry first, so messages sent during the closing find no state.
bool ClosePickWindow(short window)
{
    auto found = Registry().find(window);
    if (found == Registry().end())
        return false;
    // The state goes with the window, once nothing of the window can reach it any more.
    const std::unique_ptr<PickWindowData> data = std::move(found->second);
    Registry().erase(found);
    xw_cls_window(window);
    return true;
}

} // namespace kn::select

using namespace kn;
using namespace kn::select;

// A modal call returns 1 when something was chosen and 0 otherwise; a modeless one returns the
// window. An empty list gives 0 after a warning in both cases.
short xl_list_files(xl_file_def* definition)
{
    auto made = MakeState(PickWindowKind::Files, definition->owner_task, definition->lines,
                          definition->own_window, definition->modal, definition->initial, definition->user,
                          definition->ok, definition->cancel);
    made->folder = std::string(TextOrEmpty(definition->folder)).substr(0, kPickedNameSize - 1);
    const std::string title = std::string(TextOrEmpty(definition->kind)) + " Files";
    const short window = OpenPicker(std::move(made), definition->placement, title);
    FillFiles(*StateOf(window), window, *definition);
    return Run(window, PickWindowKind::Files, definition->kind, definition->result);
}

// Works like xl_list_files, but the answer is the upper-case id rather than the shown text.
short xl_list_types(xl_type_def* definition)
{
    auto made = MakeState(PickWindowKind::Types, definition->owner_task, definition->lines,
                          definition->own_window, definition->modal, definition->initial, definition->user,
                          definition->ok, definition->cancel);
    const short window = OpenPicker(std::move(made), definition->placement, "File Types");
    FillTypes(*StateOf(window), window, definition->with_files != 0);
    return Run(window, PickWindowKind::Types, nullptr, definition->result);
}
