/*
 * Runs a window that lists formulas by group, shows the text of the selected one and lets the user
 * work on it in a separate entry window. xf_formula_setup creates the window object, messages
 * reach it through OnMessage and Message, and Close deletes it. New and Change hide this window
 * and activate the entry window, whose notices come back to Compiled and then Finished, which
 * stores the result and shows the list again. The data files in entries_ are shared by both lists
 * and by loading, while ownFiles_ names those that Close must close. The owner is consulted
 * through Ask at each of these steps.
 */
#include "composition/formula_setup/detail/setup_window.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "composition/formula_setup.h"
#include "datafile/xio.h"
#include "folders/catalogue.h"
#include "folders/internal/file_types.h"
#include "formula/formula.h"
#include "formula/internal/compiled_formula.h"
#include "formula/internal/messages.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <algorithm>

using namespace kn::formula;

namespace kn::composition {
namespace {

constexpr unsigned short kFormulasTask = 7100;
// It is also the item number by which GroupIsEmpty recognises that entry.
constexpr short kPlaceholder = 8192; // the colour of the "No formulas found" entry
constexpr char kNoFormulas[] = "No formulas found";
constexpr char kNoFormulasText[] =
    "No formulas were found.  Use the command buttons to create a formula for this group.";
constexpr int kMaxApplicationCodes = 50;

// DrawButtons clears Exit but draws no button for it; Message treats it like Close.
struct SetupButton {
    enum : short { Close = 1, Help = 2, Exit = 4, New = 11, Change = 12, Copy = 13, Delete = 14 };
};

std::string RunningAbbreviation()
{
    // Two letters at most, in capitals, and an empty string when no application runs, which Build
    // then leaves out of its codes.
    const knApplication* application = KNGetApplication();
    return application ? ToUpper(std::string(application->Abbr().c_str()).substr(0, 2)) : std::string();
}

} // namespace

SetupWindow::SetupWindow(short task, const xf_setup_def& setup) : task_(task), setup_(setup)
{
    // A negative count is taken as none. The entries are copied because this vector grows later,
    // in Build and AddRecords.
    entries_.assign(setup.entries, setup.entries + std::max<short>(setup.entry_count, 0));
    const knApplication* application = KNGetApplication();
    // In design mode the formulas of application groups can be changed too; otherwise
    // EnableButtons leaves only Copy for them.
    designMode_ = application && std::string_view(application->Name().c_str()).starts_with("KN R8");
    if (entries_.empty())
        CollectApplicationFiles();
    // Must exist before the panel is shown: the Opened message can run Build at once, and that
    // reaches print_ through ShowSelected and EnableButtons.
    print_ = std::make_unique<PrintFormulas>(*this);
    screenFile_ = xw_open_screen_file("KN");
    window_ = xw_display_panel(screenFile_, "FORM", "FS", task_, OnMessage, this);
    // Build has already run if Opened arrived while the panel was being displayed.
    if (!initialised_)
        Build();
}

SetupWindow::~SetupWindow() = default;

// Fills entries_ with the files of one application when the caller named none. The code is the
// caller's, or else the running application's.
void SetupWindow::CollectApplicationFiles()
{
    std::string code =
        TextOf(setup_.application).empty() ? RunningAbbreviation() : std::string(TextOf(setup_.application));
    code = ToUpper(code.substr(0, 3));
    for (const x_kn_nam_info& type : FileTypes()) {
        const std::string id(TextOf(type.id));
        // Only the first two letters count: code "arx" becomes "ARX" and matches ids that begin
        // with "AR" in either case. A code of one letter or none matches nothing.
        if (type.no_dct || code.size() < 2 || ToUpper(id.substr(0, 2)) != code.substr(0, 2))
            continue;
        const short file = OpenDictionary(id);
        if (file <= 0)
            continue;
        xf_group_def entry{.file = file, .kind = GroupKind::Record};
        CopyText(entry.file_code, id);
        CopyText(entry.application, ToUpper(id.substr(0, 2)));
        // Recorded as opened here, so that Close closes it; files passed in by the caller are not
        // recorded and stay open. Inserting in front makes Close go through them in reverse order
        // of opening.
        ownFiles_.insert(ownFiles_.begin(), entry);
        entries_.push_back(entry);
    }
}

short SetupWindow::OpenDictionary(const std::string& fileId)
{
    xio_open_dict_def open{.read_only = 1};
    CopyText(open.path, fileId);
    // Failure comes back as 0, so callers need only test for a positive number.
    return xio_open_dictionary(&open) == 0 ? open.file : short{0};
}

// Passes a notice on to the owner and returns its answer. The owner's window comes first, then the
// window function; with neither the answer is 1, which lets New and Change go ahead.
short SetupWindow::Ask(short message, short group, short a3, short a4, short a5)
{
    if (ownerWindow_ != 0)
        return xw_send_message(ownerWindow_, message, list_, group, a3, a4, a5);
    return windowFunction_ ? windowFunction_(0, message, list_, group, a3, a4, a5) : short{1};
}

// Building the window

void SetupWindow::Build()
{
    // Set first, so that an Opened message that arrives while the windows below are made does not
    // build everything a second time.
    initialised_ = true;
    xw_wind_def frame;
    xw_get_window_def(window_, &frame);
    DrawButtons(80);
    xw_wind_def text{.rows = 5,
                     .columns = static_cast<short>(frame.columns - 6),
                     .relative_window = window_,
                     .vertical_placement = Placement::End,
                     .horizontal_placement = Placement::Start,
                     .half_row_offset = -1,
                     .half_column_offset = 4,
                     .related = 1,
                     .parent = window_,
                     .border = 1,
                     .vertical_scroll = 1,
                     .vertical_position = -1,
                     .owner = task_,
                     .message_fun = OnTextMessage,
                     .user_data = this};
    textView_ = xw_open_window(&text);
    // Two less than the view's own columns, as in Resize: a frame of 80 columns gives a view of 74
    // and a text width of 72.
    textWidth_ = static_cast<short>(frame.columns - 8);
    textRows_ = 5;

    const xle_window_def group{.rows = 11,
                               .columns = 28,
                               .relative_window = window_,
                               .parent = window_,
                               .vertical_placement = Placement::Start,
                               .horizontal_placement = Placement::Start,
                               .half_row_offset = 1,
                               .half_column_offset = 4,
                               .related = 1,
                               .input = 1};
    xle_window_def index = group;
    index.rows = 6;
    const xle_init_def list{
        .owner = task_, .owner_window = window_, .index_layout = index, .group_layout = group};
    list_ = xle_init_list(&list);

    // The application learns of the setup through its window function, and of the entry window through us.
    ownerWindow_ = setup_.owner_window;
    if (ownerWindow_ == 0) {
        // The cast gives null for a task of another class, and Ask then falls back to its answer
        // of 1.
        if (auto* formulas = dynamic_cast<knFormulasTask*>(TaskOf(kFormulasTask)))
            windowFunction_ = formulas->WinFunc();
    }
    // The entry window gets a copy of the setup with this window as its owner, so its notices
    // arrive in Message first. Its groups are left out here, because EntryGroups inserts them on
    // first use.
    xf_setup_def forEntry = setup_;
    forEntry.owner_window = window_;
    forEntry.entry_count = 0;
    forEntry.entries = nullptr;
    entry_ = std::make_unique<EntryWindow>(task_, forEntry, AddRecords, reinterpret_cast<intptr_t>(this));
    entries_.push_back({.kind = PickerGroupKind::Formulas});
    entries_.push_back({.kind = PickerGroupKind::SystemFields});
    // The count is fixed now. Records that AddRecords appends later lie beyond it, and AddRecords
    // puts them into the entry list itself, so they are not inserted twice.
    entriesForEntryList_ = static_cast<short>(entries_.size());

    // The empty code stands for the public group and comes first, followed by the running
    // application and then the entries' applications in their order, each once.
    std::vector<std::string> codes{""};
    const std::string running = RunningAbbreviation();
    if (!running.empty())
        codes.push_back(running);
    for (const xf_group_def& entry : entries_) {
        std::string code = ToUpper(std::string(TextOf(entry.application)).substr(0, 2));
        // An entry without an application takes the code from its file's definition; one without a
        // file as well adds no group.
        if (code.empty() && entry.file > 0) {
            xio_file_def file{};
            xio_get_def(entry.file, &file);
            code = ToUpper(std::string(TextOf(file.application)).substr(0, 2));
        }
        if (!code.empty() && std::ranges::find(codes, code) == codes.end() &&
            static_cast<int>(codes.size()) <= kMaxApplicationCodes)
            codes.push_back(code);
    }
    for (const std::string& code : codes)
        InsertFormulaGroup(code);
    // Sent when the formula groups are in place and before one is activated, so groups the owner
    // adds in answer are there for the first selection.
    Ask(EntryNotice::ListBuilt, 1, 0, 0);

    xf_hide_formula_setup(entry_->Window());
    xw_set_active_window(window_);
    // Until now, an Activate question from the list did not draw any text; see MayChange in
    // Message.
    textViewOn_ = true;
    xle_set_active_list(list_, 1, 1, 0);
    ShowSelected(true);
    // A Resized message that came before the build only left this flag, so the present size is
    // applied now.
    if (resizePending_) {
        xw_get_window_def(window_, &frame);
        Resize(frame.rows, frame.columns);
    }
}

void SetupWindow::DrawButtons(short column)
{
    // Resize calls this again with another column, so the buttons at the old place are removed
    // first.
    for (const short id : {SetupButton::Close, SetupButton::Exit, SetupButton::New, SetupButton::Change,
                           SetupButton::Copy, SetupButton::Delete, SetupButton::Help})
        xw_clr_button(window_, id);
    const struct {
        short id, row;
        const char* caption;
    } buttons[] = {{SetupButton::Close, 4, "~Close"},       {SetupButton::New, 7, "~New..."},
                   {SetupButton::Change, 10, "C~hange..."}, {SetupButton::Copy, 13, "C~opy..."},
                   {SetupButton::Delete, 16, "~Delete"},    {SetupButton::Help, 19, "~Help"}};
    for (const auto& button : buttons)
        xw_draw_button(window_, button.id, button.row, column, 3, 20, button.caption, 0);
}

// Adds one group with the formulas of an application, or the public ones when the code is empty.
// The public group stays even without formulas; an application's group appears only if it has at
// least one.
void SetupWindow::InsertFormulaGroup(const std::string& code)
{
    xf_find_def wanted{.list_all = 1};
    CopyText(wanted.application, code);
    const short listing = xf_init_formula_find(&wanted);
    // An application without formulas has no file yet; one that cannot be read is not shown as empty.
    const DWORD error = GetLastError();
    const bool missing = xf_last_status() == FormulaStatus::FileError &&
                         (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
    if (listing <= 0 && xf_last_status() != FormulaStatus::Ok && !missing)
        xf_error(0);
    if (!code.empty() && listing <= 0)
        return;
    // The kind of group is kept in value, where GroupKindOf reads it back.
    xle_group_def group{.kind = PickerGroupKind::Formulas,
                        .sub_number = FormulaGroupScope::Empty,
                        .value = code.empty() ? SetupGroupKind::Public : SetupGroupKind::Application};
    CopyText(group.name, code.empty() ? std::string("Public Formulas") : code + " Formulas");
    CopyText(group.application, code);
    // The insert supplies group.number, which the items and the removal below rely on.
    xle_ins_group(list_, &group, 0);
    short number = 0;
    xf_formula_def found{};
    while (listing > 0 && xf_find_formula(listing, &found)) {
        const xle_item_def item{.kind = PickerItemKind::Formula,
                                .number = ++number,
                                .code = {code.empty() ? '\0' : code[0], code.size() > 1 ? code[1] : '\0'},
                                .text = found.name};
        xle_ins_custom_item(list_, group.number, 0, &item);
    }
    if (listing > 0)
        xf_term_formula_find(listing);
    // The listing opened but held no formula, so the group is taken out again.
    if (!code.empty() && number == 0)
        xle_del_group(list_, group.number);
}

// Groups

short SetupWindow::CurrentGroup() const
{
    // Zero means that no group is active, which callers test before they go on.
    short group = 0, item = 0;
    xle_get_active_list(list_, &group, &item);
    return group;
}

short SetupWindow::GroupKindOf(short group) const
{
    xle_group_def definition{};
    xle_get_group_def(list_, group, &definition);
    // A group whose value is neither of the two set by InsertFormulaGroup counts as a design
    // group, whoever inserted it.
    return definition.value == SetupGroupKind::Public || definition.value == SetupGroupKind::Application
               ? static_cast<short>(definition.value)
               : short{SetupGroupKind::Design};
}

std::string SetupWindow::GroupCode(short group) const
{
    xle_group_def definition{};
    xle_get_group_def(list_, group, &definition);
    return std::string(TextOf(definition.application));
}

std::string SetupWindow::GroupName(short group) const
{
    xle_group_def definition{};
    xle_get_group_def(list_, group, &definition);
    return std::string(TextOf(definition.name));
}

// A group that holds nothing but the placeholder still counts as empty, so the entry put in by
// ShowSelected does not enable any command.
bool SetupWindow::GroupIsEmpty(short group) const
{
    const short items = xle_num_items(list_, group);
    if (items == 0)
        return true;
    if (items > 1)
        return false;
    xle_item_def item{};
    xle_get_item_def(list_, group, 1, &item);
    return item.kind == PickerItemKind::Item && item.number == kPlaceholder;
}

SetupWindow::ChosenItem SetupWindow::Chosen(short group) const
{
    short current = 0, item = 0;
    xle_get_active_list(list_, &current, &item);
    // Position 0 means that no item is active; the first one is taken then.
    item = std::max<short>(item, 1);
    xle_item_def chosen{};
    xle_get_item_def(list_, group, item, &chosen);
    return {item, ItemText(list_, group, item), chosen.number};
}

// Loading a formula with the data files it needs

xf_put_file_def& SetupWindow::OfferedFiles(short formula)
{
    // Add Records grows the entries: the block is made afresh each time, never kept.
    fileInfo_ = {
        .formula = formula, .file_count = static_cast<short>(entries_.size()), .files = entries_.data()};
    return fileInfo_;
}

// Loads a formula by name and, if its files are not all bound, opens those that are missing and
// binds them. The handle returned may still have a status other than Ok, and must go back through
// FreeWithFiles. Returns 0 if nothing was loaded.
short SetupWindow::LoadWithFiles(const char* name)
{
    const short formula = xf_load_formula(name, &OfferedFiles(0));
    if (formula == 0)
        return 0;
    if (xf_status(formula) == FormulaStatus::Ok)
        return formula;
    xf_formula_def definition{};
    xf_get_formula_def(formula, &definition);
    std::vector<xf_group_def> references;
    std::vector<short>& opened = filesOfLoad_[formula];
    for (short number = 1; number <= definition.references; ++number) {
        xf_group_def reference{};
        xf_get_group_def(formula, number, &reference);
        if ((reference.kind == GroupKind::Header || reference.kind == GroupKind::Record) &&
            reference.file <= 0) {
            // A file named by several references is opened once: if references 1 and 3 name the
            // same file, 3 takes the number from 1, and the file is also closed once.
            for (const xf_group_def& earlier : references)
                if (earlier.file > 0 && EqualNoCase(TextOf(earlier.file_code), TextOf(reference.file_code)))
                    reference.file = earlier.file;
            if (reference.file <= 0) {
                reference.file = OpenDictionary(std::string(TextOf(reference.file_code)));
                if (reference.file > 0)
                    opened.push_back(reference.file);
            }
        }
        // References that still lack a file are added too, so that the place in the block matches
        // the reference's number in the formula.
        references.push_back(reference);
    }
    xf_put_file_def request{
        .formula = formula, .file_count = static_cast<short>(references.size()), .files = references.data()};
    xf_put_file_info(&request);
    return formula;
}

void SetupWindow::FreeWithFiles(short formula)
{
    if (formula == 0)
        return;
    // Only what was opened for this formula: the application's own files stay open.
    if (const auto found = filesOfLoad_.find(formula); found != filesOfLoad_.end()) {
        // The list exists only if LoadWithFiles had to bind files; a formula that loaded with
        // status Ok goes straight to the free below.
        for (const short file : found->second)
            xio_cls_file(file);
        filesOfLoad_.erase(found);
    }
    xf_free_formula(formula);
}

// The text view

void SetupWindow::ShowSelected(bool showList)
{
    const short group = CurrentGroup();
    if (group <= 0)
        return;
    groupEmpty_ = GroupIsEmpty(group);
    // The placeholder goes in once: afterwards the group has one item but still counts as empty.
    if (groupEmpty_ && xle_num_items(list_, group) == 0) {
        const xle_item_def placeholder{
            .kind = PickerItemKind::Item, .number = kPlaceholder, .text = kNoFormulas};
        xle_ins_custom_item(list_, group, 0, &placeholder);
    }
    // Needs groupEmpty_ as just set, since the buttons and print commands follow it.
    EnableButtons();
    std::string text;
    if (groupEmpty_) {
        text = kNoFormulasText;
        shownName_.clear();
    } else {
        short current = 0, item = 0;
        xle_get_active_list(list_, &current, &item);
        xle_item_def shown{};
        xle_get_item_def(list_, group, std::max<short>(item, 1), &shown);
        const std::string name = ItemText(list_, group, std::max<short>(item, 1));
        // If a load failed, textLines_ is 0, so the same item is tried again next time.
        if (name == shownName_ && textLines_ > 0)
            return;
        shownName_ = name;
        const bool design = GroupKindOf(group) == SetupGroupKind::Design;
        const short formula = design ? shown.number : LoadWithFiles(name.c_str());
        if (formula != 0) {
            const char* words = xf_get_formula_text(formula, 1);
            // Copied before the formula is freed, because the text is used until the end of this
            // method.
            text = words ? words : "";
            if (!design)
                FreeWithFiles(formula);
        }
    }
    xw_clr_window(textView_);
    // Lines as wide as the view shows them, cut after a blank, "(", ")" or ",".
    short row = 1;
    size_t at = 0;
    while (at < text.size() && row < 200) {
        // Blanks at a break are dropped, so no line starts with one.
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            break;
        // A first guess of one character per column. Widths are measured in half columns, so
        // narrow letters leave room that the next loop fills and wide ones are cut back after it.
        std::string line = text.substr(at, static_cast<size_t>(textWidth_));
        size_t next = at + line.size();
        while (next < text.size() && line.size() < 250 &&
               xw_string_length(0, line.c_str()) < 2 * textWidth_) {
            // Adds one piece at a time. With "AB, C" ahead, the first piece is "AB,", with its
            // comma, the next is the blank alone, and then comes "C".
            size_t end = next;
            while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != ')')
                ++end;
            if (end < text.size() && (text[end] == ',' || text[end] == ')'))
                ++end;
            if (end == next)
                ++end;
            line += text.substr(next, end - next);
            next = end;
        }
        while (line.size() > 1 && xw_string_length(0, line.c_str()) > 2 * textWidth_) {
            // One character is always removed before a break is looked for, so each pass shortens
            // the line. The loop stops at one character, so the outer loop moves on even in a very
            // narrow view.
            line.pop_back();
            --next;
            const size_t cut = line.find_last_of(" (),");
            if (cut != std::string::npos && cut > 0 && next < text.size()) {
                // The characters cut off go back to the text: "A + (BCD" has its break at 4, so
                // next steps back by 3 and the line becomes "A + (".
                next -= line.size() - cut - 1;
                line.resize(cut + 1);
            }
        }
        xw_wr_string(textView_, row, 2, TextKind::Left, kPlaceholder, 0, line.c_str());
        at = next;
        ++row;
    }
    textLines_ = static_cast<short>(row - 1);
    SetTextScroll(1);
    if (groupEmpty_ && showList)
        xle_show_list(list_, group, 0);
}

void SetupWindow::SetTextScroll(short top)
{
    // The first visible line counts from 1. With 20 lines in 5 rows and top 4, the position is 3 *
    // 100 / 15 = 20 and the size 5 * 100 / 20 = 25. Text that fits gives -1 and 100, which also
    // avoids dividing by zero.
    textTop_ = top;
    xw_set_origin(textView_, top, 1);
    const bool scrolls = textLines_ > textRows_;
    const short position =
        scrolls ? static_cast<short>((top - 1) * 100 / (textLines_ - textRows_)) : short{-1};
    const short size = scrolls ? static_cast<short>(textRows_ * 100 / textLines_) : short{100};
    if (position == scrollPosition_ && size == scrollSize_)
        return;
    scrollPosition_ = position;
    scrollSize_ = size;
    xw_wind_def definition;
    xw_get_window_def(textView_, &definition);
    definition.vertical_position = position;
    definition.vertical_extra = size;
    // Without Keep, changing the scroll bar would also place the window anew.
    definition.vertical_placement = definition.horizontal_placement = Placement::Keep;
    xw_chg_window(textView_, &definition);
}

void SetupWindow::EnableButtons()
{
    // The Delete key does not pass through the button, so Message asks this flag instead.
    deleteEnabled_ = false;
    const short group = CurrentGroup();
    const bool application = GroupKindOf(group) == SetupGroupKind::Application;
    const auto set = [&](short id, bool on) {
        on ? xw_enable_button(window_, id) : xw_disable_button(window_, id);
    };
    // Formulas of an application can only be copied outside design mode; public and design groups
    // allow every command, though an empty group allows only New.
    if (!application || designMode_) {
        set(SetupButton::New, true);
        set(SetupButton::Copy, !groupEmpty_);
        set(SetupButton::Change, !groupEmpty_);
        set(SetupButton::Delete, !groupEmpty_);
        deleteEnabled_ = !groupEmpty_;
    } else {
        set(SetupButton::Copy, !groupEmpty_);
        set(SetupButton::New, false);
        set(SetupButton::Change, false);
        set(SetupButton::Delete, false);
    }
    groupEmpty_ ? print_->RestoreActions() : print_->SetActions();
}

// Commands

void SetupWindow::EntryGroups()
{
    // Inserted once, on the first New or Change, and kept for the life of the entry window.
    if (entryGroupsAdded_)
        return;
    entry_->InsertGroups(entries_.data(), entriesForEntryList_);
    entryGroupsAdded_ = true;
}

void SetupWindow::New()
{
    EntryGroups();
    const short group = CurrentGroup();
    // Handle 0 tells the owner that a new formula is meant; its refusal leaves this window as it
    // was.
    if (!Ask(EntryNotice::MayChange, group, 0, 0))
        return;
    // Compiled asks for a name only while this one is empty.
    entry_->ClearName();
    newFormula_ = true;
    currentGroup_ = group;
    designGroup_ = GroupKindOf(group) == SetupGroupKind::Design;
    const std::string name = GroupName(group);
    // The first word of the group's name: "AR Formulas" gives "AR". A name without a blank is used
    // whole.
    entry_->SetTitlePrefix(name.substr(0, name.find(' ')));
    print_->RestoreActions();
    xw_hide_window(window_);
    // Set before the entry window is activated, because the Activated branch of Message hides that
    // window while this flag is off.
    entryActive_ = true;
    xf_activate_formula_setup(entry_->Window(), 0);
}

void SetupWindow::Change()
{
    EntryGroups();
    const short group = CurrentGroup();
    if (GroupIsEmpty(group))
        return;
    const ChosenItem chosen = Chosen(group);
    designGroup_ = GroupKindOf(group) == SetupGroupKind::Design;
    // A design formula is used through the handle in its item and never freed here; another is
    // loaded, so each way out below has to free it.
    const short formula = designGroup_ ? chosen.handle : LoadWithFiles(chosen.name.c_str());
    // Without a handle there is no formula to ask, so the status of the last call is used.
    const short status = formula ? xf_status(formula) : xf_last_status();
    if (formula == 0 || status == FormulaStatus::PartMissing ||
        status == FormulaStatus::InvalidAccumulation || status == FormulaStatus::FilesNotBound) {
        xf_error(formula);
        // The load failed: there is nothing to change, and no handle to go on with.
        if (formula == 0 || status == FormulaStatus::FilesNotBound) {
            if (formula && !designGroup_)
                FreeWithFiles(formula);
            designGroup_ = false;
            return;
        }
    }
    if (!Ask(EntryNotice::MayChange, group, formula, 0)) {
        if (!designGroup_)
            FreeWithFiles(formula);
        designGroup_ = false;
        return;
    }
    formula_ = formula;
    currentGroup_ = group;
    newFormula_ = false;
    const std::string name = GroupName(group);
    entry_->SetTitlePrefix(name.substr(0, name.find(' ')));
    print_->RestoreActions();
    xw_hide_window(window_);
    entryActive_ = true;
    xf_activate_formula_setup(entry_->Window(), formula);
}

short SetupWindow::Compiled(short fresh, short previous)
{
    // A new formula is named once; after a failed store it keeps that name.
    if (newFormula_ && entry_->State().name[0] == '\0') {
        std::string name;
        if (!AskName(name))
            return 0;
        // The name goes both into the compiled formula, which Finished stores, and into the entry
        // window's state, which the test above reads at the next attempt.
        FormulaOf(fresh).name = name;
        CopyText(entry_->State().name, name);
    }
    return Ask(EntryNotice::Compiled, currentGroup_, fresh, previous);
}

// Ends an edit, whether accepted or given up. It stores the formula, tells the owner, resets the
// state of the edit and returns to the list; 0 means that the entry window stays open.
short SetupWindow::Finished(short handle, short ok)
{
    if (ok && handle != 0) {
        shownName_.clear();
        // Not when the user keeps another user's version in the file: the other lists go on with that one.
        bool written = false;
        // Design formulas are not written to the formula file; they live on under their handle.
        if (!designGroup_) {
            const StoreResult stored = StoreFormula(FormulaOf(handle));
            // A failed store keeps the entry window, and the text in it, for another try.
            if (stored == StoreResult::Failed) {
                x_io_error("Formula file");
                // Leaves before the owner is told and before anything is reset, so newFormula_ and
                // currentGroup_ still hold for the next attempt.
                return 0;
            }
            written = stored == StoreResult::Written;
        }
        xf_formula_def definition{};
        xf_get_formula_def(handle, &definition);
        // A new design item must carry its handle, since it is later opened by that; other items
        // are loaded by name and get 0.
        if (newFormula_)
            InsertItem(definition.name, currentGroup_, designGroup_ ? handle : short{0});
        else if (designGroup_ && xf_status(handle) == FormulaStatus::FilesNotBound)
            xf_put_file_info(&OfferedFiles(handle));
        if (written)
            xle_formula_changed(EntryNotice::Compiled, handle, nullptr);
        FormulaOf(handle).design = designGroup_;
    }
    // Also sent when the edit was given up, with ok as 0. It must come before the free below, as
    // the owner receives the handle.
    Ask(EntryNotice::Finished, currentGroup_, handle, 0, ok);
    if (handle != 0 && !designGroup_)
        FreeWithFiles(handle);
    entry_->State().formula = 0;
    entry_->State().text[0] = '\0';
    entry_->State().items.clear();
    designGroup_ = false;
    currentGroup_ = 0;
    formula_ = 0;
    newFormula_ = false;
    // Records added during the edit may belong to applications that had no group here yet.
    if (filesAdded_) {
        for (short number = 1; number <= xle_num_groups(entry_->PickList()); ++number) {
            xle_group_def group{};
            xle_get_group_def(entry_->PickList(), number, &group);
            std::string code = ToUpper(std::string(TextOf(group.application)));
            if (code.empty() || code == kLibraryCode)
                continue;
            bool present = false;
            // Only application groups count as present, so a design group with the same code does
            // not keep the formula group out.
            for (short mine = 1; mine <= xle_num_groups(list_) && !present; ++mine)
                present =
                    GroupKindOf(mine) == SetupGroupKind::Application && ToUpper(GroupCode(mine)) == code;
            if (!present)
                InsertFormulaGroup(code);
        }
        filesAdded_ = false;
    }
    entryActive_ = false;
    xf_hide_formula_setup(entry_->Window());
    xw_show_window(window_);
    xw_set_active_window(window_);
    shownName_.clear();
    ShowSelected(true);
    return 1;
}

// Called by the entry window to add a record; user is the pointer that Build passed. It returns 0,
// with nothing changed, if the file cannot be opened.
short SetupWindow::AddRecords(short, const char* fileId, short kind, short number, intptr_t user)
{
    auto& self = *reinterpret_cast<SetupWindow*>(user);
    short file = 0;
    // A file that is already open is used again, whatever the case of its id, and so is not
    // recorded in ownFiles_ twice.
    for (const xf_group_def& entry : self.entries_)
        if (entry.file > 0 && EqualNoCase(TextOf(entry.file_code), fileId))
            file = entry.file;
    if (file == 0) {
        file = self.OpenDictionary(fileId);
        if (file <= 0)
            return 0;
        xf_group_def own{.file = file, .kind = GroupKind::Record};
        CopyText(own.file_code, fileId);
        CopyText(own.application, ToUpper(std::string(fileId).substr(0, 2)));
        self.ownFiles_.insert(self.ownFiles_.begin(), own);
    }
    xle_group_def group{.kind = kind, .sub_number = number, .file = file};
    xle_ins_group(self.entry_->PickList(), &group, 1);
    xf_group_def entry{.file = file, .kind = kind, .number = number};
    CopyText(entry.file_code, fileId);
    // This can move the array, so pointers into entries_ taken earlier no longer hold.
    self.entries_.push_back(entry);
    self.filesAdded_ = true;
    self.entry_->MarkFunctionsStale();
    return 1;
}

void SetupWindow::Resize(short rows, short columns)
{
    // Stays set if the window is not built yet, and Build then repeats the call.
    resizePending_ = true;
    if (!initialised_)
        return;
    xw_wind_def text;
    xw_get_window_def(textView_, &text);
    // The lower limits keep the view usable in a tiny frame: 24 rows leave 10 for the text, and 15
    // rows give 2, not 1.
    text.rows = static_cast<short>(std::max(rows - 14, 2));
    text.columns = static_cast<short>(std::max(columns - 6, 10));
    xw_chg_window(textView_, &text);
    textRows_ = text.rows;
    textWidth_ = static_cast<short>(text.columns - 2);
    // The list keeps its width, and it and the buttons stand in the middle, in half columns.
    xle_window_def index{}, group{};
    xle_get_window_defs(list_, &index, &group);
    // With 80 columns and a list 28 wide this is (160 - 56 - 28) / 2 = 38, and the buttons then go
    // to 38 + 56 + 18 = 112. It never falls below 4.
    const auto column = static_cast<short>(std::max((2 * columns - 2 * group.columns - 28) / 2, 4));
    index.half_column_offset = group.half_column_offset = column;
    xle_chg_windows(list_, &index, &group);
    DrawButtons(static_cast<short>(column + 2 * group.columns + 18));
    // The lines were cut for the old width. While the entry window is active the redraw waits, and
    // Finished does it.
    shownName_.clear();
    if (!entryActive_)
        ShowSelected(true);
    resizePending_ = false;
}

void SetupWindow::Close()
{
    if (closing_)
        return;
    // Set before anything is taken down, because closing the windows sends messages back here.
    closing_ = true;
    for (const xf_group_def& own : ownFiles_)
        xio_cls_file(own.file);
    ownFiles_.clear();
    entries_.clear();
    entry_.reset();
    if (list_)
        xle_term_list(list_);
    // Its destructor gives the Print commands back and makes a run's later end call return without
    // touching this window.
    print_.reset();
    if (textView_)
        xw_cls_window(textView_);
    // From here OnMessage finds no object and ignores what the window still sends.
    xw_put_data(window_, nullptr);
    xw_cls_window(window_);
    xw_cls_screen_file(screenFile_);
    // Copied because no member may be read after the delete. For the same reason callers must
    // return at once, as Message does.
    const short task = task_;
    delete this;
    if (knTask* owner = TaskOf(task))
        owner->End();
}

// Messages

short SetupWindow::OnMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    auto* self = static_cast<SetupWindow*>(xw_get_data(window));
    if (!self)
        return 1;
    // The first messages can arrive before xw_display_panel has returned the number, and Build
    // needs it.
    if (self->window_ == 0)
        self->window_ = window;
    return self->Message(message, a1, a2, a3, a4, a5);
}

