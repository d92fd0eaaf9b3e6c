// The data pages of an open record: leaving fields with their checks, the List button, Save, Cancel and
// Delete, the close box, the Prefilled Values page, and how x_setup_record starts its one record.
#include "base/dates.h"
#include "base/values.h"
#include "base/values/internal/stored_key.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/sys/text.h"
#include "recmaint/detail/custom_page.h"
#include "recmaint/detail/operations.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "select/lookup_list.h"

#include <algorithm>

namespace kn::recmaint {

namespace {

short RecordFieldOf(const Program& program, short i)
{
    return static_cast<short>(program.pageFirstField + i - 1);
}

void ActivateTarget(Program& program, short window, short target)
{
    if (target == 0) {
        program.pageWithoutInput = window;
        xw_disable_button(window, Button::List);
        return;
    }
    program.pageWithoutInput = 0;
    const short field = RecordFieldOf(program, target);
    const xio_fld_def def = program.FieldDef(field, kBrief);
    if (KeyedByFormat(program, def) != 0 || program.def.on_list)
        xw_enable_button(window, Button::List);
    else
        xw_disable_button(window, Button::List);
    OfferChangeDescription(program, window, target);
    program.Client(window).field = target;
    program.Call(program.def.on_field_enter, window, 0);
    xw_set_active_field(window, target);
}

bool FieldWasChanged(short window, short i)
{
    xw_field_def shown{};
    xw_get_field_def(window, i, &shown);
    return shown.changed != 0;
}

void MarkChanged(short window, short i)
{
    xw_field_def shown{};
    xw_get_field_def(window, i, &shown);
    shown.changed = 1;
    xw_chg_field(window, i, &shown);
}

// Whether the field holds a code that the user has not typed over, shown as stored since its format, narrowed
// since it was stored, has no room for it: checked against that format, it would be refused or have the
// format widened, though nobody typed it.
bool KeptAsStored(short window, short i, const xio_fld_def& def, const x_value_def& shown)
{
    if (FieldWasChanged(window, i))
        return false;
    x_value_def asStored = shown, formatted = shown;
    FormatStoredKey(def.key_format, def.key_part, asStored.alpha);
    xk_format_field(def.key_format, def.key_part, formatted.alpha);
    return TextOf(asStored.alpha) == TextOf(shown.alpha) && TextOf(formatted.alpha) != TextOf(shown.alpha);
}

// Whether a date typed over the record's (or header's) field lacks a day in the year that it would take
// there, as 29 February typed as a month and day over a whole date of 2021: it is refused as the entry
// refuses a day that its month lacks. A prefilled value goes into records added from now on, which hold no
// date: it takes this year.
bool LacksTheDayInTheRecord(const Program& program, short window, short i, short field, x_value_def typed)
{
    if (!FieldWasChanged(window, i))
        return false;
    if (program.mode == Mode::Prefills) {
        DateInANewRecordsForm(program, field, typed);
    } else {
        YearInTheRecordsCentury(program.file, program.header, field, window, i, typed);
        DateInTheRecordsForm(program, program.header, field, typed);
    }
    const x_date_type& date = typed.date;
    return date.month != 0 && date.year != 0 && date.day > xd_month_length(&date);
}

// Asks to widen the format of a custom key that the value overruns. False keeps the user in the field.
bool WidenKeyFormat(Program&, short window, short i, const xio_fld_def& def, const x_value_def& typed)
{
    const std::string text(Trim(typed.alpha, " "));
    const short width = xk_width(def.key_format, def.key_part);
    if (def.type != FieldType::Alpha || width <= 0 || static_cast<short>(text.size()) <= width)
        return true;
    if (xw_wr_message(window, MessageKind::NoYes,
                      "You have exceeded the default width for this custom field.\rDo you want to change the "
                      "width permanently?") != Answer::Yes)
        return false;
    const short control = xc_open_control_file(ControlFileMode::Write);
    if (control == kControlFileNotOpen)
        return false;
    xc_section_def section{};
    xc_get_section_def(def.key_format, def.key_part, &section);
    section.width = static_cast<short>(text.size());
    xc_put_section_def(def.key_format, def.key_part, &section);
    const bool written = xc_wr_control_file(control) != 0;
    // A width that the file does not hold must not pass the next value as if it did.
    if (!written)
        xc_rd_control_file(control);
    xc_cls_control_file(control);
    if (written)
        xk_set_field(def.key_format, def.key_part, i, window);
    return written;
}

} // namespace

void OfferChangeDescription(Program& program, short window, short i)
{
    bool offered = false;
    if (i >= 1 && i <= xw_num_fields(window)) {
        const xio_fld_def def = program.FieldDef(RecordFieldOf(program, i));
        xs_oper_def operatorDef;
        xs_get_oper_def(&operatorDef);
        offered = def.type < FieldType::Radio && mark::Customizable(def) &&
                  (operatorDef.id[0] == '\0' || operatorDef.level == AccessLevel::Unrestricted);
    }
    if (offered)
        xw_draw_button(window, Button::ChangeDescription, 0, 0, 0, 0, "Chan~ge desc...", 1);
    else
        xw_clr_button(window, Button::ChangeDescription);
}

void ChangeDescriptionOf(Program& program, short window, short i)
{
    if (i < 1 || i > xw_num_fields(window))
        return;
    ChangeFieldDescription(program.file, program.fileType.c_str(), RecordFieldOf(program, i), window, i, 0);
}

void DrawPageButtons(Program& program)
{
    // The custom-fields page stands in the page window's place, with its buttons.
    for (const short w : {program.pageWindow, program.customWindow}) {
        if (w == 0)
            continue;
        xw_clr_button(w, 0);
        DrawEditingButtons(w, "~Save", "~List...");
        if (program.attachments)
            xw_draw_button(w, Button::Attachments, 0, 0, 0, 0, "~Attachments...", 0);
        if (!program.newRecord && !program.def.no_additions && program.kind == Kind::File)
            xw_draw_button(w, Button::Delete, 0, 0, 0, 0, "~Delete", 1);
    }
    // No custom field looks a record up.
    if (program.customWindow != 0)
        xw_disable_button(program.customWindow, Button::List);
}

void StartCustomPageEditing(Program& program)
{
    ShowCurrentPage(program);
    if (!program.Freed())
        DrawPageButtons(program);
}

namespace {

// Whether the page on screen shows that record field, changed since it was written.
bool ChangedOnPage(const Program& program, short field)
{
    const short i = static_cast<short>(field - program.pageFirstField + 1);
    if (program.mode != Mode::Pages || program.IsCustomPage(program.page) || i < 1 ||
        i > xw_num_fields(program.pageWindow))
        return false;
    xw_field_def shown{};
    xw_get_field_def(program.pageWindow, i, &shown);
    return shown.changed != 0;
}

} // namespace

bool HoldsValue(short type, const x_value_def& value)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Phone: return !Trim(value.text ? value.text : value.alpha, " ").empty();
    case FieldType::YesNo: return value.yes_no != 0;
    case FieldType::Date: return value.date.month != 0;
    case FieldType::Time: return value.time != x_time_type{};
    default: return value.num != 0;
    }
}

