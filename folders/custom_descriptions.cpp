// The Custom Descriptions window: a frame with the headings and the buttons, and inside it a list with a line
// for each shared field that a company may change, which scrolls over them all. The lines come from
// "kn.fld" and the company's choices from the control file, which the window holds for writing while it is
// open. The window runs in the application's message loop; its task ends when it closes.

#include "folders/custom_descriptions.h"

#include "appframe/application.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "folders/control.h"
#include "folders/custom_list.h"
#include "folders/detail/description_rows.h"
#include "folders/detail/folder_windows.h"
#include "folders/field_table.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <algorithm>
#include <map>
#include <utility>

using namespace kn;
using namespace kn::folders;

namespace {

constexpr short kListColumns = 17;

// Where the parts of a line begin in the list.
struct Column {
    enum : short { Label = 2, Description = 20, Width = 36, Right = 39, Capitals = 41, List = 43 };
};
constexpr short kDescriptionWidth = 15, kListWidth = 15, kListLines = 6;
// As long as a company's description may be, which other applications may store: the line scrolls.
constexpr short kDescriptionLength = sizeof(xc_section_def::description) - 1;
// Of the frame: the heading over the custom lists.
constexpr short kHeadingRow = 2, kListHeadingColumn = 51;
enum Button : short { kFormat = 11, kCustomList = 12 };

class DescriptionsWindow {
public:
    // Answers the frame, which may be closed again already when there is nothing to show.
    static short Open(short task, short screens, short file)
    {
        auto* const self = new DescriptionsWindow(task, file);
        const short parent = self->parent_ =
            xw_display_panel(screens, "FIELD", "PARENT", task, Dispatch, self);
        self->list_ = xw_display_panel(screens, "FIELD", "CHILD", task, Dispatch, self);
        self->Load();
        return parent;
    }

private:
    DescriptionsWindow(short task, short file) : task_(task), file_(file) {}

    // Loading

    void Load()
    {
        xw_start_wait("");
        DescriptionRows loaded = LoadDescriptionRows(task_);
        rows_ = std::move(loaded.rows);
        lists_ = std::move(loaded.lists);
        if (rows_.empty()) {
            xw_stop_wait();
            xw_cls_window(parent_); // which ends all of this
            xw_wr_message(0, MessageKind::Warning, "No applications installed.");
            return;
        }
        for (size_t index = 0; index < rows_.size(); ++index)
            DrawRow(index);
        DrawLines();
        FitWindows();
        ready_ = true;
        xw_set_active_field(list_, 1);
        xw_stop_wait();
    }

    // Drawing

    short AppendField(xw_field_def definition)
    {
        const auto number = static_cast<short>(xw_num_fields(list_) + 1);
        xw_ins_field(list_, number, &definition);
        lastField_ = number;
        return number;
    }

    void DrawRow(size_t index)
    {
        DescriptionRow& row = rows_[index];
        const auto line = static_cast<short>(index + 1);
        const std::string label = row.application.empty() ? row.defaults.description
                                                          : row.application + ' ' + row.defaults.description;
        xw_wr_string(list_, line, Column::Label, TextKind::Left, 0, 0, InitialCapitals(label).c_str());

        row.fields.description = AppendField({.type = FieldType::Alpha,
                                              .row = line,
                                              .column = Column::Description,
                                              .width = kDescriptionWidth,
                                              .text_length = kDescriptionLength});
        PutFieldText(list_, row.fields.description, row.current.description);
        if (row.mayWiden)
            row.fields.width = AppendField({.type = FieldType::Numeric,
                                            .row = line,
                                            .column = Column::Width,
                                            .width = 2,
                                            .maximum = row.maxWidth});
        PutWidth(row);
        row.fields.right = AppendField({.type = FieldType::YesNo,
                                        .row = line,
                                        .column = Column::Right,
                                        .width = 1,
                                        .disabled = !row.mayJustify});
        PutFieldChoice(list_, row.fields.right, row.current.right);
        row.fields.capitals = AppendField({.type = FieldType::YesNo,
                                           .row = line,
                                           .column = Column::Capitals,
                                           .width = 1,
                                           .disabled = !row.mayCapitalise});
        PutFieldChoice(list_, row.fields.capitals, row.current.capitals);
        if (row.ChoosesInLine()) {
            row.fields.list = AppendField({.type = FieldType::Combo,
                                           .row = line,
                                           .column = Column::List,
                                           .width = kListWidth,
                                           .lines = kListLines});
            x_fill_custom_list_combo(list_, row.fields.list, lists_[row.number].c_str());
        }
    }

