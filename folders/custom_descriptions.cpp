// The Custom Descriptions window: a row for each shared field that a company may change, in a page of rows
// that moves over them all. The rows come from "kn.fld" and the company's choices from the control file,
// which the window holds for writing while it is open.

#include "folders/custom_descriptions.h"

#include "appframe/application.h"
#include "base/abort.h"
#include "base/library_table.h"
#include "base/path.h"
#include "base/text_utilities.h"
#include "base/values/key_format.h"
#include "folders/control.h"
#include "folders/detail/columns.h"
#include "folders/detail/folder_windows.h"
#include "folders/field_table.h"
#include "platform/sys/file.h"
#include "platform/sys/text.h"
#include "resources/messages/folders.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/read.h"
#include "screen/window.h"
#include "select/custom_list.h"

#include <algorithm>
#include <map>

using namespace kn;
using namespace kn::folders;

namespace {

constexpr size_t kRowColumns = 44;
constexpr int kPageRows = 10;
constexpr short kListColumns = 17;
constexpr short kDefaultStyle = 6;

enum Column : short { kLabel = 1, kDescription, kWidth, kRight, kCapitals, kList, kColumns = kList };
struct Style {
    enum : short { ChooseInLine = 2, EditList = 4 };
};
enum Button : short { kFormat = 11, kCustomList = 12 };

using FormatFn = short (*)(short task);
using StyleFn = short (*)(short task);

struct Form {
    std::string description;
    short width = 0;
    bool right = false;
    bool capitals = false;
    bool operator==(const Form&) const = default;
};

struct Row {
    short number = 0;
    std::string application;
    char type = 'A';
    bool sectioned = false;
    short maxWidth = 0;
    bool mayDescribe = false, mayWiden = false, mayJustify = false, mayCapitalise = false;
    FormatFn format = nullptr;
    short style = kDefaultStyle;
    bool hasList = false;
    Form defaults, current, edited;
    std::string list; // as edited
    bool changed = false;
};

std::string Capitalised(std::string text)
{
    x_init_caps(text.data());
    return text;
}

// The application's library, "<code>COMMON", and one of its functions "<code>_<field>_<what>".
void* ApplicationFunction(const std::string& code, short field, const char* what)
{
    if (code.size() != 2)
        return nullptr;
    const short library = xdll_load_dll((code + "COMMON").c_str());
    if (library <= 0)
        return nullptr;
    return xdll_get_function(library, Format("%s_%hd_%s", code.c_str(), field, what).c_str());
}

std::optional<Row> ParseRow(std::string_view line)
{
    const Columns columns(line);
    if (!columns.AreBlank({3, 6, 22, 24, 26, 29, 32, 34, 36, 38, 40, 42}))
        x_abort_message(0, Fault::BadFieldLine);
    const auto number = [&](size_t first, size_t last) {
        return static_cast<short>(ParseInt(columns.Text(first, last)));
    };
    Row row{.number = number(0, 2),
            .type = columns.At(23),
            .sectioned = AsciiUpper(columns.At(25)) == 'M',
            .maxWidth = number(27, 28),
            .mayDescribe = columns.At(37) == 'Y',
            .mayWiden = columns.At(39) == 'Y',
            .mayJustify = columns.At(41) == 'Y',
            .mayCapitalise = columns.At(43) == 'Y'};
    const std::string_view code = columns.Text(4, 5);
    row.application = code == "  " ? std::string() : std::string(TrimRight(code, " "));
    row.defaults = {.description = std::string(TrimRight(columns.Text(7, 21), " ")),
                    .width = number(30, 31),
                    .right = columns.At(33) == 'R' || row.type == 'N',
                    .capitals = columns.At(35) == 'U'};
    if (columns.At(25) == 'M')
        row.format = reinterpret_cast<FormatFn>(ApplicationFunction(row.application, row.number, "FORMAT"));
    return row;
}

std::vector<Row> LoadRows(short task)
{
    std::vector<Row> rows;
    const std::string contents = ReadWholeFile(knPath::Miscellaneous("kn.fld")).value_or("");
    for (std::string_view line : SplitLines(contents)) {
        if (line.empty())
            break;
        if (line.size() < kRowColumns)
            continue;
        std::optional<Row> row = ParseRow(line.substr(0, 2047));
        CString list;
        xk_get_custom_list(row->number, list);
        if (!row->mayDescribe && !row->mayWiden && !row->mayJustify && !row->mayCapitalise &&
            list.IsEmpty() && !(row->sectioned && row->format))
            continue;
        row->current = row->defaults;
        xc_section_def stored{};
        xc_get_section_def(row->number, 0, &stored);
        if (stored.description[0])
            row->current = {.description = stored.description,
                            .width = stored.width,
                            .right = stored.right_justify != 0,
                            .capitals = stored.capitals != 0};
        row->edited = row->current;
        if (!list.IsEmpty()) {
            row->hasList = true;
            row->list = list.c_str();
            if (auto style = reinterpret_cast<StyleFn>(
                    ApplicationFunction(row->application, row->number, "display_style")))
                row->style = style(task);
        }
        rows.push_back(std::move(*row));
    }
    std::ranges::stable_sort(rows, [](const Row& a, const Row& b) {
        return std::tie(a.application, a.defaults.description) <
               std::tie(b.application, b.defaults.description);
    });
    return rows;
}

class DescriptionsWindow {
public:
    DescriptionsWindow(short task, short screens, std::vector<Row>& rows) : task_(task), rows_(rows)
    {
        window_ = xw_display_panel(screens, "FIELD", "PARENT", task, nullptr, nullptr);
        xw_display_panel(screens, "FIELD", "CHILD", task, nullptr, nullptr);
        anyFormat_ = std::ranges::any_of(rows_, [](const Row& row) { return row.format != nullptr; });
        anyList_ = std::ranges::any_of(rows_, &Row::hasList);
        if (!anyFormat_)
            xw_clr_button(window_, kFormat);
        xw_wind_def definition;
        xw_get_window_def(window_, &definition);
        if (!anyList_) {
            xw_clr_button(window_, kCustomList);
            xw_clr_part(window_, 1, 1, definition.columns - kListColumns, definition.columns, 0);
            definition.columns = static_cast<short>(definition.columns - kListColumns);
        }
        if (Count() < kPageRows)
            definition.rows = static_cast<short>(definition.rows - (kPageRows - Count()));
        xw_chg_window(window_, &definition);
        xw_allow_exit(window_, 1);
        ShowPage();
    }
    ~DescriptionsWindow() { xw_cls_window(window_); }