void BlankPage(Program& program)
{
    program.recordShown = false;
    if (program.IsCustomPage(program.page) && program.customWindow != 0) {
        BlankCustomPage(program);
        return;
    }
    xw_init_panel(program.pageWindow);
    xw_wr_panel(program.pageWindow);
}

bool FieldChecks(Program& program, short window, short i, short& target, bool forward)
{
    if (i < 1 || i > xw_num_fields(window))
        return true;
    const short field = RecordFieldOf(program, i);
    const xio_fld_def def = program.FieldDef(field, kBrief);
    x_value_def typed{};
    xw_get_field(window, i, &typed);
    if (def.uses_key_format) {
        if (!Trim(typed.alpha, " ").empty() && !KeptAsStored(window, i, def, typed)) {
            if (!WidenKeyFormat(program, window, i, def, typed)) {
                xw_set_active_field(window, i);
                return false;
            }
            if (!FitsKeyFormat(window, i, def, typed))
                return false;
            // Putting the checked key back clears the mark of what the user typed, by which Save reads it.
            const bool typedOver = FieldWasChanged(window, i);
            xw_put_field(window, i, &typed);
            if (typedOver)
                MarkChanged(window, i);
            xw_wr_fields(window, i, i);
        }
    }
    if (def.type == FieldType::Date && LacksTheDayInTheRecord(program, window, i, field, typed)) {
        xw_beep();
        xw_wr_message(window, MessageKind::StatusLine, "Invalid date");
        xw_set_active_field(window, i);
        return false;
    }
    if (forward && !KeyedRecordExists(program, window, def, typed)) {
        xw_set_active_field(window, i);
        return false;
    }
    program.Client(window).field = target;
    if (program.def.on_field_exit && program.def.on_field_exit(&program.client) == 0) {
        program.Client(window).field = program.client.field != 0 ? program.client.field : i;
        program.Call(program.def.on_field_enter, window, 0);
        xw_set_active_field(window, program.client.field);
        return false;
    }
    target = program.client.field;
    return true;
}