short SetupWindow::Message(short message, short a1, short a2, short a3, short a4, short a5)
{
    // Closing the list and the entry window activates this one again, and it has nothing left to show.
    if (closing_)
        return 1;
    switch (message) {
    case WindowMessage::Opened:
        if (!initialised_)
            Build();
        return 1;
    case InputEvent::Close: Close(); return 0;
    case InputEvent::Button:
        switch (a3) {
        case SetupButton::Close:
        case SetupButton::Exit: Close(); return 0;
        case SetupButton::Help: xw_wr_help(window_); return 0;
        case SetupButton::New: New(); return 0;
        case SetupButton::Change: Change(); return 0;
        case SetupButton::Copy: Copy(); return 0;
        case SetupButton::Delete: Delete(); return 0;
        }
        return 0;
    case InputEvent::Key:
        if (a3 == KeyCode::Delete && deleteEnabled_)
            Delete();
        return 1;
    case WindowMessage::Activated:
        groupEmpty_ ? print_->RestoreActions() : print_->SetActions();
        // The entry window does not exist before Build, and it may show only while an edit is on.
        if (entry_ && !entryActive_ && !entry_->Hidden())
            xf_hide_formula_setup(entry_->Window());
        return 1;
    case WindowMessage::Deactivated: print_->RestoreActions(); return 1;
    case WindowMessage::Resized: Resize(a3, a4); return 1;
    // The first argument is not passed on, because Ask puts this window's own list in its place.
    case EntryNotice::ListBuilt: return Ask(EntryNotice::ListBuilt, a2, a3, a4, a5);
    case EntryNotice::Compiled: return Compiled(a3, a4);
    case EntryNotice::Finished: return Finished(a3, a5);
    case EntryNotice::Reactivated:
        // While the entry window is in use, this window must stay hidden and leave the Print
        // commands alone.
        if (entryActive_) {
            print_->RestoreActions();
            xw_hide_window(window_);
        }
        return 1;
    case PickerMessage::Reentered: return 1;
    case PickerMessage::MayChange:
        // Activation draws the text only while textViewOn_ is set; the answer 0 refuses to
        // activate an empty group.
        if (a2 == PickerChange::Activate) {
            if (textViewOn_)
                ShowSelected(true);
            return groupEmpty_ ? 0 : 1;
        }
        if (a2 == PickerChange::Find && groupEmpty_) {
            xw_beep();
            return 0;
        }
        return 1;
    case PickerMessage::ReadEnded:
        if (a3 == KeyCode::Enter && !groupEmpty_) {
            // Enter follows the same rule as the Change button, which is disabled for these
            // groups.
            if (GroupKindOf(CurrentGroup()) == SetupGroupKind::Application && !designMode_)
                xw_beep();
            else
                Change();
        }
        return 1;
    case PickerMessage::Selected: ShowSelected(false); return 1;
    case PickerMessage::Left: print_->RestoreActions(); return 1;
    }
    (void)a1;
    return 1;
}

