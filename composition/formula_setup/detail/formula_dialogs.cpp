// Naming a new formula, copying one into a group, and deleting one, from the Formula Setup window.

#include "base/errors.h"
#include "base/values.h"
#include "composition/formula_setup/detail/setup_window.h"
#include "formula/formula.h"
#include "formula/internal/compiled_formula.h"
#include "formula/internal/messages.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <algorithm>

using namespace kn::formula;

namespace kn::composition {
namespace {

constexpr short kNameField = 1;
constexpr short kGroupField = 2;
constexpr short kPlaceholder = 8192;
constexpr int kMaxName = kFormulaNameSize - 1;

struct NameMessage {
    enum : short { Exists = 1, Missing = 2, TooLong = 3 };
};
struct CopyMessage {
    enum : short { Replace = 1, CloseWithChanges = 2, Missing = 3, TooLong = 4 };
};

std::string FieldText(short window, short field)
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    std::string text = value.text ? value.text : value.alpha;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool Confirmed(const xw_read_def& read)
{
    return (read.type == InputEvent::Key && read.key == KeyCode::Enter) ||
           (read.type == InputEvent::Button && read.button == ButtonId::Ok);
}

bool IsApplicationName(std::string_view name)
{
    return name.size() > 2 && IsUpper(name[0]) && IsUpper(name[1]) && name[2] == ' ';
}

} // namespace

// No leading blanks, and none after the two capitals of an application's code.
short SetupWindow::OnNameField(short window, short message, short a1, short, short, short, short)
{
    if (message != WindowMessage::FieldChanged || a1 != kNameField)
        return 1;
    const std::string typed = FieldText(window, kNameField);
    std::string text = typed;
    short cursor = 0;
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                       : text.find_first_not_of(' '));
        cursor = 1;
    }
    if (IsApplicationName(text)) {
        const size_t next = text.find_first_not_of(' ', 2);
        text.erase(2, (next == std::string::npos ? text.size() : next) - 2);
        cursor = static_cast<short>(text.size() + 1);
    }
    if (text != typed) {
        x_value_def value{};
        CopyText(value.alpha, text);
        xw_put_field(window, kNameField, &value);
        xw_wr_fields(window, kNameField, kNameField);
        if (cursor)
            xw_move_entry_cursor(window, kNameField, cursor);
    }
    return 1;
}

std::string SetupWindow::WithPrefix(std::string name, short group) const
{
    if (designMode_ && GroupKindOf(group) == SetupGroupKind::Application && !IsApplicationName(name))
        name = GroupCode(group).substr(0, 2) + ' ' + name;
    return name;
}