    // Until OK (true) or Cancel.
    bool Confirmed()
    {
        for (;;) {
            EnableButtons();
            xw_read_def read{.start_field = FieldOf(row_, column_)};
            xw_rd_fields(&read, FieldOf(row_, kDescription), FieldOf(row_, kList));
            StorePage();
            short button = read.type == InputEvent::Button ? read.button : 0;
            if (read.type == InputEvent::Close)
                button = ButtonForClose(window_, Changed(), "Custom Descriptions");
            if (button == ButtonId::Ok)
                return true;
            if (button == ButtonId::Cancel) {
                if (read.type != InputEvent::Close && Changed() &&
                    xw_wr_message(window_, MessageKind::NoYes, "Cancel changes?") != Answer::Yes)
                    continue;
                return false;
            }
            if (button == kFormat)
                Format();
            else if (button == kCustomList)
                EditList();
            else
                Move(read);
        }
    }

    bool SectionsChanged() const { return sectionsChanged_; }

private:
    int Count() const { return static_cast<int>(rows_.size()); }
    short FieldOf(int row, Column column) const
    {
        return static_cast<short>((row - top_) * kColumns + column);
    }
    bool Changed() const
    {
        return sectionsChanged_ || std::ranges::any_of(rows_, [](const Row& row) {
                   return row.changed && (row.edited != row.current || row.hasList);
               });
    }

    void ShowPage()
    {
        for (int row = top_; row < top_ + kPageRows; ++row) {
            const short first = FieldOf(row, kLabel), last = FieldOf(row, kList);
            if (row >= Count()) {
                xw_hide_fields(window_, first, last);
                continue;
            }
            xw_show_fields(window_, first, last);
            const Row& shown = rows_[static_cast<size_t>(row)];
            const std::string label = shown.application.empty()
                                          ? shown.defaults.description
                                          : shown.application + ' ' + shown.defaults.description;
            PutFieldText(window_, first, Capitalised(label));
            PutFieldText(window_, FieldOf(row, kDescription), shown.edited.description);
            EnableField(window_, FieldOf(row, kDescription), shown.mayDescribe);
            xw_field_def width;
            xw_get_field_def(window_, FieldOf(row, kWidth), &width);
            width.maximum = shown.maxWidth;
            width.display_only = !shown.mayWiden || SectionsGiveWidth(shown);
            xw_chg_field(window_, FieldOf(row, kWidth), &width);
            x_value_def value{.num = static_cast<double>(shown.edited.width)};
            xw_put_field(window_, FieldOf(row, kWidth), &value);
            PutFieldChoice(window_, FieldOf(row, kRight), shown.edited.right);
            EnableField(window_, FieldOf(row, kRight), shown.mayJustify);
            PutFieldChoice(window_, FieldOf(row, kCapitals), shown.edited.capitals);
            EnableField(window_, FieldOf(row, kCapitals), shown.mayCapitalise);
            if (shown.hasList && (shown.style & Style::ChooseInLine))
                x_fill_custom_list_combo(window_, FieldOf(row, kList), shown.list.c_str());
            else
                xw_hide_fields(window_, FieldOf(row, kList), FieldOf(row, kList));
        }
        xw_wr_fields(window_, 1, static_cast<short>(kPageRows * kColumns));
        ShowScrollPosition(window_, top_, kPageRows, Count());
    }

