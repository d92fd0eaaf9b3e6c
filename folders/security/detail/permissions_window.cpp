// The permissions of one operator or group: a check box for each securable task, in a list that scrolls.

#include "appframe/application.h"
#include "folders/security.h"
#include "folders/security/detail/application_file.h"
#include "folders/security/detail/securable_task.h"
#include "folders/security/detail/windows.h"
#include "platform/sys/text.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/internal/dialog_window.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <memory>

namespace kn::security {

namespace {

// Rows and columns are those of the list and its frame; kVisibleRows is also the length of a page
// in OnKey.
constexpr short kOuterColumns = 45, kVisibleRows = 14;
constexpr short kNothingAllowed = 10; // a message of the operators' panel
// Exit and Undo carry the same numbers as in RosterWindow::Button; Copy takes the number after its
// last one, Groups at 27.
enum Button : short { Exit = 4, Undo = 22, Copy = 28 };

// Its Form is the list. It belongs to the outer window, and ends with it.
class PermissionsForm : Form {
public:
    PermissionsForm(SetupState& setup, PermissionsRequest request)
        : setup_(setup), request_(std::move(request))
    {}

    // False is returned only before a window is opened, so the caller can still destroy the object
    // itself. The later steps build on one another: DrawLines makes the fields that Mark fills and
    // counts the rows that ScrollTo needs.
    bool Open()
    {
        const short mode = request_.mayChange ? SecFile::SharedUpdate : SecFile::Read;
        // The library's file is opened only when some line keeps its option there. In the
        // library's own application no line does.
        if (!file_.Open(KNGetApplication()->Abbr(), mode) ||
            (AnyInLibrary(tasks_) && !libraryFile_.Open(kLibraryApplication, mode)))
            return false;
        OpenWindows();
        DrawLines();
        Mark(request_.sources);
        SetChanged(false);
        ScrollTo(1);
        return true;
    }

private:
    short LineCount() const { return static_cast<short>(tasks_.size()); }
    // Fields are numbered from 1, the elements of tasks_ from 0.
    const SecurableTask& TaskAt(short field) const { return tasks_[field - 1]; }

    // Building

    void OpenWindows()
    {
        const bool sets = request_.mayChange;
        xw_wind_def outer = DialogWindow(kVisibleRows + 3, kOuterColumns, sets ? short{9240} : short{9230},
                                         sets ? "Set Security Permissions" : "View Security Permissions");
        outer.context_help = 1;
        outer.owner = setup_.task;
        outer.message_fun = PermissionsMessage;
        // The list gets the same function and object, so PermissionsMessage has to tell the two
        // windows apart by their handles.
        outer.user_data = this;
        outer_ = xw_open_window(&outer);
        xw_draw_button(outer_, Exit, 0, 0, 0, 0, "E~xit", true);
        if (sets) {
            xw_draw_button(outer_, Undo, 0, 0, 0, 0, "~Undo", false);
            xw_draw_button(outer_, Copy, 0, 0, 0, 0, "~Copy...", false);
        }
        const std::string caption = Format(sets ? "Select the options that are allowed for %s."
                                                : "The following options are allowed for %s.",
                                           request_.holder.name.c_str());
        // Centres the caption. A length of 50 gives column (90 - 50) / 4 + 1 = 11; with a long
        // name the result drops below 2, and column 2 is taken.
        xw_wr_string(outer_, 2,
                     std::max((2 * kOuterColumns - xw_string_length(0, caption.c_str())) / 4 + 1, 2),
                     TextKind::Left, 0, 0, caption.c_str());

        xw_wind_def list{.rows = kVisibleRows,
                         .columns = 37,
                         .relative_window = outer_,
                         .vertical_placement = Placement::End,
                         .related = 1,
                         .parent = outer_,
                         .border = 1,
                         .vertical_scroll = 1,
                         .popup = 1,
                         .owner = setup_.task,
                         .message_fun = PermissionsMessage,
                         .user_data = this};
        // PermissionsMessage hands nothing to Handle while window is 0, so messages sent during
        // the opening do not reach an object without a list.
        window = xw_open_window(&list);
    }

