// File Locations: a directory for each kind of file, in a page of rows that moves over the whole table.

#include "base/path.h"
#include "base/text_utilities.h"
#include "datafile/access.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/detail/folder_windows.h"
#include "folders/internal/file_types.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::folders;

namespace {

enum Column : short { kDescription = 1, kMayBeNamed, kDirectory, kColumns = kDirectory };
enum Message : short { kInvalidPath = 2, kNotADirectory };
constexpr int kPageRows = 12;
constexpr int kTypeNameWidth = 17;
constexpr int kSubtitleWidth = 50;

struct Row {
    std::string description;
    xc_file_def location{};
    bool namingFixed;
};

Row LoadRow(std::string_view kind, std::string description, bool named = true, bool prenamed = false)
{
    Row row{.description = std::move(description), .namingFixed = named || prenamed};
    xc_file_def stored{};
    CopyText(stored.kind, kind);
    CopyText(row.location.kind, kind);
    if (xc_get_file_control_def(&stored)) {
        std::string_view directory = TextOf(stored.directory);
        if (directory.size() > 1 && directory.ends_with('\\') && !directory.ends_with(":\\"))
            directory.remove_suffix(1);
        CopyText(row.location.directory, directory);
        row.location.may_be_named = stored.may_be_named;
    }
    if (named)
        row.location.may_be_named = 1;
    return row;
}

std::vector<Row> LoadRows()
{
    std::vector<x_kn_nam_info> types = FileTypes();
    const bool media = std::erase_if(types, [](const auto& type) { return EqualNoCase(type.id, "MAG"); });
    std::vector<Row> rows;
    for (x_kn_nam_info& type : types) {
        const std::string kind = ToUpper(type.id);
        type.name[0] = ToUpper(type.name[0]);
        rows.push_back(LoadRow(kind, kind.substr(0, 2) + ' ' + Abbreviated(type.name, kTypeNameWidth),
                               type.named, type.prenamed));
    }
    if (media)
        rows.push_back(LoadRow("MAG", "Magnetic media"));
    rows.push_back(LoadRow("PRN", "Printouts"));
    rows.push_back(LoadRow("MAC", "Macros"));
    rows.push_back(LoadRow("RPT", "Reports"));
    rows.push_back(LoadRow(knioAttachments::CTL_ABBR(), "Attachments"));
    return rows;
}

class LocationsWindow {
public:
    LocationsWindow(short task, std::vector<Row>& rows)
        : window_(xw_display_panel(screens_, "FILE", "FCEXT", task, nullptr, nullptr)), rows_(rows)
    {
        xw_chg_title(window_, "", AbbreviatedPath(GetCurrentDirectory(), kSubtitleWidth).c_str());
        xw_allow_exit(window_, 1);
        ShowPage();
    }
    ~LocationsWindow() { xw_cls_window(window_); }

    bool Confirmed()
    {
        for (;;) {
            const Column first = rows_[row_].namingFixed ? kDirectory : kMayBeNamed;
            xw_read_def read{.start_field = FieldOf(row_, std::max(first, column_))};
            xw_rd_fields(&read, FieldOf(row_, first), FieldOf(row_, kDirectory));
            changed_ |= xw_panel_changed(window_) != 0;
            short button = read.type == InputEvent::Button ? read.button : 0;
            if (read.type == InputEvent::Close)
                button = ButtonForClose(window_, changed_, "File Locations");
            if (button == ButtonId::Cancel)
                return false;
            column_ = read.left_field == FieldOf(row_, kMayBeNamed) ? kMayBeNamed : kDirectory;
            if (!StoreRow())
                column_ = kDirectory;
            else if (button == ButtonId::Ok)
                return true;
            else
                Move(read);
        }
    }

private:
    int Count() const { return static_cast<int>(rows_.size()); }
    int LastTop() const { return std::max(0, Count() - kPageRows); }
    short FieldOf(int row, Column column) const
    {
        return static_cast<short>((row - top_) * kColumns + column);
    }