short SetupWindow::OnTextMessage(short window, short message, short, short, short a3, short, short)
{
    auto* self = static_cast<SetupWindow*>(xw_get_data(window));
    if (!self)
        return 1;
    switch (message) {
    case InputEvent::DoubleClick:
        // The text view has no buttons to disable, so the rule for application groups is tested
        // again here.
        if (!self->groupEmpty_ &&
            (self->GroupKindOf(self->CurrentGroup()) != SetupGroupKind::Application || self->designMode_))
            self->Change();
        return 0;
    case InputEvent::VerticalScroll: {
        // Switched off while the view scrolls, so that an Activate question does not draw the text
        // again.
        self->textViewOn_ = false;
        short top = self->textTop_;
        const short rows = self->textRows_, lines = self->textLines_;
        if (a3 == KeyCode::Up && top > 1)
            --top;
        else if (a3 == KeyCode::Down && top <= lines - rows)
            ++top;
        else if (a3 == KeyCode::PageUp)
            top = static_cast<short>(std::max(top - rows, 1));
        else if (a3 == KeyCode::PageDown)
            top = static_cast<short>(std::max(std::min(top + rows, lines + 1 - rows), 1));
        self->SetTextScroll(top);
        self->textViewOn_ = true;
        return 0;
    }
    case InputEvent::VerticalThumb: {
        self->textViewOn_ = false;
        // Turns the thumb's percentage back into a line: 20 lines, 5 rows and 40 give 15 * 40 /
        // 100 + 1 = 7. Text shorter than the view gives 1.
        const short top =
            static_cast<short>(std::max((self->textLines_ - self->textRows_) * a3 / 100 + 1, 1));
        self->SetTextScroll(top);
        self->textViewOn_ = true;
        return 0;
    }
    }
    return 1;
}

} // namespace kn::composition

using namespace kn;
using namespace kn::composition;

void xf_formula_setup(xf_setup_def* setup)
{
    // Group 7 with option 100 gives task 7100.
    const short task = static_cast<short>(setup->task_group * 1000 + setup->task_option);
    if (knTask* owner = TaskOf(task))
        owner->knTask::Start();
    // A trial opening for reading and writing, which creates the file if there is none, so that a
    // lack of access shows before the window opens.
    const HANDLE file = xf_open_formula_file("", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        // Nothing was done, which the log and the task manager must not take for a success.
        if (knTask* owner = TaskOf(task))
            owner->End(knTask::Unsuccessful);
        xf_error(0);
        return;
    }
    // Closed at once, since this handle keeps others from opening the file for writing.
    CloseHandle(file);
    // No pointer is kept: the object lives with its window and deletes itself in Close.
    new SetupWindow(task, *setup);
}