void PageList(Program& program, short window, short i)
{
    program.Client(window).field = i;
    const short answer = program.Call(program.def.on_list, window, ListAnswer::Library);
    if (i < 1)
        return;
    const short field = RecordFieldOf(program, i);
    const xio_fld_def def = program.FieldDef(field, kBrief);
    const short type = KeyedByFormat(program, def);
    if (program.mode == Mode::Prefills && answer == ListAnswer::Library && !program.def.on_list)
        return;
    x_value_def chosen{};
    if (answer == ListAnswer::Library) {
        if (type == 0) {
            xw_set_active_field(window, i);
            return;
        }
        x_value_def typed{};
        xw_get_field(window, i, &typed);
        if (!ListKeyedByFormat(program, type, def, typed, chosen)) {
            xw_set_active_field(window, i);
            return;
        }
    } else if (answer == ListAnswer::Chosen) {
        xio_get_field(program.client.list_file, 0, program.client.list_field, &chosen);
    } else {
        xw_set_active_field(window, i);
        return;
    }
    xw_field_def shown{};
    xw_get_field_def(window, i, &shown);
    if (InCustomListBox(def, shown)) {
        xk_custom_list_put_field(window, i, def.key_format, &chosen);
    } else {
        if (def.uses_key_format) {
            FormatStoredKey(def.key_format, def.key_part, chosen.alpha);
            screen::HoldWholeKey(window, i, chosen.alpha);
        }
        xw_put_field(window, i, &chosen);
    }
    MarkChanged(window, i);
    xw_wr_fields(window, i, i);
    program.changed = true;
    const short count = xw_num_fields(window);
    short next = i;
    for (short later = static_cast<short>(i + 1); later <= count; ++later) {
        xw_field_def candidate{};
        xw_get_field_def(window, later, &candidate);
        if (!candidate.display_only && !candidate.hidden && !candidate.disabled) {
            next = later;
            break;
        }
    }
    ActivateTarget(program, window, next);
}

short FieldChanged(Program& program, short window, short field)
{
    program.Client(window).field = field;
    program.Call(program.def.on_field_changed, window, 0);
    program.changed = true;
    return 1;
}

void StartPageEditing(Program& program)
{
    const short window = program.pageWindow;
    DrawPageButtons(program);
    if (std::exchange(program.afterTab, false)) {
        program.redraw = true;
        ShowCurrentPage(program);
        if (program.IsCustomPage(program.page))
            return;
        WriteRecordIntoPage(program, program.header);
        ActivateTarget(program, window, program.client.field);
        return;
    }
    if (program.IsCustomPage(program.page))
        return;
    const short clicked = program.clickedPageField;
    ActivateTarget(program, window,
                   clicked >= 1 && clicked <= xw_num_fields(window) ? clicked : FieldToActivate(window));
}

bool Save(Program& program)
{
    const short window = program.pageWindow;
    const bool custom = program.IsCustomPage(program.page);
    if (!custom) {
        if (!PanelEdited(program, window))
            return false;
        ReadPageIntoRecord(program, window, 0);
    } else {
        ReadCustomWindow(program);
    }
    if (program.Call(program.def.on_before_save, window) == 0)
        return false;
    // The record and its custom-fields record are one change, which a kill leaves whole or undone.
    if (const short status = xio_start_writes(program.file); status != Status::Ok) {
        xio_io_error(program.file, status);
        return false;
    }
    short failedKey = 0;
    short status = xio_rep_record(program.file, program.record, &failedKey);
    const CustomWriting written = status == Status::Ok ? WriteCustomRecord(program) : CustomWriting{};
    if (const short ended = xio_end_writes(program.file); status == Status::Ok)
        status = ended;
    if (status == Status::NotFound && failedKey > 0) {
        xw_wr_message(window, MessageKind::Warning, program.DuplicateText(failedKey).c_str());
        return false;
    }
    if (status != Status::Ok) {
        xio_io_error(program.file, status);
        return false;
    }
    program.written = true;
    // The custom-fields record is written after the record: changes told of it that it could not take never
    // reach the file, since the failed write gave it up and no later save writes them. They are told as given
    // up here, where they were lost, also when the record stays open.
    const bool customGivenUp = program.customTold && written.status != Status::Ok;
    program.changesTold = program.customTold = false;
    program.Call(program.def.on_after_save, window, 0);
    // Once saved, a record added is one of the file: a Cancel now lets it go and no longer deletes it.
    program.newRecord = false;
    // A record saved that cannot be let go stays open, for another Save or a Cancel to let it go.
    const short unlocked =
        program.kind == Kind::File ? xio_unlock_record(program.file, program.record) : short{Status::Ok};
    if (unlocked != Status::Ok)
        xio_io_error(program.file, unlocked);
    CustomRecordSaved(program, written);
    // The log must not leave them standing as made.
    if (customGivenUp)
        Cancelled(program, "Changes");
    if (unlocked != Status::Ok)
        return false;
    if (program.kind == Kind::Record) {
        if (program.savedRecord != 0)
            xio_unsave_record(program.file, std::exchange(program.savedRecord, 0));
        program.endButton = Button::Save;
        EndProgram(program);
        return true;
    }
    BlankPage(program);
    if (program.keyWindowFields > program.KeyFieldCount()) {
        const short name = static_cast<short>(program.KeyFieldCount() + 1);
        xw_init_fields(program.keyWindow, name, name);
        xw_wr_fields(program.keyWindow, name, name);
    }
    // The saved record is unlocked and off the screen: what is attached now would go to it unseen.
    RemoveIcon(program);
    EnterKeyEntry(program);
    return true;
}