    // In the field, or written where it would be.
    void PutWidth(const DescriptionRow& row) const
    {
        if (row.fields.width) {
            const x_value_def value{.num = static_cast<double>(row.current.width)};
            xw_put_field(list_, row.fields.width, &value);
            xw_wr_fields(list_, row.fields.width, row.fields.width);
        } else {
            const auto line = static_cast<short>(&row - rows_.data() + 1);
            xw_wr_string(list_, line, Column::Width, TextKind::Left, 0, 0,
                         Format("%2hd", row.current.width).c_str());
        }
    }

    // Between the label, the description, the width and the boxes, through the middle of the cells before
    // them, and under every line.
    void DrawLines() const
    {
        const auto bottom = static_cast<short>(2 * rows_.size());
        for (const short column : {Column::Description - 1, Column::Width - 1, Column::Right - 1})
            xw_draw_line(list_, 0, static_cast<short>(2 * column - 1), bottom,
                         static_cast<short>(2 * column - 1), LineStyle::Grey, 0, LineLayer::UnderText, false);
        xw_wind_def definition;
        xw_get_window_def(list_, &definition);
        for (short line = 1; line <= static_cast<short>(rows_.size()); ++line)
            xw_draw_line(list_, static_cast<short>(2 * line), 0, static_cast<short>(2 * line),
                         static_cast<short>(2 * definition.columns), LineStyle::Grey, 0, LineLayer::UnderText,
                         false);
    }

    void FitWindows()
    {
        anyFormat_ =
            std::ranges::any_of(rows_, [](const DescriptionRow& row) { return row.format != nullptr; });
        anyList_ = std::ranges::any_of(rows_, &DescriptionRow::hasList);
        if (!anyFormat_)
            xw_clr_button(parent_, kFormat);
        xw_wind_def list, parent;
        xw_get_window_def(list_, &list);
        xw_get_window_def(parent_, &parent);
        if (anyList_) {
            xw_wr_string(parent_, kHeadingRow, kListHeadingColumn, TextKind::Left, 0, 0, "Custom List");
        } else {
            xw_clr_button(parent_, kCustomList);
            list.columns = static_cast<short>(list.columns - kListColumns);
            parent.columns = static_cast<short>(parent.columns - kListColumns);
        }
        lines_ = list.rows;
        if (Count() < lines_) {
            parent.rows = static_cast<short>(parent.rows - (lines_ - Count()));
            list.rows = lines_ = static_cast<short>(Count());
        }
        for (xw_wind_def* definition : {&parent, &list})
            definition->vertical_placement = definition->horizontal_placement = Placement::Keep;
        xw_chg_window(parent_, &parent);
        xw_chg_window(list_, &list);
        ShowScrollPosition(list_, 0, lines_, Count());
    }

    // Where the user is

    int Count() const { return static_cast<int>(rows_.size()); }

    DescriptionRow* RowOf(short field)
    {
        for (DescriptionRow& row : rows_)
            if (field >= row.fields.description &&
                field <= std::max({row.fields.description, row.fields.width, row.fields.right,
                                   row.fields.capitals, row.fields.list}))
                return &row;
        return nullptr;
    }
    int IndexOf(const DescriptionRow& row) const { return static_cast<int>(&row - rows_.data()); }