    static bool SectionsGiveWidth(const Row& row)
    {
        if (!row.sectioned || !row.format)
            return false;
        xc_section_def first{};
        xc_get_section_def(row.number, 1, &first);
        return first.description[0] != '\0';
    }

    // The fields hold what the user did to every row of the page.
    void StorePage()
    {
        for (int row = top_; row < std::min(top_ + kPageRows, Count()); ++row)
            StoreRow(row);
    }

    void StoreRow(int index)
    {
        Row& row = rows_[static_cast<size_t>(index)];
        Form form = row.edited;
        if (row.mayDescribe)
            form.description = TrimRight(FieldText(window_, FieldOf(index, kDescription)), " ");
        x_value_def value{};
        xw_get_field(window_, FieldOf(index, kWidth), &value);
        if (row.mayWiden && !SectionsGiveWidth(row))
            form.width =
                static_cast<short>(std::clamp<double>(value.num, 0, row.maxWidth ? row.maxWidth : 99));
        if (row.mayJustify)
            form.right = xw_get_field(window_, FieldOf(index, kRight), nullptr) != 0;
        if (row.mayCapitalise)
            form.capitals = xw_get_field(window_, FieldOf(index, kCapitals), nullptr) != 0;
        if (form != row.edited) {
            row.edited = form;
            row.changed = true;
        }
        if (row.hasList && (row.style & Style::ChooseInLine)) {
            // The item chosen in the line becomes the list's default.
            cListContainer list;
            cl_string_to_cListContainer(row.list.c_str(), list);
            const short chosen = xw_get_field(window_, FieldOf(index, kList), nullptr);
            if (chosen >= 1 && chosen < static_cast<short>(list.size()) &&
                list[0] != list[static_cast<size_t>(chosen)]) {
                list[0] = list[static_cast<size_t>(chosen)];
                CString text;
                cl_cListContainer_to_string(list, text);
                row.list = text.c_str();
                row.changed = true;
            }
        }
    }

    void EnableButtons()
    {
        const Row& row = rows_[static_cast<size_t>(row_)];
        if (anyFormat_)
            row.sectioned&& row.format ? xw_enable_button(window_, kFormat)
                                       : xw_disable_button(window_, kFormat);
        if (anyList_)
            row.hasList && (row.style & Style::EditList) ? xw_enable_button(window_, kCustomList)
                                                         : xw_disable_button(window_, kCustomList);
    }

    void Format()
    {
        Row& row = rows_[static_cast<size_t>(row_)];
        if (!row.format || !row.format(task_))
            return;
        sectionsChanged_ = true;
        xc_section_def whole{};
        xc_get_section_def(row.number, 0, &whole);
        if (!whole.description[0]) {
            CopyText(whole.description, row.edited.description);
            whole.right_justify = row.edited.right;
            whole.capitals = row.edited.capitals;
        }
        short width = 0;
        for (short section = 1; section <= 5; ++section) {
            xc_section_def part{};
            xc_get_section_def(row.number, section, &part);
            if (part.description[0])
                width = static_cast<short>(width + part.width + (part.separator ? 1 : 0));
        }
        whole.width = width;
        xc_put_section_def(row.number, 0, &whole);
        row.current.width = row.edited.width = width;
        ShowPage();
    }

    void EditList()
    {
        Row& row = rows_[static_cast<size_t>(row_)];
        if (!row.hasList)
            return;
        cListContainer list;
        cl_string_to_cListContainer(row.list.c_str(), list);
        const std::string caption = (row.application.empty() ? "" : row.application + ' ') +
                                    Capitalised(row.edited.description) + ':';
        xcl_run_custom_list_dialog(caption.c_str(), row.maxWidth, &list, row.application.c_str(), row.number);
        CString text;
        cl_cListContainer_to_string(list, text);
        if (row.list != text.c_str()) {
            row.list = text.c_str();
            row.changed = true;
        }
        ShowPage();
    }