std::string CancelQuestion(const Program& program)
{
    return program.newRecord ? Format("Cancel this %s?", program.RecordDescription(false).c_str())
                             : std::string("Cancel changes?");
}

void LetGoOfRecord(Program& program)
{
    Cancelled(program, program.newRecord ? "Addition" : "Changes");
    if (program.newRecord)
        xio_del_record(program.file, program.record);
    else if (program.kind == Kind::File)
        xio_unlock_record(program.file, program.record);
    program.newRecord = false;
    UnlockCustomRecord(program);
}

bool GiveUpRecord(Program& program)
{
    LetGoOfRecord(program);
    if (program.kind != Kind::Record)
        return false;
    program.endButton = Button::Cancel;
    EndProgram(program);
    return true;
}

void Cancel(Program& program)
{
    const short window = program.pageWindow;
    if (program.changed && !program.closePending) {
        if (xw_wr_message(window, MessageKind::NoYes, CancelQuestion(program).c_str()) != Answer::Yes) {
            // The custom-fields page stays with what was typed; the page window holds none of its fields.
            if (program.IsCustomPage(program.page) && program.customWindow != 0)
                xw_set_active_window(program.customWindow);
            else
                ActivateTarget(program, window, std::max<short>(program.eventField, 1));
            return;
        }
    }
    if (!program.IsCustomPage(program.page)) {
        program.Client(window).button = Button::Cancel;
        program.client.field = program.eventField;
        if (program.def.on_field_exit) {
            program.def.on_field_exit(&program.client);
            if (program.client.button != Button::Cancel)
                return;
        }
    }
    BlankPage(program);
    if (program.keyWindowFields > program.KeyFieldCount()) {
        const short name = static_cast<short>(program.KeyFieldCount() + 1);
        xw_init_fields(program.keyWindow, name, name);
        xw_wr_fields(program.keyWindow, name, name);
    }
    RemoveIcon(program);
    if (program.newRecord)
        program.browsePosition = false;
    if (program.kind == Kind::Record && !program.newRecord) {
        Cancelled(program, "Changes");
        // The caller's record stays locked: only its buffer goes back.
        if (program.savedRecord != 0)
            xio_restore_record(program.file, std::exchange(program.savedRecord, 0), 0, 0);
        program.endButton = Button::Cancel;
        EndProgram(program);
        return;
    }
    if (!GiveUpRecord(program))
        EnterKeyEntry(program);
}