    // The same kind of field in another line, or its description when it has none of that kind that the
    // user may enter.
    short Counterpart(const DescriptionRow& from, short field, const DescriptionRow& to) const
    {
        for (short RowFields::*part :
             {&RowFields::width, &RowFields::right, &RowFields::capitals, &RowFields::list}) {
            if (field != from.fields.*part || !(to.fields.*part))
                continue;
            xw_field_def definition;
            xw_get_field_def(list_, to.fields.*part, &definition);
            if (!definition.disabled)
                return to.fields.*part;
        }
        return to.fields.description;
    }

    short Top() const
    {
        short row = 1, column = 1;
        xw_get_origin(list_, &row, &column);
        return row;
    }

    // From 1; answers whether the list moved.
    bool ScrollTo(int top)
    {
        top = std::clamp(top, 1, std::max(1, Count() - lines_ + 1));
        if (top == Top())
            return false;
        xw_set_origin(list_, static_cast<short>(top), 1);
        ShowScrollPosition(list_, top - 1, lines_, Count());
        return true;
    }

    // The user goes along with the lines, in the same column.
    void FollowScroll()
    {
        const short field = xw_active_field(list_);
        DescriptionRow* const row = RowOf(field);
        if (!row)
            return;
        const int line = std::clamp(IndexOf(*row), Top() - 1, Top() - 1 + lines_ - 1);
        if (line != IndexOf(*row))
            xw_set_active_field(list_, Counterpart(*row, field, rows_[static_cast<size_t>(line)]));
    }

    void ScrollBy(int lines)
    {
        if (!ScrollTo(Top() + lines))
            return xw_beep();
        FollowScroll();
    }

    // Up and Down go to the line above or below, and scroll at the window's edge.
    void Step(int direction)
    {
        const short field = xw_active_field(list_);
        const DescriptionRow* const row = RowOf(field);
        const int target = row ? IndexOf(*row) + direction : -1;
        if (target < 0 || target >= Count())
            return xw_beep();
        xw_set_active_field(list_, Counterpart(*row, field, rows_[static_cast<size_t>(target)]));
    }

    void ShowLineOf(const DescriptionRow& row)
    {
        const int line = IndexOf(row) + 1;
        if (line < Top())
            ScrollTo(line);
        else if (line >= Top() + lines_)
            ScrollTo(line - lines_ + 1);
    }

    void EnableButtons(const DescriptionRow& row) const
    {
        if (anyFormat_)
            (row.sectioned && row.format ? xw_enable_button : xw_disable_button)(parent_, kFormat);
        if (anyList_)
            (row.EditsList() ? xw_enable_button : xw_disable_button)(parent_, kCustomList);
    }

    // While the sections of a field give its width, the user does not type it.
    void LockWidth(const DescriptionRow& row, bool lock) const { Lock(row.fields.width, lock, row.maxWidth); }

    // A description that may not change takes no edit while the user is in it: the keys are refused aloud
    // (OnKey), and the frame's Cut, Paste and Undo, which pass the keys by, find nothing to change.
    void LockDescription(const DescriptionRow& row, bool lock) const { Lock(row.fields.description, lock); }

    void Lock(short field, bool lock, short maximum = 0) const
    {
        xw_field_def definition;
        xw_get_field_def(list_, field, &definition);
        if ((definition.display_only != 0) == lock)
            return;
        definition.display_only = lock;
        if (maximum)
            definition.maximum = maximum;
        xw_chg_field(list_, field, &definition);
    }

    bool WidthIsLocked(const DescriptionRow& row) const
    {
        return row.fields.width && row.sectioned && row.format && HasSections(row.number);
    }

    // What the line shows, of what may be changed.
    FieldForm Typed(const DescriptionRow& row) const
    {
        FieldForm form = row.current;
        // A definition without a description stands for none, and would drop the other changes beside it:
        // an emptied description is the field table's.
        if (row.mayDescribe)
            if (form.description = FieldText(list_, row.fields.description); form.description.empty())
                form.description = row.defaults.description;
        if (row.fields.width) {
            x_value_def value{};
            xw_get_field(list_, row.fields.width, &value);
            // A width above the largest, which the sections or another program may have stored, stays as it
            // is until the user types another.
            if (value.num != row.current.width)
                form.width = static_cast<short>(
                    std::clamp<double>(value.num, 0, row.maxWidth > 0 ? row.maxWidth : 99));
        }
        if (row.mayJustify)
            form.right = xw_get_field(list_, row.fields.right, nullptr) != 0;
        if (row.mayCapitalise)
            form.capitals = xw_get_field(list_, row.fields.capitals, nullptr) != 0;
        return form;
    }