    // Each menu has a box around its lines.
    void DrawLines()
    {
        short boxRow = 0;
        for (short field = 1; field <= LineCount(); ++field) {
            const SecurableTask& task = TaskAt(field);
            // A menu leaves room for the edges of the boxes: the first stands in row 2, a later
            // one three rows below the line before it. Menu, task, task, menu, task come to rows
            // 2, 3, 4, 7 and 8.
            rows_ += task.kind == SecurableTask::Menu ? 2 + (field > 1) : 1;
            if (task.kind == SecurableTask::Menu)
                boxRow = rows_;
            const auto column = static_cast<short>(2 * task.kind + 3);
            xw_wr_string(window, rows_, column + 3, TextKind::Left, 0, 0, task.name);
            const xw_field_def box{.type = FieldType::YesNo,
                                   .row = rows_,
                                   .column = column,
                                   .width = 1,
                                   .display_only = !request_.mayChange};
            xw_ins_field(window, field, &box);
            // The last line of a menu closes its box; the test for the end comes first, as there
            // is no next line to look at then. With a menu in row 2 and its last task in row 4 the
            // box runs from 1 to 9.
            if (field == LineCount() || TaskAt(field + 1).kind == SecurableTask::Menu)
                xw_draw_box(window, 2 * boxRow - 3, 2, 2 * rows_ + 1, 70, LineStyle::Grey, 0,
                            LineLayer::UnderText, false);
        }
        // One blank row below the last line lets the list scroll past the edge of the last box. It
        // also makes rows_ at least 1, and ShowScrollPosition divides by it.
        xw_wr_string(window, ++rows_, 1, TextKind::Left, 0, 0, " ");
    }

    // The marks

    StoredOptions OptionsOf(const Holder& holder)
    {
        SecurityOperator person(holder.name);
        SecurityGroup group(holder.name);
        OperatorOptions ofPerson(holder.name);
        GroupOptions ofGroup(holder.name);
        GroupOptions ofGroupInLibrary(holder.name);
        OperatorOptions ofPersonInLibrary(holder.name);
        // The braces fill StoredOptions by position: common options, those of the application,
        // those of the library.
        if (holder.isGroup) {
            setup_.file.ReadGroup(group);
            file_.ReadGroupOptions(ofGroup);
            libraryFile_.ReadGroupOptions(ofGroupInLibrary);
            return {group.Options(), ofGroup.Options(), ofGroupInLibrary.Options()};
        }
        setup_.file.ReadOperator(person);
        file_.ReadOperatorOptions(ofPerson);
        libraryFile_.ReadOperatorOptions(ofPersonInLibrary);
        return {person.Options(), ofPerson.Options(), ofPersonInLibrary.Options()};
    }

    // Whatever any of them has.
    void Mark(const std::vector<Holder>& holders)
    {
        // Starts empty and only gathers, so without holders each box ends up unchecked.
        StoredOptions all;
        for (const Holder& holder : holders) {
            const StoredOptions options = OptionsOf(holder);
            all.common.Merge(options.common);
            all.application.Merge(options.application);
            all.library.Merge(options.library);
        }
        // A menu has no option of its own: IsIn is false for it, and its box is first cleared,
        // then checked by any checked line below. That works because a menu comes before its
        // tasks.
        for (short field = 1, menu = 0; field <= LineCount(); ++field) {
            if (TaskAt(field).kind == SecurableTask::Menu)
                menu = field;
            PutChoice(field, TaskAt(field).IsIn(all));
            if (Choice(field))
                PutChoice(menu, true);
        }
        EnableLines();
    }