    void ShowPage() const
    {
        for (int row = top_; row < top_ + kPageRows; ++row) {
            // A directory stored longer than one may type is shown and kept whole.
            MakePathField(window_, FieldOf(row, kDirectory),
                          row < Count() ? TextOf(rows_[row].location.directory).size() : 0);
            if (row >= Count()) {
                xw_disable_fields(window_, FieldOf(row, kDescription), FieldOf(row, kDirectory));
                continue;
            }
            PutFieldText(window_, FieldOf(row, kDescription), rows_[row].description);
            PutFieldChoice(window_, FieldOf(row, kMayBeNamed), rows_[row].location.may_be_named);
            EnableField(window_, FieldOf(row, kMayBeNamed), !rows_[row].namingFixed);
            PutFieldText(window_, FieldOf(row, kDirectory), rows_[row].location.directory);
        }
        ShowScrollPosition(window_, top_, kPageRows, Count());
    }

    bool StoreRow()
    {
        xc_file_def& location = rows_[row_].location;
        location.may_be_named = xw_get_field(window_, FieldOf(row_, kMayBeNamed), nullptr);
        const std::string directory = FieldText(window_, FieldOf(row_, kDirectory));
        const bool invalid = !directory.empty() && !x_valid_path(directory.c_str());
        if (invalid || (FileExists(directory) && !FolderExists(directory))) {
            xw_wr_message(window_, invalid ? kInvalidPath : kNotADirectory, "");
            return false;
        }
        CopyText(location.directory, directory);
        return true;
    }

    void Move(const xw_read_def& read)
    {
        const int oldTop = top_;
        if (read.type == InputEvent::Key || read.type == InputEvent::VerticalScroll) {
            Step(read.key, read.type == InputEvent::VerticalScroll);
        } else if (read.type == InputEvent::VerticalThumb) {
            xw_wind_def definition;
            xw_get_window_def(window_, &definition);
            top_ = TopAtThumb(definition.vertical_position, kPageRows, Count());
            row_ = std::clamp(row_, top_, top_ + kPageRows - 1);
        } else if (read.type == InputEvent::FieldChosen && read.chosen > 0) {
            row_ = std::min(top_ + (read.chosen - 1) / kColumns, Count() - 1);
            column_ = read.chosen == FieldOf(row_, kMayBeNamed) ? kMayBeNamed : kDirectory;
        }
        if (top_ != oldTop)
            ShowPage();
    }

    void Step(short key, bool onScrollBar)
    {
        const int direction =
            key == KeyCode::Up || key == KeyCode::PageUp || key == KeyCode::ShiftTab ? -1 : 1;
        switch (key) {
        case KeyCode::Tab:
        case KeyCode::Enter: return GoTo(row_ + 1, kMayBeNamed);
        case KeyCode::ShiftTab: return GoTo(row_ - 1, kMayBeNamed);
        case KeyCode::Home: return GoTo(0, kMayBeNamed);
        case KeyCode::End: return GoTo(Count() - 1, kDirectory);
        case KeyCode::PageUp:
        case KeyCode::PageDown: return Scroll(direction * kPageRows);
        case KeyCode::Up:
        case KeyCode::Down: return onScrollBar ? Scroll(direction) : GoTo(Neighbour(direction), column_);
        }
    }

    // The next row in which the cursor's column is open.
    int Neighbour(int direction) const
    {
        int row = row_ + direction;
        while (column_ == kMayBeNamed && row >= 0 && row < Count() && rows_[row].namingFixed)
            row += direction;
        return row;
    }

    void GoTo(int row, Column column)
    {
        if (row < 0 || row >= Count())
            return xw_beep();
        row_ = row;
        column_ = column;
        top_ = std::clamp(top_, row - kPageRows + 1, row);
    }

    void Scroll(int rows)
    {
        const int top = std::clamp(top_ + rows, 0, LastTop());
        if (top == top_)
            xw_beep();
        row_ += top - top_;
        top_ = top;
    }

    SystemScreens screens_;
    short window_;
    std::vector<Row>& rows_;
    int top_ = 0;
    int row_ = 0;
    Column column_ = kMayBeNamed;
    bool changed_ = false; // the fields forget it when the page moves
};

void EditLocations(short task, short controlFile)
{
    std::vector<Row> rows = LoadRows();
    if (!LocationsWindow(task, rows).Confirmed())
        return CancelTask(task);
    for (const Row& row : rows)
        xc_put_file_control_def(&row.location);
    if (!xc_wr_control_file(controlFile))
        xc_rd_control_file(controlFile);
}

} // namespace

void knFileLocationsTask::Start()
{
    EditControlFile(EditLocations);
}