    bool AnyRowDiffers() const
    {
        return std::ranges::any_of(rows_, [this](const DescriptionRow& row) {
            return row.changed && (Typed(row) != row.current || ListChanged(row));
        });
    }

    // Another program may have stored the list in a spacing of its own, which is no change of its values.
    bool ListChanged(const DescriptionRow& row) const
    {
        if (!row.hasList)
            return false;
        const auto values = [](const CString& text) {
            cListContainer list;
            cl_string_to_cListContainer(text, list);
            return list;
        };
        CString stored;
        xk_get_custom_list(row.number, stored);
        return values(lists_.at(row.number).c_str()) != values(stored);
    }

    // Messages

    static short Dispatch(short window, short message, short a1, short, short a3, short a4, short)
    {
        auto* const self = static_cast<DescriptionsWindow*>(xw_get_data(window));
        if (!self)
            return 1;
        if (message == WindowMessage::Closing) {
            xw_put_data(window, nullptr);
            if (window == self->list_)
                self->list_ = 0;
            else if (window == self->parent_)
                self->Finish();
            return 1;
        }
        return self->ready_ && self->list_ ? self->OnMessage(window, message, a1, a3, a4) : short{1};
    }

    short OnMessage(short window, short message, short a1, short a3, short a4)
    {
        switch (message) {
        case InputEvent::Key: return OnKey(a3);
        case InputEvent::VerticalScroll:
            ScrollBy(a3 == KeyCode::Up       ? -1
                     : a3 == KeyCode::Down   ? 1
                     : a3 == KeyCode::PageUp ? -lines_
                                             : lines_);
            return 0;
        case InputEvent::VerticalThumb:
            ScrollTo(TopAtThumb(a3, lines_, Count()) + 1);
            FollowScroll();
            return 0;
        case InputEvent::MouseDown:
            // The column of the cell clicked.
            if (window == list_ && a4 >= Column::Description && a4 <= Column::Right - 1)
                xw_beep();
            return 1;
        case InputEvent::Button: return OnButton(a3);
        case InputEvent::Close: OnCloseRequest(); return 0;
        case WindowMessage::FieldEntered: OnEntered(a1); return 1;
        case WindowMessage::FieldLeft:
            if (DescriptionRow* const row = RowOf(a1); row && a1 == row->fields.width)
                LockWidth(*row, false);
            else if (row && a1 == row->fields.description && !row->mayDescribe)
                LockDescription(*row, false);
            return 1;
        case WindowMessage::FieldChanged: OnChanged(a1); return 1;
        default: return 1;
        }
    }

    short OnKey(short key)
    {
        const short field = xw_active_field(list_);
        const DescriptionRow* const row = RowOf(field);
        const bool typing = key == KeyCode::Character || key == KeyCode::Backspace ||
                            key == KeyCode::Delete || key == KeyCode::CtrlDelete || key == KeyCode::Insert;
        if (typing && row && field == row->fields.description && !row->mayDescribe) {
            xw_beep();
            xw_wr_message(list_, MessageKind::StatusLine, "Cannot change the description for this field.");
            return 0;
        }
        switch (key) {
        case KeyCode::Up:
        case KeyCode::Down:
            // A combo box chooses with them.
            if (row && field == row->fields.list)
                return 1;
            Step(key == KeyCode::Up ? -1 : 1);
            return 0;
        case KeyCode::PageUp:
        case KeyCode::PageDown: ScrollBy(key == KeyCode::PageUp ? -lines_ : lines_); return 0;
        case KeyCode::Enter:
            if (field != lastField_)
                return 1;
            xw_beep();
            return 0;
        default: return 1;
        }
    }