    void Move(const xw_read_def& read)
    {
        const int oldTop = top_;
        if (read.type == InputEvent::Key || read.type == InputEvent::VerticalScroll) {
            const int direction = read.key == KeyCode::Up || read.key == KeyCode::PageUp ? -1 : 1;
            switch (read.key) {
            case KeyCode::Enter:
                if (row_ + 1 >= Count())
                    xw_beep();
                else
                    GoTo(row_ + 1);
                break;
            case KeyCode::Tab: GoTo(row_ + 1); break;
            case KeyCode::ShiftTab: GoTo(row_ - 1); break;
            case KeyCode::PageUp:
            case KeyCode::PageDown: Scroll(direction * kPageRows); break;
            case KeyCode::Up:
            case KeyCode::Down:
                read.type == InputEvent::VerticalScroll ? Scroll(direction) : GoTo(row_ + direction);
                break;
            }
            if (read.left_field > 0)
                column_ = static_cast<Column>((read.left_field - 1) % kColumns + 1);
        } else if (read.type == InputEvent::VerticalThumb) {
            xw_wind_def definition;
            xw_get_window_def(window_, &definition);
            top_ = TopAtThumb(definition.vertical_position, kPageRows, Count());
            row_ = std::clamp(row_, top_, top_ + kPageRows - 1);
        } else if (read.type == InputEvent::FieldChosen && read.chosen > 0) {
            row_ = std::min(top_ + (read.chosen - 1) / kColumns, Count() - 1);
            column_ = static_cast<Column>(std::max<int>((read.chosen - 1) % kColumns + 1, kDescription));
        }
        if (top_ != oldTop)
            ShowPage();
    }

    void GoTo(int row)
    {
        if (row < 0 || row >= Count())
            return xw_beep();
        row_ = row;
        top_ = std::clamp(top_, row - kPageRows + 1, row);
    }

    void Scroll(int rows)
    {
        const int top = std::clamp(top_ + rows, 0, std::max(0, Count() - kPageRows));
        if (top == top_)
            xw_beep();
        row_ = std::clamp(row_ + top - top_, 0, Count() - 1);
        top_ = top;
    }

    short task_;
    short window_ = 0;
    std::vector<Row>& rows_;
    int top_ = 0;
    int row_ = 0;
    Column column_ = kDescription;
    bool anyFormat_ = false;
    bool anyList_ = false;
    bool sectionsChanged_ = false;
};

bool Save(std::vector<Row>& rows, short window)
{
    bool stored = false;
    for (Row& row : rows) {
        if (!row.changed)
            continue;
        if (row.edited != row.current) {
            if (row.edited.capitals != row.current.capitals)
                xw_wr_message(window, MessageKind::Warning,
                              ("Changing the " + Capitalised(row.edited.description) +
                               " Capitals\roption may cause incompatibilities with existing data.")
                                  .c_str());
            row.current = row.edited;
            // Back at the field table's own form, the company keeps no definition.
            xc_section_def whole{};
            if (row.current != row.defaults) {
                CopyText(whole.description, row.current.description);
                whole.width = row.current.width;
                whole.right_justify = row.current.right;
                whole.capitals = row.current.capitals;
            }
            xc_put_section_def(row.number, 0, &whole);
            stored = true;
        }
        if (row.hasList) {
            CString before, defaults;
            xk_get_custom_list(row.number, before);
            x_get_knfield_text(row.number, defaults);
            if (row.list != before.c_str()) {
                xc_put_custom_list(row.number,
                                   row.list == defaults.c_str() ? CString() : CString(row.list.c_str()));
                stored = true;
            }
        }
    }
    return stored;
}

} // namespace

short x_custom_descriptions(short task, short screen_file)
{
    const short file = xc_open_control_file(ControlFileMode::Write);
    if (file == kControlFileNotOpen)
        return -1;
    xw_start_wait("");
    std::vector<Row> rows = LoadRows(task);
    xw_stop_wait();
    if (rows.empty()) {
        xw_wr_message(0, MessageKind::Warning, "No applications installed.");
        xc_cls_control_file(file);
        return 0;
    }
    bool confirmed = false, sectionsChanged = false;
    short window = 0;
    {
        DescriptionsWindow descriptions(task, screen_file, rows);
        confirmed = descriptions.Confirmed();
        sectionsChanged = descriptions.SectionsChanged();
        window = xw_active_window();
        if (confirmed && (Save(rows, window) || sectionsChanged)) {
            knApplication* application = KNGetApplication();
            if (!application || application->ChangeCustomDescriptions(true)) {
                // A write that fails must not leave the changes in the copy as if they were stored.
                if (!xc_wr_control_file(file))
                    xc_rd_control_file(file);
            } else {
                xc_rd_control_file(file);
                application->ChangeCustomDescriptions(false);
            }
        } else if (!confirmed && sectionsChanged) {
            xc_rd_control_file(file);
        }
    }
    if (!confirmed)
        CancelTask(task);
    xc_cls_control_file(file);
    return 0;
}

void knCustomDescriptionsTask::Start()
{
    knTask::Start();
    const SystemScreens screens;
    if (x_custom_descriptions(static_cast<short>(ID()), screens) < 0)
        return End(Unsuccessful);
    End();
}

bool knCustomDescriptionsTask::IsEnabled() const
{
    return knTask::IsEnabled() && !KNGetApplication()->ActiveTasks();
}
