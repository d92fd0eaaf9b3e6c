// The custom-field window: the custom fields of one record type, a row each, in a column that scrolls.

#include "recmaint/detail/custom_window.h"

#include "base/errors.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "recmaint/custom_fields.h"
#include "recmaint/detail/operations.h"
#include "resources/messages/recmaint.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/internal/dialog_window.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/window.h"

#include <algorithm>

namespace kn::recmaint {

namespace {

// Measured in cells: labels end in cell 25 and fields begin in 27, which leaves one blank cell
// between them.
constexpr short kLabelEnd = 25;
constexpr short kFieldColumn = 27;
constexpr short kFieldHelp = 9000;
constexpr short kComboLines = 10;
constexpr short kScrollBarCells = 2;
constexpr char kNoCustomFields[] = "No custom fields yet: the Custom Fields task adds them.";

// Close and Cancel share a number; which is meant depends on the window's use, as only the
// definitions window has Close. The other uses read it as Cancel.
struct Id {
    enum : short {
        Close = 1,
        Cancel = 1,
        Ok = 3,
        Previous = 8,
        Next = 9,
        Attachments = 10,
        Add = 11,
        Delete = 13
    };
    enum : short { Change = 100, DeleteRecord = 101 };
};

bool IsChoiceField(short type)
{
    return type == FieldType::Combo;
}

// Calls `fn(index, shown)` for each field of the window that is not hidden.
template <class Fn>
void ForEachShownField(short window, Fn fn)
{
    // Hidden fields are passed over but still counted, so the index given to fn can be turned into
    // a file field number.
    for (short index = 1; index <= xw_num_fields(window); ++index) {
        xw_field_def shown{};
        xw_get_field_def(window, index, &shown);
        if (!shown.hidden)
            fn(index, shown);
    }
}

} // namespace

// The record type is loaded here, before any window exists, so that a caller can check it and give
// the object up again.
CustomFieldWindow::CustomFieldWindow(CustomUse use_, short file_, short recordType_, short owner_)
    : use(use_), definitionMode(use_ == CustomUse::Task), file(file_), recordType(recordType_), owner(owner_)
{
    type = custom::RecordDef(file, recordType);
    target.dictionary = file;
    target.recordType = recordType;
}

// The definitions window and its outer window both carry the same object. The answer is null once
// a window has handled its Closing message, so callers must test it.
CustomFieldWindow* CustomFieldWindow::Of(short window)
{
    return static_cast<CustomFieldWindow*>(xw_get_data(window));
}

// Reads the dictionary anew on each call. Index counts from 1 and includes hidden fields: if
// First() is 42, index 3 is field 44.
xio_fld_def CustomFieldWindow::FieldDef(short index) const
{
    xio_fld_def definition{};
    xio_get_fld_def(file, static_cast<short>(First() + index - 1), &definition, kFull);
    return definition;
}

// Must follow a change to the definitions and come before Build, which would otherwise work from
// the old field numbers and counts.
void CustomFieldWindow::ReloadType()
{
    type = custom::RecordDef(file, recordType);
}

// Opens the window and fills it. For the definitions use, the outer window must already be open,
// because three of the buttons are drawn on it. The object is handed over as user data in the
// definition, so messages can find it from the start.
short CustomFieldWindow::Open(xw_wind_def& definition)
{
    definition.message_fun = Message;
    definition.user_data = this;
    definition.vertical_scroll = 1;
    window = xw_open_window(&definition);
    if (use == CustomUse::Task)
        xw_draw_button(window, Id::Close, 0, 0, 0, 0, "~Close", 0);
    else if (use == CustomUse::Record) {
        xw_draw_button(window, Id::Cancel, 0, 0, 0, 30, "Cancel", 0);
        xw_draw_button(window, Id::Ok, 0, 0, 0, 30, "~OK", 1);
        xw_highlight_button(window, Id::Ok);
    }
    if (definitionMode) {
        xw_wind_def outerDef{};
        xw_get_window_def(outer, &outerDef);
        // For the outer window of 77 columns this gives 140, to the right of the list.
        const auto column = static_cast<short>(2 * outerDef.columns - 14);
        xw_draw_button(outer, Id::Add, 4, column, 3, 18, "~Add...", 0);
        xw_draw_button(outer, Id::Change, 8, column, 3, 18, "Cha~nge...", 0);
        xw_draw_button(outer, Id::Delete, 12, column, 3, 18, "~Delete", 0);
        xw_highlight_button(outer, Id::Add);
    }
    // Comes last, as it draws into the window just opened and enables or disables the buttons
    // drawn above.
    Build();
    return window;
}

// Gives each field a place in the window but only the shown ones a row. With the second of three
// fields hidden, the window fields are 1, 2, 3 and their rows 1, 0, 2. InsertField raises visible
// as it goes, and the next row is taken from it. The window must have no fields when this runs.
void CustomFieldWindow::Build()
{
    visible = 0;
    for (short index = 1; index <= Count(); ++index)
        InsertField(index, FieldDef(index).hidden ? short{0} : static_cast<short>(visible + 1));
    SetDefinitionButtons();
    if (visible > 0)
        ActivateField(1);
    else if (use == CustomUse::Page) {
        const std::string said = emptyText.empty() ? std::string(kNoCustomFields) : emptyText;
        short row = 1;
        // Writes one row for each part between carriage returns. For "A\rB", A goes to row 1 and
        // start becomes 2, B goes to row 2 and start becomes 4, past the size of 3. The min turns
        // "not found" into the end of the text.
        for (size_t start = 0; start <= said.size(); ++row) {
            const size_t end = std::min(said.find('\r', start), said.size());
            xw_wr_string(window, row, 2, TextKind::Left, 0, 0, said.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    UpdateScrollBar();
    xw_wr_panel(window);
}

// Add is closed off at the limit of visible fields or of record length; Change and Delete need a
// field to act on. Called after each inserted row, as each can alter the answer.
void CustomFieldWindow::SetDefinitionButtons()
{
    if (!definitionMode)
        return;
    visible >= custom::kMaxVisibleFields || custom::AtLengthLimit(target) ? xw_disable_button(outer, Id::Add)
                                                                          : xw_enable_button(outer, Id::Add);
    for (const short id : {short{Id::Change}, short{Id::Delete}})
        visible > 0 ? xw_enable_button(outer, id) : xw_disable_button(outer, id);
}

void CustomFieldWindow::WriteLabel(short index, short row, bool clear)
{
    const xio_fld_def definition = FieldDef(index);
    const std::string label(TextOf(definition.description));
    if (clear)
        xw_clr_part(window, row, row, 1, kLabelEnd, 0);
    // A description of wide letters, such as one in capitals, is wider than its characters' cells: it would
    // begin before the window's edge, cut off there.
    const short font = xw_string_length(0, label.c_str()) > 2 * kLabelEnd ? short{FontFlag::Small} : short{0};
    // Places the label so that it ends in cell 25: one of 10 characters starts in cell 16. One of
    // 30 would start at -4 and is brought to 1.
    xw_wr_string(window, row, static_cast<short>(std::max<int>(kLabelEnd - std::ssize(label) + 1, 1)),
                 TextKind::Right, 0, font, label.c_str());
}

void CustomFieldWindow::InsertField(short index, short row)
{
    const xio_fld_def definition = FieldDef(index);
    const short field = static_cast<short>(First() + index - 1);
    x_value_def value{};
    if (definition.hidden || row == 0) {
        // A hidden field still takes its place as a one-cell alpha field. Without it the later
        // window fields would no longer line up with the file's, and Store would put values into
        // the wrong fields.
        const xw_field_def hidden{
            .type = FieldType::Alpha, .row = 1, .column = kFieldColumn, .width = 1, .hidden = 1};
        xw_ins_field(window, index, &hidden);
        xw_hide_fields(window, index, index);
        return;
    }
    // The definitions window shows no record, so the buffer is not read and the value stays blank.
    if (!definitionMode)
        xio_get_field(file, 0, field, &value);
    std::vector<std::string> items;
    if (IsChoiceField(definition.type)) {
        for (short item = 1; item <= definition.items; ++item) {
            char text[kItemTextSize]{};
            xio_get_item_alpha(file, field, item, nullptr, text);
            items.emplace_back(text);
        }
        if (definitionMode)
            value.num = 1;
        // Brings a choice within its items: with five items, 0 becomes 1 and 7 becomes 5. Without
        // items the upper bound is 1, which keeps the range valid for clamp.
        value.num = std::clamp<double>(value.num, 1, std::max<int>(definition.items, 1));
    }

    WriteLabel(index, row, false);
    xw_field_def shown{.type = definition.type,
                       .row = row,
                       .column = kFieldColumn,
                       .width = std::max<short>(definition.display_length, 1),
                       .help_id = kFieldHelp};
    switch (definition.type) {
    case FieldType::Alpha:
        shown.lines = 1;
        shown.capitals = definition.capitals;
        shown.right_justify = definition.right_justify;
        // Text longer than the field is wide gets its full length, so 60 characters can be entered
        // in a field 30 wide.
        if (definition.length > shown.width)
            shown.text_length = definition.length;
        break;
    case FieldType::Numeric:
        shown.is_signed = definition.is_signed;
        shown.no_zero = mark::NoZero(definition);
        shown.decimals = definition.decimals;
        // A dictionary's width may draw the field wider than the digits that the file keeps.
        shown.bound_digits = definition.length;
        shown.bound_decimals = definition.decimals;
        shown.commas = mark::Commas(definition);
        shown.show_zero = mark::ShowZero(definition);
        break;
    case FieldType::YesNo: shown.width = 1; break;
    case FieldType::Date: shown.month_year = definition.month_year; break;
    case FieldType::Time: shown.elapsed_time = definition.elapsed; break;
    case FieldType::Phone:
        // Every format keeps the same storage: a number kept in a longer form scrolls rather than being cut.
        if (definition.storage > shown.width)
            shown.text_length = definition.storage;
        break;
    case FieldType::Combo: shown.lines = kComboLines; break;
    default: break;
    }
    // In the definitions window the fields are only samples, so none is required there.
    shown.required = !definitionMode && mark::Required(definition);
    xw_ins_field(window, index, &shown);
    // Rows must be inserted from the top down, because visible simply takes the row last inserted.
    visible = row;
    SetDefinitionButtons();
    const short half = static_cast<short>(2 * row);
    // Boxes are drawn in half cells. For row 3 this one runs from 4 to 6 down and from 52 to 54
    // across, around the single cell of the field.
    if (definition.type == FieldType::YesNo)
        xw_draw_inset_box(window, half - 2, 2 * kFieldColumn - 2, half, 2 * kFieldColumn);
    if (IsChoiceField(definition.type)) {
        int widest = shown.width;
        for (const std::string& item : items) {
            xw_ins_combo(window, index, static_cast<short>(xw_num_combo_items(window, index) + 1),
                         item.c_str());
            // Turns half cells into whole ones, rounded up, plus one to spare: an item measuring
            // 21 needs 12 cells.
            widest = std::max(widest, (xw_string_length(0, item.c_str()) + 1) / 2 + 1);
        }
        if (widest > shown.width) {
            shown.width = static_cast<short>(widest);
            xw_chg_field(window, index, &shown);
        }
        // Drawn after the widening, as its right edge depends on the final width: with 12 cells it
        // lies at 2 * (27 + 12 + 2) - 2 = 80.
        xw_draw_inset_box(window, half - 2, 2 * kFieldColumn - 2, half,
                          static_cast<short>(2 * (kFieldColumn + shown.width + kScrollBarCells) - 2));
    }
    // In the definitions window only a choice is given a value, its first item; other fields stay
    // empty.
    if (!definitionMode || IsChoiceField(definition.type)) {
        LongTextIntoShortField(definition, shown, value);
        xw_put_field(window, index, &value);
        xw_wr_fields(window, index, index);
    }
}

// Loads the values from the record buffer into the fields that exist already. Rows and labels are
// not rebuilt, so a changed definition does not show through this call.
void CustomFieldWindow::Refresh()
{
    ForEachShownField(window, [&](short index, const xw_field_def& shown) {
        x_value_def value{};
        xio_get_field(file, 0, static_cast<short>(First() + index - 1), &value);
        if (shown.type == FieldType::Combo)
            value.num = std::clamp<double>(value.num, 1, std::max<int>(xw_num_combo_items(window, index), 1));
        LongTextIntoShortField(FieldDef(index), shown, value);
        xw_put_field(window, index, &value);
    });
    // What was just loaded is not an edit by the user, so the flag is cleared after the fields are
    // filled.
    valuesChanged = false;
    if (visible > 0)
        xw_wr_panel(window);
}

// True if all fields pass or there is none. Otherwise the failing field is scrolled into view and
// made active before the cursor is put at the faulty position, and the caller must stop what it
// was about to do.
bool CustomFieldWindow::Validate()
{
    short field = 0, position = 0;
    if (visible == 0 || xw_edit_panel(window, &field, &position))
        return true;
    ActivateField(field);
    xw_move_entry_cursor(window, field, position);
    return false;
}

// Only what the user changed: a field may show less than the file holds (a two-digit year, a time without its
// seconds), and its text read back would lose the rest. A choice stands as shown, its number brought within
// the items.
void CustomFieldWindow::Store()
{
    // Puts the values into the record buffer only; writing the record is left to whoever opened
    // the window. Call it after Validate, as End does, since nothing is checked here.
    ForEachShownField(window, [&](short index, const xw_field_def& shown) {
        if (!shown.changed && shown.type != FieldType::Combo)
            return;
        x_value_def value{};
        xw_get_field(window, index, &value);
        ShortFieldIntoLongText(FieldDef(index), value);
        const auto field = static_cast<short>(First() + index - 1);
        YearInTheRecordsCentury(file, 0, field, window, index, value);
        xio_put_field(file, 0, field, &value);
    });
}

// Scrolling

short CustomFieldWindow::ShownRows() const
{
    xw_wind_def definition{};
    xw_get_window_def(window, &definition);
    // At least one row, so that paging moves by something and the sums for the scroll bar never
    // divide by zero.
    return std::max<short>(definition.rows, 1);
}

short CustomFieldWindow::Origin() const
{
    short row = 1, column = 1;
    xw_get_origin(window, &row, &column);
    return row;
}

// A hidden field answers 0, although its placeholder was inserted at row 1; callers use 0 to pass
// over it.
short CustomFieldWindow::RowOf(short index) const
{
    xw_field_def shown{};
    xw_get_field_def(window, index, &shown);
    return shown.hidden ? short{0} : shown.row;
}

short CustomFieldWindow::IndexAtRow(short row) const
{
    for (short index = 1; index <= xw_num_fields(window); ++index)
        if (RowOf(index) == row)
            return index;
    // No field has this row. ActivateField ignores 0, so the result can be handed straight to it.
    return 0;
}

// Scrolls no further than needed before activating. With ten rows in view from row 1, going to row
// 12 scrolls to 12 - 10 + 1 = 3, so it becomes the last row shown; a row above the view becomes
// the first. Hidden fields and numbers below 1 are ignored.
void CustomFieldWindow::ActivateField(short index)
{
    if (index < 1 || RowOf(index) == 0)
        return;
    const short row = RowOf(index);
    if (row < Origin() || row >= Origin() + ShownRows())
        ScrollTo(row < Origin() ? row : row - ShownRows() + 1, 0, false);
    xw_set_active_field(window, index);
}

void CustomFieldWindow::UpdateScrollBar()
{
    const short shown = ShownRows();
    xw_wind_def definition{};
    xw_get_window_def(window, &definition);
    const bool fits = visible <= shown;
    // Both are percentages. With 30 rows, 10 of them in view from row 11, the position is 10 * 100
    // / 20 = 50 and the size 10 * 100 / 30 = 33. The test for fits also keeps the divisors above
    // zero.
    const auto position = static_cast<short>(fits ? -1 : (Origin() - 1) * 100 / (visible - shown));
    const auto size = static_cast<short>(fits ? 0 : shown * 100 / visible);
    // Changes the window only when the bar really differs, as this is called after many events.
    if (definition.vertical_position == position && definition.vertical_extra == size)
        return;
    definition.vertical_position = position;
    definition.vertical_extra = size;
    // The definition read back is used for the change, so the placement is set to leave the window
    // where it is.
    definition.vertical_placement = definition.horizontal_placement = Placement::Keep;
    xw_chg_window(window, &definition);
}

// Scrolls as near to origin as the rows allow and brings the active field along if it would drop
// out of view. Callers may pass a value beyond either end: with 30 rows and 10 in view, origin is
// held within 1 to 21. The beep sounds only if nothing moved and the wish lay past an end.
void CustomFieldWindow::ScrollTo(int origin, int direction, bool beep)
{
    const int last = std::max(visible - ShownRows() + 1, 1);
    const int wanted = std::clamp(origin, 1, last);
    if (wanted == Origin()) {
        if (beep && origin != wanted)
            xw_beep();
        // Even without a move the number of rows may have changed, so the bar is brought up to
        // date.
        UpdateScrollBar();
        return;
    }
    xw_set_origin(window, static_cast<short>(wanted), 1);
    const short active = xw_active_field(window);
    const short row = active ? RowOf(active) : short{0};
    if (row != 0 && (row < wanted || row >= wanted + ShownRows())) {
        // Chooses the row in view nearest to the active one. Paging down from 1 to 11 with row 1
        // active gives row 11; paging up from 21 to 11 with row 25 active gives row 20, the last
        // in view.
        const int nearest =
            direction < 0 ? std::min<int>(row, wanted + ShownRows() - 1) : std::max<int>(row, wanted);
        const int inView = std::clamp(nearest, wanted, std::min(wanted + ShownRows() - 1, int{visible}));
        if (const short index = IndexAtRow(static_cast<short>(inView)))
            xw_set_active_field(window, index);
    }
    UpdateScrollBar();
}

// True means that the key was dealt with here. Keys that jump by pages or to an end first check
// the active field, and stay put if its content is refused; the arrow keys scroll without that
// check.
bool CustomFieldWindow::OnKey(short key, bool fromReader)
{
    const short shown = ShownRows();
    const short active = xw_active_field(window);
    const auto validActive = [&] {
        // With no active field there is nothing to check, and the jump may go ahead.
        short field = 0, position = 0;
        return active == 0 || xw_edit_fields(window, active, active, &field, &position) != 0;
    };
    switch (key) {
    case KeyCode::Up: ScrollTo(Origin() - 1, -1, true); return true;
    case KeyCode::Down: ScrollTo(Origin() + 1, +1, true); return true;
    case KeyCode::PageUp:
        if (validActive())
            ScrollTo(Origin() - shown, -1, true);
        return true;
    case KeyCode::PageDown:
        if (validActive())
            ScrollTo(Origin() + shown, +1, true);
        return true;
    case KeyCode::CtrlHome:
        if (validActive()) {
            ScrollTo(1, -1, true);
            ActivateField(IndexAtRow(1));
        }
        return true;
    case KeyCode::CtrlEnd:
        if (validActive()) {
            // The last full view: with 30 rows and 10 in view it starts at row 21. A call made for
            // the reader does not beep.
            ScrollTo(visible - shown + 1, +1, !fromReader);
            ActivateField(IndexAtRow(visible));
        }
        return true;
    case KeyCode::Home: ActivateField(IndexAtRow(Origin())); return true;
    case KeyCode::End:
        ActivateField(IndexAtRow(static_cast<short>(std::min<int>(Origin() + shown - 1, visible))));
        return true;
    case KeyCode::Enter:
        // Enter on the last row goes round to the first. On other rows the key is left to the
        // library.
        if (active != 0 && RowOf(active) == visible) {
            ActivateField(IndexAtRow(1));
            return true;
        }
        return false;
    default: return false;
    }
}

// Buttons and endings

void CustomFieldWindow::End(short button)
{
    // Only OK checks and stores the values. If the check fails the window stays open and the
    // parent hears nothing.
    if (button == Id::Ok) {
        if (!Validate())
            return;
        Store();
    }
    endCode = button;
    // Both are copied before the close, because closing brings the Closing message, after which
    // Message may delete this object. From xw_cls_window on, only local values may be used.
    const short tell = parent;
    const short shown = window;
    finished_ = true;
    xw_cls_window(shown);
    if (tell != 0)
        xw_send_message(tell,
                        button == Id::Ok ? WindowMessage::ChildAccepted : WindowMessage::ChildCancelled);
}

// True means that the button was dealt with; Handle turns this round for the library. Help is the
// one code passed on by the default cases.
bool CustomFieldWindow::OnButton(short button)
{
    if (definitionMode) {
        switch (button) {
        case Id::Delete:
            if (visible > 0 && xw_wr_message(0, MessageKind::NoYes, "Delete this field?") == Answer::Yes)
                DeleteField();
            return true;
        case Id::Change:
            if (visible == 0 || xw_active_field(window) == 0)
                return true;
            // Remembers the field to change before the editor opens, as the active field may
            // differ by the time the editor ends.
            eventField = xw_active_field(window);
            OpenEditor(true);
            return true;
        case Id::Add:
            // Brings the last rows into view before a field is added.
            ScrollTo(visible - ShownRows() + 1, +1, false);
            OpenEditor(false);
            return true;
        case Id::Close:
            // Keeps Message from deleting the object when the windows close: in this use it
            // outlives them and is left to its creator. The list is closed before the outer window
            // on which it stands.
            finished_ = false;
            xw_cls_window(window);
            xw_cls_window(outer);
            return true;
        default: return button != ButtonId::Help;
        }
    }
    if (use == CustomUse::Record) {
        if (button == Id::Ok || button == Id::Cancel)
            End(button);
        return button != ButtonId::Help;
    }
    // A page of the maintenance program
    switch (button) {
    case Id::Ok:
    case Id::Previous:
    case Id::Next:
        // OK and moves to another page need valid values. Cancel, deletion and attachments skip
        // the check, so a wrong entry cannot hold the user on the page.
        if (!Validate())
            return true;
        [[fallthrough]];
    case Id::Cancel:
    case Id::DeleteRecord:
    case Id::Attachments:
        // The page does not save, cancel or delete by itself; it only passes the button on to the
        // program.
        if (host)
            host->PageButton(button);
        return true;
    default: return button != ButtonId::Help;
    }
}

void CustomFieldWindow::OnClose()
{
    closing = true;
    // No is the answer when nothing was changed, so the window then closes without a question.
    short answer = Answer::No;
    // On a page the whole record counts: a change on another page, known to the host, also brings
    // up the question. The definitions window never asks.
    if (!definitionMode && (valuesChanged || xw_panel_changed(window) || (host && host->RecordChanged())))
        answer = xw_wr_message(0, MessageKind::YesNoCancel, "Do you want to save changes to Custom Fields?");
    if (answer == Answer::Cancel || answer == Answer::None) {
        closing = false;
        return;
    }
    if (use == CustomUse::Page) {
        // Saving was asked for but a value is refused, so the close is called off and the user is
        // left at the faulty field.
        if (answer == Answer::Yes && !Validate()) {
            closing = false;
            return;
        }
        // The window is not closed here; the host saves or cancels and then decides whether the
        // program ends.
        if (host)
            host->PageClosed(answer == Answer::Yes);
        return;
    }
    if (definitionMode)
        return void(OnButton(Id::Close));
    End(answer == Answer::Yes ? Id::Ok : Id::Cancel);
    // End has closed the window by now, or has left it open after a failed check. The object can
    // still be written to, since Message deletes it only when the outermost message returns.
    closing = false;
}

// Answers 0 for input dealt with here and 1 for what may go on to the library, the reverse of
// OnKey and OnButton.
short CustomFieldWindow::Handle(short from, short message, short a1, short a3, short a4)
{
    // While the editor is open, messages from windows other than the list and its outer window are
    // also treated as the editor's.
    if (from == editorWindow || (editorWindow != 0 && from != window && from != outer))
        return HandleEditor(from, message, a1, a3, a4);
    switch (message) {
    case WindowMessage::Closing:
        if (from == window) {
            // A window number of 0 together with finished_ tells Message that the object may be
            // deleted. In the Task use finished_ is not set, so the object stays.
            window = 0;
            if (use != CustomUse::Task)
                finished_ = true;
        } else if (from == outer && definitionMode)
            outer = 0;
        return 1;
    case WindowMessage::Activated:
        if (from == window && use == CustomUse::Page && a1 == 0 && host)
            host->PageActivated();
        return 1;
    case InputEvent::Key:
        // In another window a typed character passes through, while other keys beep and are held
        // back.
        if (from != window)
            return a3 == KeyCode::Character ? short{1} : (xw_beep(), short{0});
        return !OnKey(a3, false);
    case InputEvent::VerticalScroll:
        // The scroll bar reports its arrows and page areas with the same codes as the keys. Unlike
        // the page keys, it does not check the active field first.
        if (a3 == KeyCode::Up || a3 == KeyCode::Down)
            ScrollTo(Origin() + (a3 == KeyCode::Up ? -1 : +1), a3 == KeyCode::Up ? -1 : +1, true);
        else
            ScrollTo(Origin() + (a3 == KeyCode::PageUp ? -ShownRows() : ShownRows()),
                     a3 == KeyCode::PageUp ? -1 : 1, true);
        return 0;
    case InputEvent::VerticalThumb: {
        const int before = Origin();
        // The reverse of the sum in UpdateScrollBar: with 30 rows, 10 in view and the thumb at 50,
        // the origin is 20 * 50 / 100 + 1 = 11. If all rows fit, it is 1.
        const int origin = std::max(visible - ShownRows(), 0) * a3 / 100 + 1;
        ScrollTo(origin, origin < before ? -1 : +1, false);
        return 0;
    }
    case InputEvent::Button:
        // On a page or record the outer window has buttons of its own, which are not this object's
        // to answer.
        if (from == outer && !definitionMode)
            return 1;
        return !OnButton(a3);
    case InputEvent::TabSelected:
        // Another tab can be chosen only once the values pass; otherwise the user stays at the
        // field that failed.
        if (use == CustomUse::Page && host && Validate())
            host->PageButton(InputEvent::TabSelected);
        return 0;
    case InputEvent::IconClick:
        if (use == CustomUse::Page && host)
            host->PageButton(InputEvent::IconClick);
        return 0;
    case InputEvent::Close: OnClose(); return 0;
    case InputEvent::FieldChosen:
        // From the record's name, which the program finishes as by Enter; a field of the page is no key
        // field of the record, whatever its number.
        if (from != window || xw_active_window() == window || use != CustomUse::Page || !host)
            return 1;
        // The host may refuse, or end on another page, so the field is activated only if this
        // window is now the active one.
        if (host->PageFieldChosen() && xw_active_window() == window)
            ActivateField(a1);
        return 0;
    case WindowMessage::FieldEntered:
        if (from == window && a1 > 0) {
            xw_field_def shown{};
            xw_get_field_def(window, a1, &shown);
            // A choice entered without a value gets its first item, so there is one selected to
            // start from.
            if (shown.type == FieldType::Combo && xw_get_field(window, a1, nullptr) == 0) {
                x_value_def first{};
                first.num = 1;
                xw_put_field(window, a1, &first);
                xw_wr_fields(window, a1, a1);
            }
            UpdateScrollBar();
        }
        return 1;
    case WindowMessage::FieldChanged:
        if (from == window && !definitionMode) {
            // The host is told as well, so the program counts the whole record as changed and a
            // later close asks about saving.
            valuesChanged = true;
            if (host)
                host->ValueChanged();
        }
        return 1;
    case WindowMessage::FieldLeft:
        // Scrolls the field numbered in a4 into view, with the same sum as in ActivateField; 0 and
        // numbers past the last field are ignored.
        if (from == window && a4 > 0 && a4 <= xw_num_fields(window)) {
            const short row = RowOf(a4);
            if (row != 0 && (row < Origin() || row >= Origin() + ShownRows()))
                ScrollTo(row < Origin() ? row : row - ShownRows() + 1, 0, false);
        }
        return 1;
    default: return 1;
    }
}

// Receives the messages of both the list and its outer window. After a window has closed, Of gives
// null and the message is simply let through.
short CustomFieldWindow::Message(short window, short message, short a1, short, short a3, short a4, short)
{
    CustomFieldWindow* const self = Of(window);
    if (!self)
        return 1;
    // Handling a message can send further ones, as closing a window does, so this function can run
    // inside itself. The count keeps the object alive until the outermost call is done.
    ++self->depth_;
    const short answer = self->Handle(window, message, a1, a3, a4);
    // Cuts the closed window off from the object, so a late message cannot reach one that has been
    // deleted.
    if (message == WindowMessage::Closing)
        xw_put_data(window, nullptr);
    // Deleted only when no call is still running, the use is finished and the list window is gone.
    // The answer was taken beforehand, and self is not used afterwards.
    if (--self->depth_ == 0 && self->finished_ && self->window == 0)
        delete self;
    return answer;
}

// Deleting a field takes its row away: the rows below move up.
void CustomFieldWindow::DeleteField()
{
    // The definition goes first; if that does not succeed, the window is left as it was.
    const short index = eventField = xw_active_field(window);
    if (index == 0 || !custom::DeleteDefinition(target, static_cast<short>(First() + index - 1)))
        return;
    definitionsChanged = true;
    const short row = RowOf(index);
    // No field may be active while the fields are taken away and inserted again.
    xw_set_active_field(window, 0);
    xw_clr_window(window);
    while (xw_num_fields(window) > 0)
        xw_del_field(window, xw_num_fields(window));
    ReloadType();
    // Build activates the first field and may scroll to it, so the origin is kept here. ScrollTo
    // then corrects it if the list has become too short for it.
    const short origin = Origin();
    Build();
    xw_set_origin(window, origin, 1);
    ScrollTo(origin, 0, false);
    short next = 0;
    // The next active field is the first shown one after the deleted field, or else the nearest
    // before it. After deleting field 3 with 4 hidden, field 5 is taken; if nothing is shown after
    // it, field 2. With no row left, next stays 0 and nothing is activated.
    for (short i = index + 1; i <= xw_num_fields(window) && next == 0; ++i)
        if (RowOf(i) != 0)
            next = i;
    for (short i = static_cast<short>(index - 1); i >= 1 && next == 0; --i)
        if (RowOf(i) != 0)
            next = i;
    (void)row;
    ActivateField(next);
}

// Rebuilds the rows after a change of a field's definition, keeping the place.
void CustomFieldWindow::ChangeField(short index, const xio_fld_def&, const std::vector<std::string>&)
{
    // Build activates the first field, so both the origin and the active field are put back
    // afterwards. The index still fits, as changing a definition does not move the field.
    const short origin = Origin();
    xw_set_active_field(window, 0);
    xw_clr_window(window);
    while (xw_num_fields(window) > 0)
        xw_del_field(window, xw_num_fields(window));
    ReloadType();
    Build();
    ScrollTo(origin, 0, false);
    ActivateField(index);
}

// Opens the frame around the definitions list, with this same object as its data, so its buttons
// reach OnButton.
short CustomFieldWindow::OpenOuter(const std::string& subtitle)
{
    xw_wind_def definition = DialogWindow(8, 77, 9082, "Custom Fields");
    definition.tall_rows = 1;
    definition.subtitle = subtitle.c_str();
    definition.owner = owner;
    definition.message_fun = Message;
    definition.user_data = this;
    outer = xw_open_window(&definition);
    return outer;
}

short CustomFieldWindow::OpenDefinitions(const std::string& subtitle)
{
    // The frame must come first: the list is placed relative to it, and Open draws Add, Change and
    // Delete on it. The list takes 59 of the 77 columns, which leaves room for those buttons.
    const short frame = OpenOuter(subtitle);
    xw_wind_def inner{.rows = 12,
                      .columns = 59,
                      .relative_window = frame,
                      .vertical_placement = Placement::Start,
                      .horizontal_placement = Placement::Start,
                      .half_row_offset = 2,
                      .related = 1,
                      .parent = frame,
                      .owner = owner};
    return Open(inner);
}

} // namespace kn::recmaint

using namespace kn;
using namespace kn::recmaint;

// Opens a window on the custom fields of a record whose values are already in the file's buffer.
// OK puts them back into the buffer, and the caller writes the record. The parent, if given, is
// sent ChildAccepted or ChildCancelled. The object deletes itself once its window has closed.
void x_setup_custom_record(short task, short parent, short file, short record_type, xw_wind_def* window)
{
    auto* state = new CustomFieldWindow(CustomUse::Record, file, record_type, task);
    if (!mark::CustomFields(state->type)) {
        // No window has been opened that would release the object later, so it is deleted here.
        delete state;
        Fatal(Fault::NotCustomRecord);
    }
    state->parent = parent;
    state->outer = parent;
    window->owner = window->owner ? window->owner : task;
    // Only where the caller has not placed the window itself does it become a free-standing popup
    // with a caption, and with a row for the OK and Cancel buttons.
    if (window->relative_window == 0 && window->related == 0) {
        window->popup = 1;
        window->border = 1;
        window->caption = 1;
        window->system_menu = 1;
        window->button_rows = std::max<short>(window->button_rows, 1);
    }
    state->Open(*window);
}

namespace kn::recmaint {

// Opens the page and returns its window, which is also the handle for the functions below. The
// host is kept by pointer and must outlive the window. The object belongs to the window and goes
// when that closes.
short ShowCustomPage(const CustomPagePlace& place, CustomPageHost& host)
{
    auto* state = new CustomFieldWindow(CustomUse::Page, place.file, place.recordType, place.owner);
    // Set before Open, because Build already needs the text for an empty page and messages may ask
    // for the host.
    state->host = &host;
    state->outer = place.pageWindow;
    state->emptyText = place.emptyText;
    // Its scroll bar lies beside its cells, and within the page as they do.
    const int barCells = (GetSystemMetrics(SM_CXVSCROLL) + _xw_cell_width() - 1) / _xw_cell_width();
    xw_wind_def definition{.rows = place.rows,
                           .columns = static_cast<short>(std::max(place.columns - barCells, 1)),
                           .relative_window = place.keyWindow,
                           .vertical_placement = Placement::Start,
                           .horizontal_placement = Placement::Start,
                           .half_row_offset = static_cast<short>(2 * (place.row - 1)),
                           .half_column_offset = static_cast<short>(2 * (place.column - 1)),
                           .related = 1,
                           .parent = place.parent ? place.parent : place.keyWindow,
                           // Its rows are those of the pages it stands among.
                           .tall_rows = 1,
                           .owner = place.owner};
    const short window = state->Open(definition);
    if (place.pageWindow != 0)
        xw_hide_window(place.pageWindow);
    xw_set_active_window(window);
    return window;
}

// Shows the buffer's present values and starts again at the first field. A window that no longer
// has its object is left alone.
void RefreshCustomPage(short window)
{
    if (CustomFieldWindow* state = CustomFieldWindow::Of(window)) {
        state->Refresh();
        xw_set_active_window(window);
        if (state->visible > 0)
            state->ActivateField(1);
    }
}

bool CustomPageChanged(short window)
{
    const CustomFieldWindow* state = CustomFieldWindow::Of(window);
    // The flag catches changes already reported; the library is asked as well for an entry not
    // reported yet.
    return state && (state->valuesChanged || xw_panel_changed(window));
}

bool ValidateCustomPage(short window)
{
    CustomFieldWindow* state = CustomFieldWindow::Of(window);
    // A window without its object has nothing to check and counts as valid, so it does not hold up
    // a save.
    return !state || state->Validate();
}

// Closes without the question about saving, which only the user's own close brings up. Values not
// yet taken over are dropped, and the object is deleted through the Closing message.
void CloseCustomPage(short window)
{
    if (CustomFieldWindow::Of(window))
        xw_cls_window(window);
}

} // namespace kn::recmaint