    void OnEntered(short field)
    {
        DescriptionRow* const row = RowOf(field);
        if (!row)
            return;
        ShowLineOf(*row);
        EnableButtons(*row);
        if (field == row->fields.width && WidthIsLocked(*row))
            LockWidth(*row, true);
        else if (field == row->fields.description && !row->mayDescribe)
            LockDescription(*row, true);
    }

    void OnChanged(short field)
    {
        DescriptionRow* const row = RowOf(field);
        if (!row)
            return;
        listsChanged_ = row->changed = true;
        if (field != row->fields.list)
            return;
        // The item chosen in the line becomes the list's default.
        cListContainer list;
        cl_string_to_cListContainer(lists_[row->number].c_str(), list);
        const short chosen = xw_get_field(list_, field, nullptr);
        if (chosen >= 1 && chosen < static_cast<short>(list.size())) {
            list[0] = list[static_cast<size_t>(chosen)];
            CString text;
            cl_cListContainer_to_string(list, text);
            lists_[row->number] = text.c_str();
        }
    }

    short OnButton(short button)
    {
        DescriptionRow* const row = RowOf(xw_active_field(list_));
        switch (button) {
        case kFormat:
            if (row)
                RunFormat(*row);
            return 0;
        case kCustomList:
            if (row)
                EditList(*row);
            return 0;
        case ButtonId::Ok: Accept(); return 0;
        case ButtonId::Cancel: Cancel(true); return 0;
        default: return 1;
        }
    }