void Delete(Program& program)
{
    const short window = program.mode == Mode::Pages ? program.pageWindow : program.keyWindow;
    if (program.Call(program.def.on_before_delete, window) == 0)
        return;
    // A refused save or a tab has put the page's values into the buffer, but the record is judged, deleted
    // and logged as the file holds it. A deletion given up puts the page's values back, to be saved later;
    // after a failed write, which may have let go of the record, it is found and held again.
    const short typed = xio_save_record(program.file, program.record);
    constexpr bool kFailed = true;
    const auto keepTyped = [&](bool failed = false) { xio_restore_record(program.file, typed, failed, 0); };
    // A report tells the file's last status, which putting the page's values back would clear: it comes
    // first.
    if (const short status = xio_rd_record(program.file, program.record, kPrimaryKey, kLock);
        status != Status::Ok) {
        xio_io_error(program.file, status);
        keepTyped(kFailed);
        return;
    }
    for (short field = static_cast<short>(program.FirstField() + program.KeyFieldCount());
         field <= program.LastField(); ++field) {
        const xio_fld_def def = program.FieldDef(field);
        if (!mark::MustBeEmpty(def))
            continue;
        x_value_def held{};
        xio_get_field(program.file, 0, field, &held);
        if (HoldsValue(def.type, held)) {
            keepTyped();
            const std::string what = ToLower(TextOf(def.description));
            std::string text =
                Format("Cannot delete %s with %s.", program.RecordDescription(false).c_str(), what.c_str());
            if (ChangedOnPage(program, field))
                text += Format("\r\rSave the change to the %s first.", what.c_str());
            xw_wr_message(window, MessageKind::Warning, text.c_str());
            return;
        }
    }
    const std::string question = Format("Delete this %s?", program.RecordDescription(false).c_str());
    if (xw_wr_message(window, MessageKind::NoYes, question.c_str()) != Answer::Yes) {
        keepTyped();
        return;
    }
    CopyKeyToCustom(program);
    // The custom-fields record is taken first: one that another user holds keeps the record with it, rather
    // than be left to whichever record takes the key next. A deletion given up leaves it as its page had it:
    // held where the page took it, else let go.
    const bool customLocked = program.customType != 0 && program.customRead && !program.customNew;
    short customKept = program.customType != 0 ? xio_save_record(program.file, program.customType) : 0;
    const auto keepCustom = [&](bool taken) {
        if (program.customType == 0)
            return;
        xio_restore_record(program.file, customKept, 1, 0);
        if (taken && !customLocked)
            xio_unlock_record(program.file, program.customType);
    };
    bool custom = false;
    if (program.customType != 0) {
        const short status = xio_rd_record(program.file, program.customType, kPrimaryKey, kLock);
        if (status != Status::Ok && status != Status::NotFound) {
            xio_io_error(program.file, status);
            keepTyped(kFailed);
            keepCustom(false);
            return;
        }
        custom = status == Status::Ok;
        // Kept with the lock just taken, which the writes undone may let go of.
        xio_unsave_record(program.file, customKept);
        customKept = xio_save_record(program.file, program.customType);
    }
    // The record and its custom-fields record go together, also when a kill comes between them.
    short status = xio_start_writes(program.file);
    short customStatus = Status::Ok;
    if (status == Status::Ok) {
        status = xio_del_record(program.file, program.record);
        if (status == Status::Ok && custom)
            customStatus = xio_del_record(program.file, program.customType);
        if (const short ended = xio_end_writes(program.file); status == Status::Ok)
            status = ended;
    }
    if (status != Status::Ok) {
        xio_io_error(program.file, status);
        keepTyped(kFailed);
        keepCustom(custom);
        return;
    }
    xio_unsave_record(program.file, typed);
    // A name retyped, or a page or custom-fields page that a refused save read, was told as it went into the
    // buffer; deleted with the record before a save wrote it, it never reached the file.
    const bool changesGivenUp = program.changesTold;
    if (program.customType != 0) {
        xio_unsave_record(program.file, customKept);
        if (customStatus != Status::Ok)
            xio_io_error(program.file, customStatus);
        program.customRead = false;
        program.customChanged = false;
    }
    // The deletion is told of the record deleted, whatever the application reads after it.
    const bool recording = Recording(program);
    const short deleted = recording ? xio_save_record(program.file, program.record) : short{0};
    program.Call(program.def.on_after_delete, window, 0);
    if (recording) {
        const short left = deleted != 0 ? xio_save_record(program.file, program.record) : short{0};
        if (left != 0)
            xio_restore_record(program.file, deleted, 0, 0);
        else if (deleted != 0)
            xio_unsave_record(program.file, deleted);
        if (changesGivenUp)
            Cancelled(program, "Changes");
        DeletedRecord(program);
        if (left != 0)
            xio_restore_record(program.file, left, 0, 0);
    }
    if (program.keyWindowFields > program.KeyFieldCount()) {
        const short name = static_cast<short>(program.KeyFieldCount() + 1);
        xw_init_fields(program.keyWindow, name, name);
        xw_wr_fields(program.keyWindow, name, name);
    }
    RemoveIcon(program);
    program.browsePosition = false;
    BlankPage(program);
    EnterKeyEntry(program);
}