    // Whether all the lines that this one stands under are checked.
    bool Counts(short field) const
    {
        // Walks upwards and stops only at a line of a lesser kind, which is the parent. For a
        // sub-task it passes over its sister sub-tasks, tests the task, passes over other tasks
        // and tests the menu. The line's own box is not looked at. The walk ends because the first
        // line is a menu.
        for (int depth = TaskAt(field).kind; depth > 0; --field)
            if (TaskAt(field - 1).kind < depth && (depth = TaskAt(field - 1).kind, !Choice(field - 1)))
                return false;
        return true;
    }

    // Marks are left as they are: a line under an unchecked menu is disabled but keeps its check,
    // and Store leaves it out by asking Counts again.
    void EnableLines() const
    {
        for (short field = 1; request_.mayChange && field <= LineCount(); ++field)
            EnableField(field, Counts(field));
    }

    void SetChanged(bool changed)
    {
        changed_ = changed;
        // Undo stands in the outer window, not in the list that this Form serves, and exists only
        // when changes are allowed.
        if (request_.mayChange)
            Form{outer_}.EnableButton(Undo, changed);
    }

    void CopyMarks()
    {
        const short list =
            xw_display_panel(setup_.screenFile, "SEC", "CPYOPTS", setup_.task, nullptr, nullptr);
        xs_select_def choice{
            .owner = setup_.task, .rows = kVisibleRows, .include_groups = 1, .include_operators = 1};
        const bool chosen = xs_select_access(&choice, nullptr);
        xw_cls_window(list);
        // Nothing has been touched so far, so cancelling leaves marks and changed_ alone.
        if (!chosen)
            return;

        // The user is taken out of the boxes first, since the new marks may disable the one he is
        // in. ScrollTo finds him another.
        xw_set_active_field(window, 0);
        SecurityOperator person(choice.id);
        // An id that cannot be read as an operator is taken for a group.
        const bool isGroup = !setup_.file.ReadOperator(person);
        // An operator who does not go by his own options gets the marks of all his groups
        // together; if he is in none, the list is cleared.
        Mark(isGroup || person.Level() == AccessLevel::ByOwnOptions
                 ? std::vector<Holder>{{choice.id, isGroup}}
                 : GroupsOf(choice.id));
        // An unrestricted operator may do everything whatever is stored for him, so each box is
        // checked over the marks just made, and the lines must be enabled anew.
        for (short field = 1; !isGroup && person.Level() == AccessLevel::Unrestricted && field <= LineCount();
             ++field)
            PutChoice(field, true);
        EnableLines();
        SetChanged(true);
        ScrollTo(Top());
    }

    std::vector<Holder> GroupsOf(const CString& id)
    {
        // Membership is kept with the groups, so all of them are gone through.
        std::vector<Holder> groups;
        SecurityGroup group;
        for (bool found = setup_.file.FirstGroup(group); found; found = setup_.file.NextGroup(group))
            if (group.HasMember(id))
                groups.push_back({group.Name(), true});
        return groups;
    }

    // Options that are not listed here, such as those of other applications, stay.
    bool Store()
    {
        // The holder must be saved first, because Write reads his record back and fails without
        // it. A refusal keeps the window open.
        if (!request_.saveHolder())
            return false;
        // The holder's own options are the base, not those of request_.sources, from which the
        // marks may have come.
        StoredOptions options = OptionsOf(request_.holder);
        bool any = false;
        for (short field = 1; field <= LineCount(); ++field) {
            // A checked task under an unchecked menu is not allowed, and its option is removed.
            const bool allowed = Choice(field) && Counts(field);
            allowed ? TaskAt(field).AddTo(options) : TaskAt(field).RemoveFrom(options);
            any |= allowed;
        }
        // This only tells the user; the empty choice is stored all the same.
        if (!any)
            xw_wr_message(setup_.operatorsWindow, kNothingAllowed, "");
        return Write(options);
    }