    void RunFormat(DescriptionRow& row)
    {
        if (!row.sectioned || !row.format || !row.format(task_))
            return;
        sectionsChanged_ = true;
        xc_section_def whole{};
        xc_get_section_def(row.number, 0, &whole);
        if (!whole.description[0]) {
            CopyText(whole.description, row.current.description);
            whole.right_justify = row.current.right;
            whole.capitals = row.current.capitals;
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
        row.current.width = width;
        PutWidth(row);
        if (row.fields.width)
            LockWidth(row, HasSections(row.number));
    }

    void EditList(DescriptionRow& row)
    {
        if (!row.EditsList())
            return;
        cListContainer list;
        cl_string_to_cListContainer(lists_[row.number].c_str(), list);
        const std::string caption = (row.application.empty() ? "" : row.application + ' ') +
                                    InitialCapitals(FieldText(list_, row.fields.description)) + ':';
        xcl_run_custom_list_dialog(caption.c_str(), row.maxWidth, &list, row.application.c_str(), row.number);
        CString text;
        cl_cListContainer_to_string(list, text);
        lists_[row.number] = text.c_str();
        if (row.fields.list)
            x_fill_custom_list_combo(list_, row.fields.list, text);
        listsChanged_ = row.changed = true;
    }

    // Closing

    void Accept()
    {
        if (!TypedWidthsFit())
            return;
        if (listsChanged_ || sectionsChanged_)
            Save();
        Close(knTask::Idle);
    }

    // A width typed above the largest, with the user still in its field, is refused as leaving the field
    // would refuse it, rather than stored as the largest. One that the line shows as stored was typed by
    // nobody.
    bool TypedWidthsFit() const
    {
        for (const DescriptionRow& row : rows_) {
            if (!row.fields.width)
                continue;
            x_value_def value{};
            xw_get_field(list_, row.fields.width, &value);
            short failed = 0, position = 0;
            if (value.num != row.current.width &&
                !xw_edit_fields(list_, row.fields.width, row.fields.width, &failed, &position)) {
                xw_set_active_field(list_, failed);
                xw_move_entry_cursor(list_, failed, position);
                return false;
            }
        }
        return true;
    }

    // With `asks`, changes that would be lost are asked about first.
    void Cancel(bool asks)
    {
        if (asks && (sectionsChanged_ || AnyRowDiffers()) &&
            xw_wr_message(list_, MessageKind::NoYes, "Cancel changes?") != Answer::Yes)
            return;
        // What the format functions changed is in the copy only.
        if (sectionsChanged_)
            xc_rd_control_file(file_);
        Close(knTask::Cancelled);
    }

    void OnCloseRequest()
    {
        if (!listsChanged_)
            return Cancel(true);
        switch (xw_wr_message(list_, MessageKind::YesNoCancel,
                              "Do you want to save changes to Custom Descriptions?")) {
        case Answer::Yes: return Accept();
        case Answer::No: return Cancel(false);
        default: return;
        }
    }

    void Save()
    {
        bool stored = false;
        for (DescriptionRow& row : rows_) {
            if (!row.changed)
                continue;
            if (const FieldForm typed = Typed(row); typed != row.current) {
                if (typed.capitals != row.current.capitals)
                    xw_wr_message(list_, MessageKind::Warning,
                                  ("Changing the " + InitialCapitals(typed.description) +
                                   " Capitals\roption may cause incompatibilities with existing data.")
                                      .c_str());
                row.current = typed;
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
            if (row.hasList)
                stored |= StoreList(row);
        }
        if (!stored && !sectionsChanged_)
            return;
        knApplication* const application = KNGetApplication();
        if (!application || application->ChangeCustomDescriptions(true)) {
            // A write that fails must not leave the changes in the copy as if they were stored.
            if (!xc_wr_control_file(file_))
                xc_rd_control_file(file_);
        } else {
            xc_rd_control_file(file_);
            application->ChangeCustomDescriptions(false);
        }
    }

    // Back at the field table's own list, the company keeps none.
    bool StoreList(const DescriptionRow& row) const
    {
        if (!ListChanged(row))
            return false;
        const std::string& edited = lists_.at(row.number);
        CString defaults;
        x_get_knfield_text(row.number, defaults);
        xc_put_custom_list(row.number, edited == defaults.c_str() ? CString() : CString(edited.c_str()));
        return true;
    }

    void Close(knTask::StatusType status)
    {
        status_ = status;
        xw_cls_window(parent_);
    }

    // The frame has closed, and the list with it.
    void Finish()
    {
        xc_cls_control_file(file_);
        const short task = task_;
        const knTask::StatusType status = status_;
        delete this;
        if (knTask* const running = KNGetApplication() ? KNGetApplication()->FindTask(task) : nullptr)
            running->End(status);
    }

    const short task_;
    const short file_;
    short parent_ = 0;
    short list_ = 0;
    bool ready_ = false;
    // Any field was changed, and what the format functions changed.
    bool listsChanged_ = false;
    bool sectionsChanged_ = false;
    short lastField_ = 0;
    short lines_ = 0;
    // The buttons that are there.
    bool anyFormat_ = false;
    bool anyList_ = false;
    std::vector<DescriptionRow> rows_;
    std::map<short, std::string> lists_; // by field, as edited
    knTask::StatusType status_ = knTask::Idle;
};

} // namespace

short x_custom_descriptions(short task, short screen_file)
{
    const short file = xc_open_control_file(ControlFileMode::Write);
    if (file == kControlFileNotOpen)
        return -1;
    if (knTask* const running = KNGetApplication() ? KNGetApplication()->FindTask(task) : nullptr)
        running->knTask::Start();
    return DescriptionsWindow::Open(task, screen_file, file);
}

knCustomDescriptionsTask::~knCustomDescriptionsTask()
{
    if (screens_)
        xw_cls_screen_file(screens_);
}

void knCustomDescriptionsTask::Start()
{
    if (Status() != Idle)
        return;
    screens_ = xw_open_screen_file("KN");
    if (x_custom_descriptions(static_cast<short>(ID()), screens_) >= 0)
        return;
    xw_cls_screen_file(screens_);
    screens_ = 0;
}

void knCustomDescriptionsTask::End(StatusType status)
{
    knTask::End(status);
    if (screens_)
        xw_cls_screen_file(std::exchange(screens_, short{0}));
}

bool knCustomDescriptionsTask::IsEnabled() const
{
    return knTask::IsEnabled() && !KNGetApplication()->ActiveTasks();
}