namespace {

void CloseBox(Program& program)
{
    program.closePending = true;
    short answer = Answer::No;
    if (program.changed) {
        const std::string question = Format(program.newRecord ? "Do you want to save this %s?"
                                                              : "Do you want to save changes to this %s?",
                                            program.RecordDescription(false).c_str());
        answer = xw_wr_message(program.pageWindow, MessageKind::YesNoCancel, question.c_str());
    }
    if (answer != Answer::Yes && answer != Answer::No) {
        program.closePending = false;
        return;
    }
    const bool done =
        answer == Answer::Yes ? Save(program) : (Cancel(program), program.mode == Mode::KeyEntry);
    program.closePending = false;
    if (done && !program.Freed() && program.kind == Kind::File)
        EndProgram(program);
}

void TabInPages(Program& program, short window, short tab)
{
    if (!program.IsCustomPage(program.page)) {
        short failed = 0, position = 0;
        if (!xw_edit_panel(window, &failed, &position)) {
            SelectPageTab(program);
            program.Client(window).field = failed;
            program.Call(program.def.on_field_enter, window, 0);
            xw_set_active_field(window, failed);
            xw_move_entry_cursor(window, failed, position);
            return;
        }
        ReadPageIntoRecord(program, window, 0);
    } else {
        ReadCustomWindow(program);
    }
    program.page = PageOfTab(program, tab);
    program.pageFirstField = FirstFieldOf(program, program.page, program.firstPageField);
    program.afterTab = true;
    if (program.IsCustomPage(program.page)) {
        ShowCurrentPage(program);
        if (program.Freed() || program.IsCustomPage(program.page))
            return;
    }
    if (xw_active_window() == window) {
        StartPageEditing(program);
        return;
    }
    xw_set_active_window(window);
}

// Prefilled values

void WritePrefills(Program& program, short window)
{
    const short count = xw_num_fields(window);
    for (short i = 1; i <= count; ++i) {
        xw_field_def shown{};
        xw_get_field_def(window, i, &shown);
        shown.required = 0;
        shown.non_blank = 0;
        xw_chg_field(window, i, &shown);
        const short field = RecordFieldOf(program, i);
        const short index = static_cast<short>(field - program.FirstField());
        if (index < 0 || index >= static_cast<short>(program.prefills.size()))
            continue;
        // A box of a custom list shows its item by the text, as the record's page does, and where no value
        // is held the list's default that a new record takes. The box offers that default only while it is
        // not one of the items, so the place an item had when it was chosen is no guide.
        const std::optional<PrefillValue>& held = program.prefills[index];
        x_value_def value{};
        if (held)
            CopyText(value.alpha, held->text);
        if (const xio_fld_def def = program.FieldDef(field, kBrief); InCustomListBox(def, shown)) {
            xk_custom_list_put_field(window, i, def.key_format, &value);
            continue;
        }
        if (!held)
            continue;
        std::string longText = held->longText;
        if (shown.lines > 1 || shown.text_length > kAlphaLength)
            value.text = longText.data();
        value.num = held->number;
        value.yes_no = held->checked;
        value.date = held->date;
        value.time = held->time;
        xw_put_field(window, i, &value);
    }
    xw_wr_panel(window);
    program.Client(window).field = FieldToActivate(window);
    if (program.def.on_fields_shown)
        program.def.on_fields_shown(&program.client);
}

void ReadPrefills(Program& program, short window)
{
    const short count = xw_num_fields(window);
    for (short i = 1; i <= count; ++i) {
        const short field = RecordFieldOf(program, i);
        const short index = static_cast<short>(field - program.FirstField());
        if (index < 0 || index >= static_cast<short>(program.prefills.size()))
            continue;
        xw_field_def shown{};
        xw_get_field_def(window, i, &shown);
        x_value_def typed{};
        xw_get_field(window, i, &typed);
        const xio_fld_def def = program.FieldDef(field, kBrief);
        CheckBoxIntoNumber(def, shown, typed);
        if (!HoldsValue(shown.type == FieldType::YesNo ? short{FieldType::YesNo} : def.type, typed)) {
            program.prefills[index].reset();
            continue;
        }
        // A field left as the page showed it keeps its value, and one that had none still has none: a box
        // shows one of its items though nobody chose one, and an empty value put into new records would
        // take the place of their own, such as the default of a custom list.
        if (!shown.changed)
            continue;
        if (!program.prefills[index])
            program.prefills[index].emplace();
        PrefillValue& held = *program.prefills[index];
        held.text = std::string(TextOf(typed.alpha));
        held.longText = typed.text ? typed.text : "";
        held.number = typed.num;
        held.checked = typed.yes_no;
        held.date = typed.date;
        held.time = typed.time;
    }
}

void PrefillsShown(Program& program)
{
    const short window = program.pageWindow;
    xw_clr_button(window, 0);
    DrawEditingButtons(window, "~Save", "~List");
    xw_disable_button(window, Button::List);
    char title[64] = "", subtitle[64] = "";
    xw_get_title(window, title, subtitle);
    program.savedTitle = title;
    program.savedSubtitle = subtitle;
    program.redraw = true;
    ShowCurrentPage(program);
    xw_chg_title(window, "", "Prefilled Values");
    WritePrefills(program, window);
    const short target = program.client.field != 0 ? program.client.field : FieldToActivate(window);
    program.Client(window).field = target;
    program.Call(program.def.on_field_enter, window, 0);
    xw_set_active_field(window, target);
}

void EndPrefills(Program& program)
{
    xw_chg_title(program.pageWindow, program.savedTitle.c_str(), program.savedSubtitle.c_str());
    xw_init_panel(program.pageWindow);
    xw_wr_panel(program.pageWindow);
    program.page = program.keyPage;
    program.pageFirstField = program.keyPageFirstField;
    program.redraw = true;
    program.mode = Mode::KeyEntry;
    ShowCurrentPage(program);
    EnterKeyEntry(program);
}

void PrefillEvent(Program& program, short window, short i, short type, short code, short target)
{
    if (type == InputEvent::Button && code == Button::Cancel) {
        EndPrefills(program);
        return;
    }
    if (type == InputEvent::Button && code == Button::List) {
        PageList(program, window, i);
        return;
    }
    if (type == InputEvent::TabSelected) {
        const short page = PageOfTab(program, code);
        if (program.IsCustomPage(page)) {
            xw_beep();
            short tab = 0;
            for (short p = 1; p <= program.page; ++p)
                tab = static_cast<short>(tab + program.present[p]);
            xw_select_tab(program.frame, tab);
            xw_set_active_field(window, std::max<short>(i, 1));
            return;
        }
        ReadPrefills(program, window);
        program.page = page;
        program.pageFirstField = FirstFieldOf(program, page, program.firstPageField);
        PrefillsShown(program);
        return;
    }
    const bool forward = type == InputEvent::Key && (code == KeyCode::Enter || code == KeyCode::Tab);
    if (type != InputEvent::Button || code == Button::Save)
        if (!FieldChecks(program, window, i, target, forward))
            return;
    if (type == InputEvent::Button && code == Button::Save) {
        ReadPrefills(program, window);
        EndPrefills(program);
        return;
    }
    if (target < 1 || target > xw_num_fields(window))
        target = FieldToActivate(window);
    xw_set_active_field(window, target);
}

void PagesEvent(Program& program, short window, short i, short type, short code, short target, short from)
{
    if (type != InputEvent::Key && type != InputEvent::Button && type != InputEvent::TabSelected &&
        from != 0 && from != window) {
        xw_beep();
        xw_set_active_field(window, std::max<short>(i, 1));
        return;
    }
    if (type == InputEvent::Button) {
        switch (code) {
        case Button::Cancel: Cancel(program); return;
        case Button::Attachments:
            OpenAttachments(program, window);
            ActivateTarget(program, window, std::max<short>(i, 1));
            return;
        case Button::Delete:
            if (!program.newRecord && !program.def.no_additions && program.kind == Kind::File)
                Delete(program);
            return;
        case Button::List: PageList(program, window, i); return;
        case Button::ChangeDescription:
            ChangeDescriptionOf(program, window, i);
            ActivateTarget(program, window, std::max<short>(i, 1));
            return;
        case Button::Save:
            if (FieldChecks(program, window, i, target, false))
                Save(program);
            return;
        default:
            if (FieldChecks(program, window, i, target, false))
                xw_set_active_field(window, std::max<short>(i, 1));
            return;
        }
    }
    if (type == InputEvent::TabSelected) {
        TabInPages(program, window, code);
        return;
    }
    const bool forward = type == InputEvent::Key && (code == KeyCode::Enter || code == KeyCode::Tab);
    const short before = target;
    if (!FieldChecks(program, window, i, target, forward))
        return;
    if (target == before && target > xw_num_fields(window))
        target = FieldToActivate(window);
    if (target < 1 || target > xw_num_fields(window))
        target = FieldToActivate(window);
    ActivateTarget(program, window, target);
}

short PageEvent(Program& program, short window, short field, short type, short code, short target, short from)
{
    if (!program.TakeEvent(field, type, code, target, from))
        return 1;
    if (program.mode == Mode::Pages)
        PagesEvent(program, window, field, type, code, target, from);
    else if (program.mode == Mode::Prefills)
        PrefillEvent(program, window, field, type, code, target);
    return 0;
}

} // namespace

short PageMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    const Program::WindowEntry program(window);
    if (!program)
        return 1;
    if (program->header != 0)
        return HeaderPageMessage(window, message, a1, a2, a3, a4, a5);
    switch (message) {
    case WindowMessage::Opened: return 1;
    case WindowMessage::PanelShown:
        program->pageFields[program->page] = xw_num_fields(window);
        if (program->redraw) {
            SetUpFields(*program, window, program->pageFirstField);
            WriteCustomDescriptions(*program, window, program->pageFirstField);
            program->Call(program->def.on_page_shown, window, 0);
            program->redraw = false;
        }
        return 1;
    case WindowMessage::Activated:
        if (program->quiet == 0 && a3 == Activation::ByProgram) {
            if (program->customWindow != 0 && a1 != program->customWindow)
                HideCustomPage(*program);
            if (std::exchange(program->clickActivated, false)) {
            } else if (program->mode == Mode::Pages) {
                StartPageEditing(*program);
            } else if (program->mode == Mode::Prefills) {
                PrefillsShown(*program);
            }
        }
        break;
    case WindowMessage::FieldLeft:
        if (const auto event = Program::FieldLeftEvent(a2))
            return PageEvent(*program, window, a1, *event, a3, a4, a5);
        return 1;
    case InputEvent::Button:
        if (xw_active_window() == window && xw_active_field(window) == 0) {
            PageEvent(*program, window, 1, InputEvent::Button, a3, 0, window);
            return 0;
        }
        return 1;
    case WindowMessage::FieldChanged: return FieldChanged(*program, window, a1);
    case 2: return program->mode == Mode::Pages || program->mode == Mode::Prefills;
    case InputEvent::FieldChosen:
        if (xw_active_window() == window)
            return 1;
        // From the record's name, which is finished as by Enter.
        if (program->mode == Mode::OnKeyWindow && xw_active_window() == program->keyWindow) {
            ClickFromNameToPage(*program, a1);
            return 0;
        }
        xw_beep();
        return 0;
    case InputEvent::Close:
        if (program->mode == Mode::Pages)
            CloseBox(*program);
        else if (program->mode == Mode::Prefills)
            EndPrefills(*program);
        return 0;
    case 4: return 0;
    default: break;
    }
    return program->PassOn(window, message, a1, a2, a3, a4, a5);
}

