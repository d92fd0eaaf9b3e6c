/*
 * Runs the window in which one formula is written: a panel that holds an information box, the
 * editor's window and a pick list of fields, formulas and functions. The object is stored as the
 * windows' user data, which is how the message functions and the xf_ functions at the end find it.
 * Messages from the editor, the pick list and the panel's keys and buttons come together in
 * EditorMessage. A formula's text and items stand in entry_: Activate fills it, the editor and the
 * picks change it, and Accept compiles it. The owner window is told the outcome and decides what
 * follows.
 */
#include "composition/formula_setup/detail/entry_window.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "base/text_utilities.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "folders/catalogue.h"
#include "formula/formula.h"
#include "formula/functions/internal/function.h"
#include "formula/internal/compiled_formula.h"
#include "formula/internal/messages.h"
#include "platform/sys/text.h"
#include "resources/messages/formula.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <algorithm>
#include <cstring>

using namespace kn::formula;

namespace kn::composition {
namespace {

constexpr short kKeyboardHelp = 1001;
constexpr short kListHelp = 1002;
constexpr short kFindHelp = 1003;
constexpr short kInformationRows = 6;
constexpr short kInsertionIcon = 15504;

// A number that is neither the list's nor the find text's gives the keyboard text. The lines are
// static, so the reference stays valid.
const std::vector<std::string>& HelpText(short number)
{
    static const std::vector<std::string> keyboard{"To enter a formula, use the keyboard to type operators,",
                                                   "constants, and function names.  To include a field in a",
                                                   "formula, press TAB to use the selection list or click on",
                                                   "the list with the mouse."};
    static const std::vector<std::string> list{
        "Select a field from the list.  Use the Index button to",
        "change the list contents.  Use the Find button to search for",
        "a field in the list.  Press TAB to return to keyboard entry."};
    static const std::vector<std::string> find{"Enter the text to be found.  Use the Prev and Next buttons",
                                               "or the keyboard arrows to find other occurrences of the",
                                               "text CString.  Press TAB to return to field selection."};
    return number == kListHelp ? list : number == kFindHelp ? find : keyboard;
}

// The message function of the information box, which handles nothing itself and answers 1 to every
// message.
short AcceptAll(short, short, short, short, short, short, short)
{
    return 1;
}

// The first two characters in capitals, or an empty string when no application is running;
// BuildFunctionGroups compares codes in this form.
std::string RunningAbbreviation()
{
    const knApplication* application = KNGetApplication();
    return application ? ToUpper(std::string(application->Abbr().c_str()).substr(0, 2)) : std::string();
}

} // namespace

// A length of 0 is replaced by the type's usual one where the table has it: type 3 with length 0
// gives "Date - Length 8". A type outside the table gets no name but still shows its length.
std::string TypeLine(short type, short length)
{
    struct Shown {
        const char* name;
        short empty;
    };
    static constexpr Shown kTypes[] = {{"Text", 0}, {"Number", 0}, {"Checkbox", 1},         {"Date", 8},
                                       {"Time", 1}, {"Phone", 13}, {"Social security", 11}, {"Radio", 0},
                                       {"List", 0}, {"List", 0}};
    const bool known = type >= 0 && type < static_cast<short>(std::size(kTypes));
    const short shown = known && length == 0 && kTypes[type].empty ? kTypes[type].empty : length;
    return std::string(known ? kTypes[type].name : "") + " - Length " + std::to_string(shown);
}

// Positions count from 1. A group without a window, or a position outside its list, gives an empty
// string.
std::string ItemText(short list, short group, short position)
{
    xle_group_def definition{};
    xle_get_group_def(list, group, &definition);
    if (definition.window == 0 || position < 1 || position > xw_num_list_items(definition.window, 1))
        return {};
    xw_list_def entry{};
    xw_get_list_def(definition.window, 1, position, &entry);
    return entry.text ? entry.text : "";
}

// The order matters: the panel comes first as parent of the others, then the editor's window,
// which the pick list needs as its owner so that its messages reach EditorMessage. All stays
// hidden until Activate, and the window that was active before is made active again at the end.
EntryWindow::EntryWindow(short task, const xf_setup_def& setup, xle_add_records_fn addRecords, intptr_t user)
    : task_(task), setup_(setup)
{
    const short active = xw_active_window();
    entry_.owner_window = setup.owner_window;
    editor_.Resize(10, 45);
    screenFile_ = xw_open_screen_file("KN");
    window_ = xw_display_panel(screenFile_, "FORM", "ENTRY", task_, OnEntryMessage, this);
    entry_.entry_window = window_;
    xw_hide_window(window_);

    xw_wind_def information{.rows = kInformationRows,
                            .columns = 50,
                            .relative_window = window_,
                            .vertical_placement = Placement::Start,
                            .horizontal_placement = Placement::Start,
                            .related = 1,
                            .parent = window_,
                            .owner = task_,
                            .message_fun = AcceptAll};
    information_ = xw_open_window(&information);
    xw_draw_group_box(information_, 2, 2, 2 * kInformationRows, 2 * 50 - 1, "");

    xw_wind_def editor{.rows = 10,
                       .columns = 46,
                       .relative_window = window_,
                       .vertical_placement = Placement::Start,
                       .horizontal_placement = Placement::Start,
                       .half_row_offset = 2 * kInformationRows,
                       .related = 1,
                       .parent = window_,
                       .vertical_scroll = 1,
                       .vertical_position = 0,
                       .owner = task_,
                       .message_fun = OnEditorMessage,
                       .user_data = this};
    editorWindow_ = xw_open_window(&editor);
    editor_.Open(editorWindow_);
    editor_.OnInformation([this](std::optional<int> item) { ShowInformation(item); });
    editor_.OnTab([this] { xle_set_active_list(list_, 0, 0, 0); });
    // On the bar that the editor shares with the window, so that its keys reach them.
    xw_draw_button(editorWindow_, ButtonId::Cancel, 0, 0, 0, 30, "Cancel", 0);
    xw_draw_button(editorWindow_, ButtonId::Ok, 0, 0, 0, 30, "~OK", 0);

    // Estimates how many groups the index will show. An entry for a whole file counts its headers,
    // its record types or both, any other entry counts one. One file of kind 0 with 1 header and 8
    // record types gives 2 + 9 = 11 groups, and so 12 rows; the index opens with at least 7 rows
    // and at most 16.
    int groups = 2;
    for (int i = 0; i < setup.entry_count; ++i) {
        const xf_group_def& group = setup.entries[i];
        if (group.file <= 0 || group.number != 0 || (group.kind != 0 && group.kind != 1 && group.kind != 2)) {
            ++groups;
            continue;
        }
        xio_file_def file{};
        xio_get_def(group.file, &file);
        groups += group.kind == 1   ? file.headers
                  : group.kind == 2 ? file.record_types
                                    : file.headers + file.record_types;
    }
    groups = std::max(groups, 6);
    const xle_window_def place{.rows = 16,
                               .columns = 24,
                               .relative_window = window_,
                               .parent = window_,
                               .vertical_placement = Placement::Start,
                               .horizontal_placement = Placement::End,
                               .related = 1,
                               .input = 1};
    xle_window_def index = place;
    index.rows = static_cast<short>(std::min(groups + 1, 16));
    const xle_init_def list{.owner = task_,
                            .owner_window = editorWindow_,
                            .index_layout = index,
                            .group_layout = place,
                            .offer_add = static_cast<short>(addRecords != nullptr),
                            .add_records = addRecords,
                            .user = user};
    list_ = xle_init_list(&list);
    entry_.pick_list = 0; // a setup's formulas run on no record of their own
    // The owner gets the list's handle here, before the setup's own groups are put in.
    Notify(EntryNotice::ListBuilt);
    if (setup.entry_count > 0)
        InsertGroups(setup.entries, setup.entry_count);
    hidden_ = true;
    if (active != 0)
        xw_set_active_window(active);
}

// The list goes first, while the editor's window that receives its messages still exists. The
// panel's user data is cleared before it closes, so that a message arriving meanwhile finds no
// object and is answered with 1.
EntryWindow::~EntryWindow()
{
    if (list_)
        xle_term_list(list_);
    xw_cls_screen_file(screenFile_);
    if (information_)
        xw_cls_window(information_);
    if (editorWindow_)
        xw_cls_window(editorWindow_);
    xw_put_data(window_, nullptr);
    xw_cls_window(window_);
}

// A window that carries no object is a fatal error, so callers can use the result without a test.
EntryWindow& EntryWindow::Of(short window)
{
    auto* entry = static_cast<EntryWindow*>(xw_get_data(window));
    if (!entry)
        Fatal(Fault::NotAnEntryWindow);
    return *entry;
}

// Does nothing without an owner window. The list's handle is sent with ListBuilt alone; the other
// notices have 0 in its place.
void EntryWindow::Notify(short message, short a3, short a4, short a5)
{
    if (entry_.owner_window != 0)
        xw_send_message(entry_.owner_window, message, message == EntryNotice::ListBuilt ? list_ : 0, 0, a3,
                        a4, a5);
}

void EntryWindow::InsertGroups(const xf_group_def* entries, int count)
{
    short position = 1;
    for (int i = 0; i < count; ++i) {
        const xf_group_def& entry = entries[i];
        xle_group_def group{
            .number = position, .kind = entry.kind, .sub_number = entry.number, .file = entry.file};
        CopyText(group.application, TextOf(entry.application).substr(0, 2));
        const short before = xle_num_groups(list_);
        xle_ins_group(list_, &group, 1);
        // One entry can become several groups, so the position advances by the number that were
        // added: after an entry that gave 3 groups, position 1 becomes 4.
        position = static_cast<short>(position + xle_num_groups(list_) - before);
    }
    // Both steps walk through the groups in the list, so they come after the last insertion.
    AddNotesItems();
    BuildFunctionGroups();
}

// Gives each record group whose record keeps notes one more item, named after the record.
// ItemOfChoice knows it again by the library's code together with kNotesItem.
void EntryWindow::AddNotesItems()
{
    for (short number = 1; number <= xle_num_groups(list_); ++number) {
        xle_group_def group{};
        xle_get_group_def(list_, number, &group);
        if (group.kind != PickerGroupKind::Record || group.file <= 0)
            continue;
        xio_rec_def record{};
        xio_get_rec_def(group.file, group.sub_number, &record, 1);
        if (!mark::KeepsNotes(record))
            continue;
        const std::string text = InitialCapitals(std::string(TextOf(record.name)) + " Notes");
        const xle_item_def item{.kind = PickerItemKind::Item,
                                .number = kNotesItem,
                                .file = group.file,
                                .code = {kLibraryCode[0], kLibraryCode[1]},
                                .text = text.c_str()};
        xle_ins_custom_item(list_, number, 0, &item);
    }
}

// Offers the functions of the running application and then of each application that has a group in
// the list. It can be run again after groups were added, because OfferFunctions adds only what is
// not there yet.
void EntryWindow::BuildFunctionGroups()
{
    functionsStale_ = false;
    std::vector<std::string> done{RunningAbbreviation()};
    if (!done.front().empty())
        OfferFunctions(done.front());
    // The number of groups is asked for on each pass because OfferFunctions may add one; the list
    // of finished codes keeps an application from being offered twice.
    for (short number = 1; number <= xle_num_groups(list_); ++number) {
        xle_group_def group{};
        xle_get_group_def(list_, number, &group);
        std::string code(TextOf(group.application));
        // A group without an application code takes the one of its data file.
        if (code.empty() && group.file > 0) {
            xio_file_def file{};
            xio_get_def(group.file, &file);
            code = std::string(TextOf(file.application)).substr(0, 2);
        }
        code = ToUpper(code);
        if (code.empty() || std::ranges::find(done, code) != done.end())
            continue;
        done.push_back(code);
        OfferFunctions(code);
    }
}

void EntryWindow::OfferFunctions(const std::string& code)
{
    const auto functions = ListLibraryFunctions(code);
    if (!functions)
        return;
    short found = 0;
    const std::string name = code + " - Functions";
    for (unsigned short i = 0; i < functions->NumFunctions(); ++i) {
        const knfFunctionDescriptor& function = functions->Descriptor(i);
        // The group is looked for or made only once there is a function to put in it, so an
        // application without functions leaves no empty group. For code "AR" its name is "AR -
        // Functions".
        if (found == 0) {
            for (short number = 1; number <= xle_num_groups(list_) && found == 0; ++number) {
                xle_group_def group{};
                xle_get_group_def(list_, number, &group);
                if (group.kind == PickerGroupKind::Items && group.sub_number == kFunctionsGroup &&
                    TextOf(group.name) == name)
                    found = number;
            }
            if (found == 0) {
                xle_group_def group{
                    .kind = PickerGroupKind::Items, .sub_number = kFunctionsGroup, .sorted = 1};
                CopyText(group.name, name);
                CopyText(group.application, kLibraryCode);
                xle_ins_group(list_, &group, 1);
                found = group.number;
            }
        }
        // Functions are told apart by the text they show, so a name already in the group is not
        // added again.
        const std::string text(function.Name().c_str());
        bool present = false;
        for (short item = 1; item <= xle_num_items(list_, found) && !present; ++item)
            present = ItemText(list_, found, item) == text;
        if (present)
            continue;
        const xle_item_def item{.kind = PickerItemKind::Item,
                                .number = static_cast<short>(function.ID()),
                                .code = {code[0], code.size() > 1 ? code[1] : '\0'},
                                .text = text.c_str()};
        xle_ins_custom_item(list_, found, 0, &item);
    }
}

void EntryWindow::Activate(short formula)
{
    entry_.formula = formula;
    // This has to be cleared before the windows are shown: while it is set, OnEntryMessage hides
    // the panel again as soon as it is activated.
    hidden_ = false;
    entry_.name[0] = '\0';
    entry_.application[0] = '\0';
    entry_.text[0] = '\0';
    entry_.items.clear();
    if (formula != 0) {
        xf_formula_def definition{};
        xf_get_formula_def(formula, &definition);
        CopyText(entry_.application, TextOf(definition.application).substr(0, 2));
        xf_build_formula_text(&entry_, 0);
    }
    RemoveInsertionPoint();
    // Load follows the building of the text, since the editor works directly on entry_ and now
    // lays out whatever stands there. For formula 0 that is an empty text.
    editor_.Load();
    xw_show_window(information_);
    xw_show_window(editorWindow_);
    const std::string title = titlePrefix_ + (titlePrefix_.empty() ? "" : " ") + "Formula Entry";
    xw_chg_title(window_, title.c_str(), entry_.name);
    xle_set_active_list(list_, 1, 1, 0);
    xle_show_list(list_, 0, 0);
    xw_enable_window(window_);
    xw_show_window(window_);
    xw_set_active_window(window_);
    // Comes last so that the keyboard ends up with the editor, not with the panel or the list
    // shown before it.
    ActivateEditor(true);
}

// The entry's contents stay as they are; the next Activate replaces them.
void EntryWindow::Hide()
{
    RemoveInsertionPoint();
    hidden_ = true;
    xle_hide_list(list_);
    xw_hide_window(editorWindow_);
    xw_hide_window(information_);
    xw_hide_window(window_);
}

// Pass false for help when the information box already shows something that should stay, as Accept
// does for a faulty reference. The insertion mark goes, because it is wanted only while the list
// has the keyboard.
void EntryWindow::ActivateEditor(bool help)
{
    if (editorWindow_ == 0)
        return;
    if (help)
        ShowHelp(kKeyboardHelp);
    RemoveInsertionPoint();
    xw_refresh();
    xw_set_active_window(editorWindow_);
}

void EntryWindow::ShowInsertionPoint()
{
    if (editorWindow_ == 0 || insertionIcon_ != 0)
        return;
    // Centred on the lower left corner of the cell at the cursor, where the pick goes in; the window keeps
    // the first cells' edges for itself.
    const TextPosition cursor = editor_.Cursor();
    // Icon positions count half cells: a cursor at row 5, column 10 gives 10 and 18, and column 2
    // is held at 4. An icon already shown is left alone, so there is never more than one.
    insertionIcon_ = xw_draw_icon(editorWindow_, static_cast<short>(2 * cursor.row),
                                  static_cast<short>(std::max(2 * cursor.column - 2, 4)), kInsertionIcon,
                                  IconDisplay::Plain, IconExtent::NotClickable);
}

void EntryWindow::RemoveInsertionPoint()
{
    if (editorWindow_ != 0 && insertionIcon_ != 0)
        xw_clr_icon(editorWindow_, insertionIcon_);
    // Forgotten even when the editor's window is gone, so that a later call does not use a stale
    // number.
    insertionIcon_ = 0;
}

// Answers whether the formula compiled. If not, the window stays open with the cursor at the place
// of the error.
bool EntryWindow::Accept()
{
    if (xf_compile_formula(&entry_)) {
        Finish(true);
        return true;
    }
    editor_.GoToOffset(entry_.error_position, true);
    // On a reference, GoToOffset has just shown the item's description, which the keyboard help
    // would overwrite.
    ActivateEditor(!editor_.Layout().IsReference(entry_.error_position));
    return false;
}

void EntryWindow::Cancel()
{
    Finish(false);
}

// Giving up changes has to be confirmed, and anything but Yes leaves the window as it was. An
// existing formula that was changed and has no name is marked as a design formula before the owner
// hears of it. The window is not hidden here.
void EntryWindow::Finish(bool ok)
{
    if (!ok && editor_.Changed() && Tell(window_, MessageKind::NoYes, "Cancel changes?") != Answer::Yes)
        return;
    if (editor_.Changed() && entry_.name[0] == '\0' && entry_.formula != 0 && entry_.owner_window != 0)
        FormulaOf(entry_.formula).design = true;
    const short formula = entry_.formula;
    Notify(EntryNotice::Finished, formula, window_, ok ? 1 : 0);
    // The owner has stored the text by now, or kept the window open for it.
}

void EntryWindow::CloseRequested()
{
    if (!editor_.Changed())
        return Finish(false);
    char title[128] = {}, subtitle[128] = {};
    xw_get_title(window_, title, subtitle);
    const std::string question =
        std::string("Do you want to save changes to ") + title + (subtitle[0] ? " - " : "") + subtitle + "?";
    switch (Tell(window_, MessageKind::YesNoCancel, question)) {
    case Answer::Yes: Accept(); return;
    case Answer::No:
        // Cleared first, or Finish would ask a second time whether to give up the changes.
        editor_.SetChanged(false);
        Finish(false);
        return;
    default: return;
    }
}

// Information

void EntryWindow::WriteInformation(const std::vector<std::string>& lines)
{
    xw_clr_part(information_, 2, kInformationRows, 2, 49, 0);
    for (size_t i = 0; i < lines.size() && i < 5; ++i) {
        const short row = static_cast<short>(i + 2);
        std::string line = lines[i].substr(0, static_cast<size_t>(informationWidth_));
        short column = 2;
        // Rows 3 and 4, the second and third line, are centred: with a width of 47, a line of 17
        // characters starts at column (47 - 17) / 2 + 2 = 17.
        if (row == 3 || row == 4)
            column = static_cast<short>(
                std::max<int>(2, (informationWidth_ - static_cast<int>(line.size())) / 2 + 2));
        xw_wr_string(information_, row, column, TextKind::Left, setup_.text_attribute, 0, line.c_str());
    }
}

// shownHelp_ and shownItem_ record what the box holds, so that the same thing is not written
// twice. Each of the two methods resets the other's mark, so going back to an item after a help
// text shows it again.
void EntryWindow::ShowHelp(short text)
{
    shownItem_ = -1;
    if (shownHelp_ == text)
        return;
    shownHelp_ = text;
    // A cell holds one character, so the help is wrapped again to the box's width.
    std::string paragraph;
    for (const std::string& line : HelpText(text))
        paragraph += (paragraph.empty() ? "" : " ") + line;
    std::vector<std::string> lines;
    while (!paragraph.empty()) {
        // Cuts at the last blank that lies within the width: with width 10, "Enter the text" gives
        // "Enter the" and then "text". A word longer than the width is cut at the width, so that
        // each pass takes something off and the loop ends.
        size_t cut = paragraph.size() <= static_cast<size_t>(informationWidth_)
                         ? paragraph.size()
                         : paragraph.rfind(' ', static_cast<size_t>(informationWidth_));
        if (cut == std::string::npos || cut == 0)
            cut = std::min(paragraph.size(), static_cast<size_t>(informationWidth_));
        lines.push_back(paragraph.substr(0, cut));
        paragraph.erase(0, paragraph.find_first_not_of(' ', cut) == std::string::npos
                               ? paragraph.size()
                               : paragraph.find_first_not_of(' ', cut));
    }
    WriteInformation(lines);
}

// Describes the item under the cursor, or shows the keyboard help when there is none. An index
// outside the table leaves the box unchanged.
void EntryWindow::ShowInformation(std::optional<int> index)
{
    if (!index)
        return ShowHelp(kKeyboardHelp);
    if (*index == shownItem_ || *index < 0 || *index >= std::ssize(entry_.items))
        return;
    shownItem_ = *index;
    shownHelp_ = 0;
    const xf_entry_item& item = entry_.items[static_cast<size_t>(*index)];
    const std::string name(TextOf(item.text));
    std::vector<std::string> lines;
    switch (item.kind) {
    case EntryItemKind::RecordField:
    case EntryItemKind::HeaderField: {
        xio_file_def file{};
        xio_get_def(item.file, &file);
        std::string owner;
        if (item.kind == EntryItemKind::HeaderField) {
            xio_head_def header{};
            xio_get_head_def(item.file, item.number, &header, 1);
            owner = header.name;
        } else {
            xio_rec_def record{};
            xio_get_rec_def(item.file, item.number, &record, 1);
            owner = record.name;
        }
        xio_fld_def field{};
        xio_get_fld_def(item.file, item.id, &field, 1);
        lines = {"Data Field",
                 name + " (" + InitialCapitals(std::string(TextOf(file.description))) + " - " +
                     InitialCapitals(owner) + ")",
                 TypeLine(field.type, std::max(field.length, field.display_length))};
        break;
    }
    case EntryItemKind::SystemField: {
        // Type and length of system fields 1 to 10, in order. Field 7 is {5, 13}, which TypeLine
        // shows as "Phone - Length 13"; a number outside the table counts as text of length 0.
        static constexpr std::pair<short, short> kShapes[] = {{0, 33}, {0, 33}, {0, 33}, {0, 15}, {0, 4},
                                                              {0, 10}, {5, 13}, {3, 8},  {4, 8},  {0, 8}};
        const auto [type, length] =
            item.number >= 1 && item.number <= 10 ? kShapes[item.number - 1] : std::pair<short, short>{0, 0};
        lines = {"System Field", name, TypeLine(type, length)};
        break;
    }
    case EntryItemKind::Formula: {
        std::string scope = " (Public Formulas)";
        if (item.number == FormulaScope::Design)
            scope = " (Design Formulas)";
        else if (name.size() > 2 && IsUpper(name[0]) && IsUpper(name[1]) && name[2] == ' ')
            scope = std::string(" (") + name[0] + name[1] + " - Formulas)";
        lines = {"Formula Field", name + scope};
        // A design formula is looked up through the entry's own function if there is one; any
        // other is loaded by name.
        const short formula = item.number == FormulaScope::Design && entry_.find_design_formula
                                  ? entry_.find_design_formula(item.text, &entry_)
                                  : xf_load_formula(item.text, nullptr);
        if (formula != 0) {
            xf_formula_def definition{};
            xf_get_formula_def(formula, &definition);
            lines.push_back(TypeLine(definition.type, std::max(definition.length, definition.width)));
            // A formula loaded just for this description is released again once its definition has
            // been read. Design formulas are in use elsewhere and must not be freed here.
            if (item.number != FormulaScope::Design && !definition.design)
                xf_free_formula(formula);
        } else {
            lines.push_back(std::string("ERROR - ") + (xf_last_status() == FormulaStatus::FileError
                                                           ? "Formula file in use."
                                                           : "Formula not found."));
        }
        break;
    }
    case EntryItemKind::ApplicationItem:
    case EntryItemKind::LibraryFunction: {
        char application[64] = {};
        const bool known = xa_get_appl_name(item.application, application) != 0 && application[0];
        lines = {std::string(known ? application : "Application") +
                     (item.kind == EntryItemKind::LibraryFunction ? " Function" : " Field"),
                 name};
        if (item.kind == EntryItemKind::ApplicationItem)
            lines.push_back(TypeLine(item.type, item.length));
        break;
    }
    default: break;
    }
    // A kind without a case above leaves no lines, which simply empties the box.
    WriteInformation(lines);
}

// The pick list's choice

std::optional<xf_entry_item> EntryWindow::ItemOfChoice(std::string& name, bool& call)
{
    short groupNumber = 0, itemNumber = 0;
    xle_get_active_list(list_, &groupNumber, &itemNumber);
    if (groupNumber <= 0 || itemNumber <= 0 || itemNumber > xle_num_items(list_, groupNumber))
        return std::nullopt;
    xle_group_def group{};
    xle_get_group_def(list_, groupNumber, &group);
    xle_item_def item{};
    xle_get_item_def(list_, groupNumber, itemNumber, &item);
    name = ItemText(list_, groupNumber, itemNumber);
    call = false;
    xf_entry_item chosen{};
    switch (item.kind) {
    case PickerItemKind::HeaderField:
    case PickerItemKind::RecordField: {
        chosen = {.kind = item.kind == PickerItemKind::HeaderField ? EntryItemKind::HeaderField
                                                                   : EntryItemKind::RecordField,
                  .file = item.file,
                  .owner_kind = group.kind,
                  .number = group.sub_number,
                  .record_id = group.record_id,
                  .id = item.number,
                  .link_field = item.primary_group != 0 ? item.key_field_position : short{0},
                  .key_part = item.key_section};
        xio_fld_def field{};
        xio_get_fld_def(item.file, item.number, &field, 1);
        // These three types always get key part 1, whatever the list gave.
        if (field.type == FieldType::Radio || field.type == FieldType::List || field.type == FieldType::Combo)
            chosen.key_part = 1;
        CopyText(chosen.application, TextOf(group.application).substr(0, 2));
        break;
    }
    case PickerItemKind::Formula:
        chosen = {.kind = EntryItemKind::Formula,
                  .owner_kind = PickerGroupKind::Formulas,
                  .number = group.sub_number};
        if (group.sub_number == FormulaScope::Design)
            chosen.id = item.number;
        else
            CopyText(chosen.application, std::string_view(item.code, strnlen(item.code, 2)));
        break;
    case PickerItemKind::SystemField:
        chosen = {.kind = EntryItemKind::SystemField,
                  .owner_kind = PickerGroupKind::SystemFields,
                  .number = item.number};
        break;
    default: {
        const std::string_view code(item.code, strnlen(item.code, 2));
        // Notes are known by the code of the item, library functions by the code of their group;
        // whatever matches neither belongs to the application.
        if (code == kLibraryCode && item.number == kNotesItem) {
            chosen = {.kind = EntryItemKind::Notes,
                      .file = item.file ? item.file : group.file,
                      .owner_kind = group.kind,
                      .number = group.sub_number,
                      .record_id = group.record_id};
            CopyText(chosen.application, TextOf(group.application).substr(0, 2));
        } else if (TextOf(group.application) == kLibraryCode && group.sub_number == kFunctionsGroup) {
            chosen = {.kind = EntryItemKind::LibraryFunction, .id = item.number};
            CopyText(chosen.application, code);
            call = true;
        } else {
            // Only the application can describe its own items, so a list that holds some needs
            // this function in its setup.
            if (!setup_.custom_item)
                Fatal(Fault::NoCustomItemFunction);
            xf_item_def description{.kind = GroupKind::Items, .group = group.sub_number, .item = item.number};
            CopyText(description.application, code);
            CopyText(description.description, name);
            // The value description is the application's own record; these words are what it holds for us.
            char value[128] = {};
            setup_.custom_item(reinterpret_cast<const char*>(&description), value, setup_.custom_data);
            // Copies the two bytes out, since a character buffer need not be aligned for a short.
            // The buffer starts as zeros, so a word that the application does not fill reads as 0.
            const auto word = [&](int offset) {
                short result = 0;
                std::memcpy(&result, value + offset, sizeof result);
                return result;
            };
            chosen = {.kind = EntryItemKind::ApplicationItem,
                      .owner_kind = GroupKind::Items,
                      .number = description.group,
                      .id = description.item,
                      .type = word(0),
                      .decimals = word(62),
                      .is_signed = word(58),
                      .length = word(6)};
            CopyText(chosen.application, description.application[0] ? TextOf(description.application)
                                                                    : TextOf(group.application));
        }
    }
    }
    return chosen;
}

void EntryWindow::InsertChosen()
{
    std::string name;
    bool call = false;
    // Nothing happens without a valid choice. The reference goes in at the editor's cursor, which
    // has stayed in place while the list was used.
    if (auto item = ItemOfChoice(name, call))
        editor_.InsertReference(*item, name, call);
}

// Messages

short EntryWindow::OnEntryMessage(short window, short message, short a1, short a2, short a3, short a4,
                                  short a5)
{
    auto* self = static_cast<EntryWindow*>(xw_get_data(window));
    if (!self)
        return 1;
    switch (message) {
    // While the setup is hidden, an activation from outside must not bring the panel up, so it is
    // hidden and disabled again.
    case WindowMessage::Activated:
        if (self->hidden_) {
            xw_hide_window(window);
            xw_disable_window(window);
        }
        return 1;
    case WindowMessage::Resized: self->Relayout(a3, a4); return 1;
    // Keys and buttons that reach the panel are treated as the editor's own, so they work
    // whichever of the two windows has them.
    case InputEvent::Button:
    case InputEvent::Close:
    case InputEvent::Key: return self->EditorMessage(message, a1, a2, a3, a4, a5);
    }
    return 1;
}

short EntryWindow::OnEditorMessage(short window, short message, short a1, short a2, short a3, short a4,
                                   short a5)
{
    auto* self = static_cast<EntryWindow*>(xw_get_data(window));
    return self ? self->EditorMessage(message, a1, a2, a3, a4, a5) : 1;
}

// Answers 0 for input that was dealt with here and 1 for the rest. The pick list's messages arrive
// here too, because the editor's window is its owner.
short EntryWindow::EditorMessage(short message, short a1, short a2, short a3, short a4, short a5)
{
    switch (message) {
    case WindowMessage::Closing:
        // From here on the number is no longer valid. With 0, ActivateEditor, the insertion mark
        // and the destructor leave the window alone.
        editorWindow_ = 0;
        editor_.Close();
        return 1;
    case InputEvent::Close: CloseRequested(); return 0;
    case WindowMessage::Activated: Notify(EntryNotice::Reactivated); return 1;
    case InputEvent::Key: editor_.Key(a3, static_cast<char>(a4)); return 0;
    case InputEvent::MouseDown:
        if (xw_active_window() != editorWindow_)
            ActivateEditor(true);
        editor_.Click(a3, a4);
        return 0;
    case InputEvent::VerticalScroll: editor_.Scroll(a3); return 0;
    case InputEvent::VerticalThumb: editor_.ScrollTo(a3); return 0;
    case InputEvent::Button:
        if (a3 == ButtonId::Cancel)
            Cancel();
        else if (a3 == ButtonId::Ok)
            Accept();
        else if (a3 == ButtonId::Help)
            xw_wr_help(window_);
        else
            xw_beep();
        return 0;
    case PickerMessage::Key:
        if (a3 == KeyCode::Tab || a3 == KeyCode::ShiftTab) {
            ActivateEditor(true);
            return 0;
        }
        return 1;
    case PickerMessage::MayChange:
        if (a2 == PickerChange::Activate)
            ShowHelp(kListHelp);
        else if (a2 == PickerChange::OpenIndex)
            OpeningIndex();
        else if (a2 == PickerChange::Find)
            ShowHelp(kFindHelp);
        return 1;
    case PickerMessage::MayUseInput:
        ShowHelp(kListHelp);
        ShowInsertionPoint();
        return 1;
    case PickerMessage::ReadEnded:
        // Enter or a double click picks the item. Activating the editor afterwards takes the
        // insertion mark away and lets typing go on behind the new reference.
        if (a3 == KeyCode::Enter || a2 == InputEvent::DoubleClick) {
            InsertChosen();
            ActivateEditor(true);
        }
        return 1;
    }
    (void)a1;
    (void)a5;
    return 1;
}

// The chooser grows to show every group, up to a height, and offers what Add Records brought.
void EntryWindow::OpeningIndex()
{
    constexpr short kTallestIndex = 14;
    xle_window_def index{};
    xle_get_window_defs(list_, &index, nullptr);
    if (index.rows < kTallestIndex) {
        // Two rows more than there are groups: 9 groups give 11 rows, 20 groups stop at 14. An
        // index that is already that tall is left as it is.
        index.rows = static_cast<short>(std::min(xle_num_groups(list_) + 2, int{kTallestIndex}));
        xle_chg_windows(list_, &index, nullptr);
    }
    if (functionsStale_)
        BuildFunctionGroups();
}

void EntryWindow::Relayout(short rows, short columns)
{
    // A resize that comes before the list exists is ignored, as is a size too small to hold the
    // parts.
    if (list_ == 0 || rows <= 8 || columns <= 40)
        return;
    xle_window_def group{};
    xle_get_window_defs(list_, nullptr, &group);
    group.rows = static_cast<short>(rows - 1);
    xle_chg_windows(list_, nullptr, &group);
    xw_wind_def definition;
    xw_get_window_def(information_, &definition);
    // Widths follow from the panel's: 80 columns give an information box of 51, text in it up to
    // 48, an editor window of 48 and editor lines of 46. The frame is cleared with the old width
    // before the new one is drawn.
    if (definition.columns != columns - 29) {
        xw_clr_box(information_, 2, 2, 2 * kInformationRows, static_cast<short>(2 * definition.columns - 1));
        definition.columns = static_cast<short>(columns - 29);
        xw_chg_window(information_, &definition);
        xw_draw_group_box(information_, 2, 2, 2 * kInformationRows,
                          static_cast<short>(2 * definition.columns - 1), "");
    }
    informationWidth_ = static_cast<short>(columns - 32);
    xw_get_window_def(editorWindow_, &definition);
    definition.rows = static_cast<short>(rows - 7);
    definition.columns = static_cast<short>(columns - 32);
    xw_chg_window(editorWindow_, &definition);
    editor_.Resize(static_cast<short>(rows - 7), static_cast<short>(columns - 34));
    // A resize can arrive while the setup is hidden; its windows are then hidden once more after
    // the changes.
    if (hidden_)
        Hide();
}

} // namespace kn::composition

using namespace kn;
using namespace kn::composition;

// The object lives on after this returns, and the window number is the caller's only hold on it
// until xf_term_formula_setup deletes it. No function for adding records is passed, so the list
// does not offer that.
short xf_init_formula_setup(short task, xf_setup_def* setup)
{
    return (new EntryWindow(task, *setup, nullptr, 0))->Window();
}

void xf_activate_formula_setup(short window, short formula)
{
    EntryWindow::Of(window).Activate(formula);
}

void xf_hide_formula_setup(short window)
{
    EntryWindow::Of(window).Hide();
}

// The destructor closes the list and all the windows, so the number must not be used afterwards.
void xf_term_formula_setup(short window)
{
    delete &EntryWindow::Of(window);
}

void xf_chg_formula_setup_owner(short window, short owner)
{
    EntryWindow::Of(window).SetOwner(owner);
}