    bool Write(const StoredOptions& options)
    {
        // Takes the entry by value and returns the changed copy, so the rest of a record that was
        // read goes back as it was.
        const auto with = [](auto entry, const SecurityOptions& set) {
            entry.SetOptions(set);
            return entry;
        };
        const CString& name = request_.holder.name;
        const bool inLibrary = AnyInLibrary(tasks_);
        // The common options are part of the holder's record, which is therefore read before it is
        // written. The first step that fails ends the chain with false, and OnClose then keeps the
        // window.
        if (SecurityGroup group(name); request_.holder.isGroup)
            return setup_.file.ReadGroup(group) && setup_.file.WriteGroup(with(group, options.common)) &&
                   file_.WriteGroupOptions(with(GroupOptions(name), options.application)) &&
                   (!inLibrary || libraryFile_.WriteGroupOptions(with(GroupOptions(name), options.library)));
        SecurityOperator person(name);
        return setup_.file.ReadOperator(person) && setup_.file.WriteOperator(with(person, options.common)) &&
               file_.WriteOperatorOptions(with(OperatorOptions(name), options.application)) &&
               (!inLibrary ||
                libraryFile_.WriteOperatorOptions(with(OperatorOptions(name), options.library)));
    }

    // Moving about

    short Top() const
    {
        short row, column;
        xw_get_origin(window, &row, &column);
        return row;
    }

    // With 40 rows 26 are hidden, so the top row runs from 1 to 27; with 14 or fewer it stays 1.
    int HiddenRows() const { return std::max(rows_ - kVisibleRows, 0); }

    void ShowScrollPosition() const
    {
        xw_wind_def list;
        xw_get_window_def(window, &list);
        // Percentages: with 40 rows and row 14 on top the position is 13 * 100 / 26 = 50 and the
        // extent 14 * 100 / 40 = 35. When all rows fit they are -1 and 100.
        list.vertical_position = static_cast<short>(HiddenRows() ? (Top() - 1) * 100 / HiddenRows() : -1);
        list.vertical_extra = static_cast<short>(std::min(kVisibleRows * 100 / rows_, 100));
        // The definition just read is written back, and Keep leaves the window in its place.
        list.vertical_placement = list.horizontal_placement = Placement::Keep;
        xw_chg_window(window, &list);
    }

    // The user is taken along, to the nearest box that is in view.
    void ScrollTo(int top) const
    {
        // Callers may ask for rows beyond either end; the limit is applied before the number is
        // narrowed to short.
        top = std::clamp(top, 1, HiddenRows() + 1);
        xw_set_origin(window, static_cast<short>(top), 1);
        const short active = xw_active_field(window);
        short nearest = 0;
        // Takes the first enabled box in view, then goes on to later ones up to the active field.
        // With fields 5 to 12 in view, active field 3 gives 5, 8 stays 8, and 20 gives 12. With no
        // active field it is the first, and with no enabled box 0.
        for (short field = 1; field <= LineCount(); ++field)
            if (const xw_field_def box = Definition(field); !box.disabled && box.row >= top &&
                                                            box.row < top + kVisibleRows &&
                                                            (!nearest || field <= active))
                nearest = field;
        xw_set_active_field(window, nearest);
        ShowScrollPosition();
    }

    void Step(int direction) const
    {
        // Disabled boxes are passed over; when none is left in that direction the user stays where
        // he is.
        for (int field = xw_active_field(window) + direction; field >= 1 && field <= LineCount();
             field += direction)
            if (!Definition(field).disabled)
                return xw_set_active_field(window, field);
    }

    // Messages

    bool OnKey(short key) const
    {
        if (key == KeyCode::Up || key == KeyCode::Down)
            Step(key == KeyCode::Up ? -1 : +1);
        else if (key == KeyCode::PageUp || key == KeyCode::PageDown)
            ScrollTo(Top() + (key == KeyCode::PageUp ? -kVisibleRows : kVisibleRows));
        else
            return false;
        return true;
    }