void StartPrefills(Program& program)
{
    if (program.prefills.empty())
        program.prefills.resize(std::max<short>(program.Rec().field_count, 0));
    HideCustomPage(program);
    xw_show_window(program.pageWindow);
    xw_init_panel(program.pageWindow);
    xw_wr_panel(program.pageWindow);
    program.recordShown = false;
    RemoveIcon(program);
    program.browsePosition = false;
    // The values are every new record's: the code and name of the record last shown must not stand beside
    // them as if they were its own.
    if (program.keyWindowFields > 0) {
        xw_init_fields(program.keyWindow, 1, program.keyWindowFields);
        xw_wr_fields(program.keyWindow, 1, program.keyWindowFields);
    }
    program.page = program.keyPage;
    program.pageFirstField = program.keyPageFirstField;
    program.mode = Mode::Prefills;
    xw_clr_button(program.keyWindow, 0);
    if (xw_active_window() == program.pageWindow)
        PrefillsShown(program);
    else
        xw_set_active_window(program.pageWindow);
}

void ApplyPrefills(Program& program)
{
    if (program.prefills.empty())
        return;
    for (short field = static_cast<short>(program.FirstField() + program.KeyFieldCount());
         field <= program.LastField(); ++field) {
        const short index = static_cast<short>(field - program.FirstField());
        if (index >= static_cast<short>(program.prefills.size()) || !program.prefills[index])
            continue;
        const PrefillValue& held = *program.prefills[index];
        const xio_fld_def def = program.FieldDef(field, kBrief);
        x_value_def value{};
        std::string longText = held.longText;
        switch (def.type) {
        case FieldType::Alpha:
        case FieldType::Phone:
            CopyText(value.alpha, held.text);
            // A value typed into a field of one short line is in the text alone.
            if (def.long_text)
                value.text = longText.empty() ? value.alpha : longText.data();
            if (def.uses_key_format)
                xk_unformat_field(def.key_format, def.key_part, value.alpha);
            break;
        case FieldType::YesNo: value.yes_no = held.checked; break;
        case FieldType::Date:
            value.date = held.date;
            DateInTheRecordsForm(program, 0, field, value);
            break;
        case FieldType::Time: value.time = held.time; break;
        default: value.num = held.number; break;
        }
        const short entry = AuditEntry(program, field);
        if (Recording(program))
            FieldBefore(program, field, entry, true);
        xio_put_field(program.file, 0, field, &value);
        if (Recording(program))
            FieldAfter(program, field, entry);
    }
}

void StartRecordOfCaller(Program& program)
{
    DrawKeyButtons(program);
    program.def.no_additions = 0;
    if (program.newRecord) {
        FindOrAdd(program, Reached::ByKey);
        return;
    }
    SetIconFromRecord(program);
    program.savedRecord = xio_save_record(program.file, program.record);
    if (Recording(program))
        RecordHeading(program, "Changed");
    program.mode = Mode::Pages;
    program.redraw = true;
    ShowCurrentPage(program);
    WriteRecordIntoPage(program, 0);
    xw_set_active_window(program.pageWindow);
    if (xw_active_window() == program.pageWindow)
        StartPageEditing(program);
}

} // namespace kn::recmaint