short SetupWindow::NameExists(const std::string& name, short group, bool load, short& replaced)
{
    replaced = 0;
    const bool wantLoad = load && setup_.owner_window != 0;
    if (GroupKindOf(group) == SetupGroupKind::Public) {
        // Read beside others who read it: a file that is held for writing says nothing about the name.
        const HANDLE file =
            xf_open_formula_file("", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE) {
            if (const DWORD error = GetLastError();
                error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return 0;
            x_io_error("Formula file");
            return -1;
        }
        const bool found = xf_formula_exists(file, name.c_str()) != 0;
        CloseHandle(file);
        if (!found)
            return 0;
        if (wantLoad)
            replaced = xf_load_formula(name.c_str(), nullptr);
        return 1;
    }
    const bool design = GroupKindOf(group) == SetupGroupKind::Design;
    for (short item = 1; item <= xle_num_items(list_, group); ++item) {
        xle_item_def entry{};
        xle_get_item_def(list_, group, item, &entry);
        if (name != ItemText(list_, group, item) ||
            (entry.kind == PickerItemKind::Item && entry.number == kPlaceholder))
            continue;
        // Only a design group's items carry handles; the others are loaded by name.
        if (wantLoad)
            replaced = design ? entry.number : xf_load_formula(name.c_str(), nullptr);
        return 1;
    }
    return 0;
}

void SetupWindow::InsertItem(const std::string& name, short group, short handle)
{
    if (GroupIsEmpty(group) && xle_num_items(list_, group) == 1)
        xle_del_item(list_, group, 1);
    const xle_item_def item{.kind = PickerItemKind::Formula,
                            .number = GroupKindOf(group) == SetupGroupKind::Design ? handle : short{0},
                            .text = name.c_str()};
    const short position = xle_ins_custom_item(list_, group, 0, &item);
    xle_set_active_list(list_, group, position, 0);
}

bool SetupWindow::AskName(std::string& name)
{
    const short panel = xw_display_panel(screenFile_, "FORM", "FNAME", task_, OnNameField, this);
    if (!entry_->TitlePrefix().empty())
        xw_chg_title(panel, ("Save " + entry_->TitlePrefix() + " Formula").c_str(), "");
    xw_refresh();
    bool named = false;
    for (;;) {
        name.clear();
        xw_read_def read{};
        xw_rd_panel(&read);
        if (!Confirmed(read))
            break;
        std::string typed = FieldText(panel, kNameField);
        if (typed.empty()) {
            Tell(panel, NameMessage::Missing, "");
            continue;
        }
        typed = WithPrefix(typed, currentGroup_);
        if (typed.size() > static_cast<size_t>(kMaxName)) {
            Tell(panel, NameMessage::TooLong, typed);
            continue;
        }
        short replaced = 0;
        const short exists = NameExists(typed, currentGroup_, false, replaced);
        if (exists != 0) {
            if (exists > 0)
                Tell(panel, NameMessage::Exists, typed);
            continue;
        }
        name = typed;
        named = true;
        break;
    }
    xw_cls_window(panel);
    return named;
}

// Copy

void SetupWindow::Copy()
{
    const short group = CurrentGroup();
    if (GroupIsEmpty(group))
        return;
    const ChosenItem chosen = Chosen(group);
    const bool designSource = GroupKindOf(group) == SetupGroupKind::Design;
    const short source = designSource ? chosen.handle : LoadWithFiles(chosen.name.c_str());
    if (source == 0) {
        xf_error(0);
        return;
    }
    currentGroup_ = group;

    std::vector<short> targets;
    short widest = 0;
    for (short number = 1; number <= xle_num_groups(list_); ++number) {
        if (GroupKindOf(number) == SetupGroupKind::Application && !designMode_)
            continue;
        targets.push_back(number);
        widest = std::max<short>(
            widest, static_cast<short>((xw_string_length(0, GroupName(number).c_str()) + 3) / 2));
    }
    ++widest;
    if (targets.empty()) {
        if (!designSource)
            FreeWithFiles(source);
        return;
    }
    const short panel = xw_display_panel(screenFile_, "FORM", "COPY", task_, OnNameField, this);
    const bool onlyCurrent = targets.size() == 1 && targets.front() == group;
    const std::string rest = onlyCurrent ? " to" : " from " + GroupName(group) + " to";
    const std::string line = "Copy " + chosen.name + rest;
    xw_wind_def definition;
    xw_get_window_def(panel, &definition);
    const short lineWidth = static_cast<short>(xw_string_length(0, line.c_str()) / 2 + 2);
    if (targets.size() > 2)
        definition.rows = static_cast<short>(definition.rows + targets.size() - 2);
    definition.columns = std::max(definition.columns, lineWidth);
    short column = 2;
    if (onlyCurrent) {
        xw_chg_window(panel, &definition);
        column = static_cast<short>(std::max((definition.columns - lineWidth + 2) / 2, 1));
        xw_field_def name{};
        xw_get_field_def(panel, kNameField, &name);
        name.column = static_cast<short>((definition.columns - name.width) / 2 + 1);
        xw_chg_field(panel, kNameField, &name);
    } else {
        definition.columns = std::max<short>(definition.columns, static_cast<short>(widest + 33));
        xw_chg_window(panel, &definition);
        xw_wr_string(panel, 4, 27, TextKind::Left, 0, 0,
                     targets.size() == 1 ? ("in " + GroupName(targets.front()) + ".").c_str() : "in");
        if (targets.size() > 1) {
            for (size_t i = 0; i < targets.size(); ++i)
                xw_wr_string(panel, static_cast<short>(4 + i), 34, TextKind::Left, 0, 0,
                             GroupName(targets[i]).c_str());
            const xw_field_def choice{.type = FieldType::Radio,
                                      .row = 4,
                                      .column = 32,
                                      .width = widest,
                                      .lines = static_cast<short>(targets.size())};
            xw_ins_field(panel, kGroupField, &choice);
            const auto at = std::ranges::find(targets, group);
            x_value_def value{.num = static_cast<double>(at == targets.end() ? 1 : at - targets.begin() + 1)};
            xw_put_field(panel, kGroupField, &value);
        }
    }
    xw_clr_part(panel, 2, 2, 1, definition.columns, 0);
    xw_wr_string(panel, 2, column, TextKind::Left, kPlaceholder, 0, line.c_str());
    xw_wr_fields(panel, 1, xw_num_fields(panel));
    xw_refresh();

    for (;;) {
        xw_read_def read{};
        xw_rd_panel(&read);
        if (Confirmed(read)) {
            if (CopyAs(panel, source, targets))
                break;
            continue;
        }
        if (read.type == InputEvent::Close && xw_panel_changed(panel)) {
            const short answer = Tell(panel, CopyMessage::CloseWithChanges, "");
            if (answer == Answer::Cancel)
                continue;
            if (answer == Answer::Yes && !CopyAs(panel, source, targets))
                continue;
        }
        break;
    }
    if (!designSource)
        FreeWithFiles(source);
    xw_cls_window(panel);
    currentGroup_ = 0;
    designGroup_ = false;
    formula_ = 0;
    xw_set_active_window(window_);
    shownName_.clear();
    ShowSelected(true);
}

bool SetupWindow::CopyAs(short panel, short source, const std::vector<short>& targets)
{
    std::string name = FieldText(panel, kNameField);
    if (name.empty()) {
        Tell(panel, CopyMessage::Missing, "");
        return false;
    }
    short target = targets.front();
    if (targets.size() > 1) {
        const short chosen = xw_get_field(panel, kGroupField, nullptr);
        target = targets[static_cast<size_t>(
            std::clamp<short>(chosen, 1, static_cast<short>(targets.size())) - 1)];
    }
    name = WithPrefix(name, target);
    if (name.size() > static_cast<size_t>(kMaxName)) {
        Tell(panel, CopyMessage::TooLong, name);
        return false;
    }
    short replaced = 0;
    const short exists = NameExists(name, target, true, replaced);
    const bool designTarget = GroupKindOf(target) == SetupGroupKind::Design;
    const auto dropReplaced = [&] {
        if (replaced && !designTarget)
            xf_free_formula(replaced);
        replaced = 0;
    };
    if (exists < 0)
        return false;
    if (exists > 0 && Tell(panel, CopyMessage::Replace, name) != Answer::Yes) {
        dropReplaced();
        return false;
    }
    if (!Ask(EntryNotice::MayCopy, target, source, replaced)) {
        dropReplaced();
        return false;
    }

    xw_start_wait("Copying formula...");
    const short copy = xf_duplicate_formula(source, name.c_str());
    if (copy == 0) {
        xw_stop_wait();
        xf_error(0);
        dropReplaced();
        return false;
    }
    Formula& made = FormulaOf(copy);
    made.design = false;
    const bool applicationTarget = GroupKindOf(target) == SetupGroupKind::Application;
    if (!applicationTarget)
        made.application.clear();
    else if (made.application.empty())
        made.application = GroupCode(target).substr(0, 2);

    if (!designTarget) {
        // A formula file cannot reach the application's design formulas: the copy uses public ones of their
        // names.
        for (Formula* part : WithParts(made))
            part->ForEach<FormulaUse>([](FormulaUse& use) {
                if (use.formula.scope == FormulaScope::Design) {
                    use.formula.scope = FormulaScope::Public;
                    use.formula.application.clear();
                }
            });
        // Stored over the old one in one step: a failure leaves the old formula as it was. The user has
        // agreed to replace it, so the copy is taken for its latest version.
        if (exists > 0) {
            const short old = replaced ? replaced : xf_load_formula(name.c_str(), nullptr);
            if (old) {
                made.changeCounter = FormulaOf(old).changeCounter;
                if (old != replaced)
                    xf_free_formula(old);
            }
        } else {
            // A name new to the list is stored as a new formula is: one that another program has stored under
            // it meanwhile is not replaced without asking.
            made.changeCounter = 0;
        }
        const StoreResult stored = StoreFormula(made);
        if (stored == StoreResult::Failed) {
            xf_error(0);
        } else {
            // The file holds a formula of that name either way, but it is the copy only when the user did not
            // keep another user's formula there.
            if (exists == 0)
                InsertItem(name, target, 0);
            // Told over an old one too, as a change is: lists and conditions take the new version.
            if (stored == StoreResult::Written)
                xle_formula_changed(EntryNotice::Compiled, copy, nullptr);
        }
        xf_free_formula(copy);
    } else {
        made.design = true;
        if (exists > 0)
            for (short item = 1; item <= xle_num_items(list_, target); ++item) {
                xle_item_def entry{};
                xle_get_item_def(list_, target, item, &entry);
                if (name == ItemText(list_, target, item)) {
                    xle_del_item(list_, target, item);
                    break;
                }
            }
        if (xf_status(copy) == FormulaStatus::FilesNotBound)
            xf_put_file_info(&OfferedFiles(copy));
        InsertItem(name, target, copy);
        Ask(EntryNotice::Copied, target, copy, replaced);
    }
    xw_stop_wait();
    dropReplaced();
    return true;
}

// Delete

void SetupWindow::Delete()
{
    const short group = CurrentGroup();
    if (GroupIsEmpty(group))
        return;
    const ChosenItem chosen = Chosen(group);
    const std::string& name = chosen.name;
    designGroup_ = GroupKindOf(group) == SetupGroupKind::Design;
    currentGroup_ = group;
    if (Tell(window_, MessageKind::NoYes, "Delete " + name + "?") == Answer::Yes) {
        const short formula = designGroup_ ? chosen.handle : LoadWithFiles(name.c_str());
        if (formula == 0) {
            xf_error(0);
        } else if (!Ask(EntryNotice::MayDelete, group, formula, 0)) {
            if (!designGroup_)
                FreeWithFiles(formula);
        } else if (designGroup_) {
            xle_del_item(list_, group, chosen.position);
        } else if (xf_delete_formula(name.c_str())) {
            FreeWithFiles(formula);
            xle_del_item(list_, group, chosen.position);
            xle_formula_changed(EntryNotice::MayDelete, 0, name.c_str());
        } else {
            xf_error(0);
            FreeWithFiles(formula);
        }
    }
    designGroup_ = false;
    currentGroup_ = 0;
    formula_ = 0;
    shownName_.clear();
    xle_set_active_list(list_, group, 1, 0);
    ShowSelected(true);
}

} // namespace kn::composition