    void OnClose(bool asks)
    {
        // Exit saves without asking; closing the window in another way asks first, and only when
        // there are changes.
        const short answer = !changed_ ? short{Answer::No}
                             : asks
                                 ? xw_wr_message(0, MessageKind::YesNoCancel,
                                                 "Do you want to save changes to the security permissions?")
                                 : short{Answer::Yes};
        // Cancel or a failed Store leaves the window open. Closing it deletes this object, so
        // nothing of it may be used afterwards, here or in Handle.
        if (answer == Answer::No || (answer == Answer::Yes && Store()))
            xw_cls_window(outer_);
    }

    void OnUndo()
    {
        xw_set_active_field(window, 0);
        // The marks are read from the files again, so Undo also takes back a Copy.
        Mark(request_.sources);
        SetChanged(false);
        ScrollTo(Top());
    }

    // True when it is dealt with.
    bool Handle(short message, short code, short target)
    {
        switch (message) {
        case InputEvent::Key: return OnKey(code);
        case InputEvent::VerticalScroll:
            // The arrows of the scroll bar move the list by a row, whereas the arrow keys move the
            // user from box to box.
            if (code == KeyCode::Up || code == KeyCode::Down)
                ScrollTo(Top() + (code == KeyCode::Up ? -1 : +1));
            else
                OnKey(code);
            return true;
        // The reverse of ShowScrollPosition: with 26 hidden rows, 50 gives 50 * 26 / 100 + 1 = 14.
        case InputEvent::VerticalThumb: ScrollTo(code * HiddenRows() / 100 + 1); return true;
        case InputEvent::Close: OnClose(true); return true;
        case InputEvent::Button:
            if (code == Exit)
                OnClose(false);
            else if (code == Undo)
                OnUndo();
            else if (code == Copy)
                CopyMarks();
            return code != ButtonId::Help;
        case WindowMessage::FieldLeft:
            // Tab from the last box, or Shift+Tab from the first, shows that end of the list whole.
            if (target == 1 || target == LineCount()) {
                // The edges of the outermost boxes lie above the first line and below the last, so
                // showing just the active field would cut them off.
                xw_set_origin(window, static_cast<short>(target == 1 ? 1 : HiddenRows() + 1), 1);
                ShowScrollPosition();
            }
            return false;
        case WindowMessage::FieldEntered: ShowScrollPosition(); return false;
        case WindowMessage::FieldChanged:
            SetChanged(true);
            // The changed box may be a menu or a task that others stand under.
            EnableLines();
            return false;
        default: return false;
        }
    }

    static short PermissionsMessage(short window, short message, short, short, short code, short target,
                                    short)
    {
        auto* const self = static_cast<PermissionsForm*>(xw_get_data(window));
        // The result is turned round: 0 for a message that Handle has dealt with, 1 for the rest.
        if (message != WindowMessage::Closing)
            return !self || !self->window || !self->Handle(message, code, target);
        // Cleared before the object goes, so that a later message for this window finds null. The
        // list only lets go of the object; the outer window deletes it.
        xw_put_data(window, nullptr);
        if (window == self->outer_)
            delete self;
        return 1;
    }

    SetupState& setup_;
    // Marks are taken from its sources, but stored for its holder.
    const PermissionsRequest request_;
    // The order is that of the fields, and the parent of a line is found by position, so it must
    // not change while the window is open.
    const std::vector<SecurableTask> tasks_ = SecurableTasks();
    SecFile file_;
    SecFile libraryFile_; // open only when it keeps some of the lines
    short outer_ = 0;
    // The last row in use, counted up by DrawLines.
    short rows_ = 0;
    bool changed_ = false;
};

} // namespace

void OpenPermissionsWindow(SetupState& setup, PermissionsRequest request)
{
    // If Open fails, the pointer deletes the object; once it succeeds, the windows hold it and the
    // pointer must let go.
    if (auto window = std::make_unique<PermissionsForm>(setup, std::move(request)); window->Open())
        window.release();
}

} // namespace kn::security
