// The key window: the user names a record by its key, picks it from a list, or steps to it with Previous and
// Next under the program's conditions. A key that is not there adds the record at once. The record that is
// reached is read with its lock, so that what is shown and saved is what the file holds.
#include "appframe/application.h"
#include "appframe/frame.h"
#include "base/values.h"
#include "base/values/internal/stored_key.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "dialogs/attachments_dialog.h"
#include "dialogs/drop_target.h"
#include "platform/sys/text.h"
#include "recmaint/detail/operations.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "select/conditions.h"
#include "select/lookup_list.h"

#include <optional>
#include <vector>

namespace kn::recmaint {

namespace {

short KeysOnScreen(const Program& program)
{
    return std::min(program.KeyFieldCount(), program.keyWindowFields);
}

bool HasNameField(const Program& program)
{
    return program.keyWindowFields > program.KeyFieldCount();
}

short NameField(const Program& program)
{
    return static_cast<short>(program.KeyFieldCount() + 1);
}

// Remembers the phone number that key field `i` was given, as the record holds it, beside the text shown.
void RememberPhone(Program& program, short i, const xio_fld_def& def, const x_value_def& held)
{
    if (def.type != FieldType::Phone)
        return;
    x_value_def shown{};
    xw_get_field(program.keyWindow, i, &shown);
    program.heldPhones.resize(std::max(program.heldPhones.size(), static_cast<size_t>(i)));
    program.heldPhones[static_cast<size_t>(i - 1)] = {std::string(TextOf(shown.alpha)),
                                                      std::string(TextOf(held.alpha))};
}

// A phone number read from key field `i` as it was shown is the number the record holds: held as bare
// digits, as a workstation of another country or an application leaves it, it is laid out on the screen,
// and read back so it would name no record. One that the user typed is the number typed, though it looks
// the same: another record may hold it so.
bool PhoneAsHeld(const Program& program, short i, const xio_fld_def& def, x_value_def& typed)
{
    if (def.type != FieldType::Phone || static_cast<size_t>(i) > program.heldPhones.size())
        return false;
    xw_field_def shown{};
    xw_get_field_def(program.keyWindow, i, &shown);
    const Program::HeldPhone& phone = program.heldPhones[static_cast<size_t>(i - 1)];
    if (shown.changed || TextOf(typed.alpha) != phone.shown || phone.held == phone.shown)
        return false;
    CopyText(typed.alpha, phone.held);
    return true;
}

// Reads a key field from the screen into the record buffer. False, with the user told, when it does not fit
// its format.
bool PutKeyField(Program& program, short i)
{
    const short field = static_cast<short>(program.FirstField() + i - 1);
    const xio_fld_def def = program.FieldDef(field, kBrief);
    x_value_def typed{};
    xw_get_field(program.keyWindow, i, &typed);
    PhoneAsHeld(program, i, def, typed);
    if (def.uses_key_format) {
        if (!FitsKeyFormat(program.keyWindow, i, def, typed))
            return false;
        xk_unformat_field(def.key_format, def.key_part, typed.alpha);
    }
    xio_put_field(program.file, 0, field, &typed);
    return true;
}

// Whether a number typed into key field `i` passes the field's checks, which know the digits that the file
// keeps; false, with the user told and the cursor there, otherwise. A button leaves the field unchecked, and
// a blank one, which steps from the start even where a record needs its key typed, is none.
bool KeyDigitsKept(const Program& program, short i)
{
    xw_field_def shown{};
    xw_get_field_def(program.keyWindow, i, &shown);
    short failed = 0, position = 0;
    if (shown.type != FieldType::Numeric || !shown.non_blank ||
        xw_edit_fields(program.keyWindow, i, i, &failed, &position))
        return true;
    xw_set_active_field(program.keyWindow, i);
    xw_move_entry_cursor(program.keyWindow, i, position);
    return false;
}

// Puts the keys on the screen into the record buffer; a phone number shown as a record held it goes in as it
// was held unless `asShown`. Whether one went in otherwise than shown.
bool PutKeysFromScreen(Program& program, bool asShown = false)
{
    bool held = false;
    for (short i = 1; i <= KeysOnScreen(program); ++i) {
        x_value_def typed{};
        const short field = static_cast<short>(program.FirstField() + i - 1);
        xw_get_field(program.keyWindow, i, &typed);
        const xio_fld_def def = program.FieldDef(field, kBrief);
        if (!asShown && PhoneAsHeld(program, i, def, typed))
            held = true;
        if (def.uses_key_format)
            xk_unformat_field(def.key_format, def.key_part, typed.alpha);
        xio_put_field(program.file, 0, field, &typed);
    }
    return held;
}

// Whether the user changed a key field since the keys were put on the screen.
bool KeyTyped(const Program& program)
{
    for (short i = 1; i <= KeysOnScreen(program); ++i) {
        xw_field_def shown{};
        xw_get_field_def(program.keyWindow, i, &shown);
        if (shown.changed)
            return true;
    }
    return false;
}

// Leaves the keys on the screen alone: the fields after them, the page and the attachments of the record
// shown before go, since what is attached now would go to the record of the keys, which is not held.
void ClearBesideKeys(Program& program)
{
    for (short later = static_cast<short>(KeysOnScreen(program) + 1); later <= program.keyWindowFields;
         ++later)
        xw_init_fields(program.keyWindow, later, later);
    xw_wr_panel(program.keyWindow);
    BlankPage(program);
    RemoveIcon(program);
    if (program.attachments)
        xw_disable_button(program.keyWindow, Button::Attachments);
}

std::string FieldName(const Program& program, short field)
{
    return std::string(TextOf(program.FieldDef(field, kBrief).name));
}

std::string KeyFieldNames(const Program& program)
{
    std::string names;
    for (short i = 0; i < program.KeyFieldCount(); ++i)
        names +=
            (names.empty() ? "" : ",") + FieldName(program, static_cast<short>(program.FirstField() + i));
    return names;
}

// The field after the key, when it is the name that the record is known by.
std::string DisplayName(const Program& program)
{
    const short field = static_cast<short>(program.FirstField() + program.KeyFieldCount());
    if (field > program.LastField())
        return {};
    const xio_fld_def def = program.FieldDef(field, kBrief);
    return def.type == FieldType::Alpha && def.length >= 30 ? FieldName(program, field) : std::string();
}

// A key that is off, or that the file's code leaves out, holds no entry for any record.
bool KeptInFile(const Program& program, const xio_key_def& key)
{
    const short code = program.fileDef.file_code;
    return !key.inactive && (key.file_code_mask == 0 || code == 0 || (key.file_code_mask & code) != 0);
}

void FindNameKey(Program& program)
{
    const short name = static_cast<short>(program.FirstField() + program.KeyFieldCount());
    for (short key = 1; key <= program.fileDef.keys; ++key) {
        xio_key_def def{};
        xio_get_key_def(program.file, key, &def, kBrief);
        if (def.record_type == program.record && def.key_field_count == 1 && def.key_fields[0] == name &&
            KeptInFile(program, def)) {
            program.nameKey = key;
            return;
        }
    }
}

// Where browsing stopped: at the file's beginning or end, or at a failed read, which the data-file error
// report tells.
void TellBrowseEnd(Program& program, short status)
{
    if (status != Status::AtStart && status != Status::AtEnd && status != Status::NotFound)
        return xio_io_error(program.file, status);
    const std::string text =
        Format(status == Status::AtStart ? "First %s" : "Last %s", program.RecordDescription(false).c_str());
    knApplication* application = KNGetApplication();
    knAppFrame* frame = application ? application->MainWindow() : nullptr;
    if (frame && frame->StatusBar().m_hWnd && IsWindowVisible(frame->StatusBar().m_hWnd)) {
        xw_beep();
        xw_wr_message(0, MessageKind::StatusLine, text.c_str());
    } else {
        xw_wr_message(0, MessageKind::Warning, text.c_str());
    }
}

bool Meets(const Program& program)
{
    return program.conditions == 0 ||
           xc_meets_conditions(program.conditions, program.file, program.record, 0, 0, 1);
}

// Steps from the position in the file while records do not meet the conditions; the record at the position is
// taken first when asked, and by Next when the at-record flag is set. Answers the last status.
short Step(Program& program, bool next, bool takeCurrent = false)
{
    short status = 0;
    bool waiting = false;
    for (int steps = 0;; ++steps) {
        if (std::exchange(takeCurrent, false) || (next && std::exchange(program.atRecord, false))) {
            status = Status::Ok;
        } else {
            status = next ? xio_rd_next(program.file, program.record, program.keyIndex, kNoLock)
                          : xio_rd_previous(program.file, program.record, program.keyIndex, kNoLock);
        }
        if (status != Status::Ok || Meets(program))
            break;
        if (steps == 1 && !waiting) {
            xw_start_wait("Searching.");
            waiting = true;
        }
    }
    if (waiting)
        xw_stop_wait();
    return status;
}

// Reads the record shown in key entry again, unlocked, as another user may have changed it since it was
// reached; its name beside the keys is shown as read with the page. One that another user deleted is shown
// no more, nor its name and attachments beside its keys: the buffer keeps its keys to step from.
bool ReadAgain(Program& program)
{
    const short shown = xio_save_record(program.file, program.record);
    const short status = xio_rd_record(program.file, program.record, kPrimaryKey, kNoLock);
    if (status == Status::Ok) {
        if (shown != 0)
            xio_unsave_record(program.file, shown);
        WriteKeyWindowFields(program, HasNameField(program) ? NameField(program) : KeysOnScreen(program));
        return true;
    }
    if (status != Status::NotFound)
        xio_io_error(program.file, status);
    if (shown != 0)
        xio_restore_record(program.file, shown, 0, 0);
    ClearBesideKeys(program);
    return false;
}

void BrowseInKeyEntry(Program& program, bool next)
{
    // A key typed past the digits that the file keeps would be stepped from as another key.
    for (short i = 1; i <= KeysOnScreen(program); ++i)
        if (!KeyDigitsKept(program, i))
            return;
    // Stepping reads the records passed over into the buffer. When none is reached, the record shown stays
    // the buffer's, so that its attachments icon and what is attached then are its own.
    const short shown = xio_save_record(program.file, program.record);
    if (program.keyIndex != 0 && program.keyIndex == program.nameKey)
        PutKeyField(program, NameField(program));
    else
        PutKeysFromScreen(program);
    short status = Status::Ok;
    bool takeCurrent = false;
    if (program.browsePosition && next) {
        status = xio_rd_record(program.file, program.record, program.keyIndex, kNoLock);
        if (status != Status::Ok)
            program.browsePosition = false;
    }
    if (!program.browsePosition || !next) {
        const bool hadPosition = program.browsePosition;
        status = xio_rd_ge(program.file, program.record, program.keyIndex, kNoLock);
        if (next) {
            // Next from no position shows the record at or after the key itself.
            takeCurrent = !hadPosition && status == Status::Ok;
        } else if (status != Status::Ok) {
            // Previous from beyond the last record shows the last.
            status = xio_rd_last(program.file, program.record, program.keyIndex, kNoLock);
            takeCurrent = status == Status::Ok;
        }
        program.atRecord = false;
        program.browsePosition = true;
    }
    status = Step(program, next, takeCurrent);
    program.keyIndex = 0;
    if (status != Status::Ok) {
        // A key typed over the record shown, from which no record was reached: the record's values beside
        // it would pass for those of the key.
        if (KeyTyped(program))
            ClearBesideKeys(program);
        TellBrowseEnd(program, status);
        // After the report, which tells what the failed read left behind.
        if (shown != 0)
            xio_restore_record(program.file, shown, 0, 0);
        program.atRecord = status == Status::NotFound;
        xw_set_active_field(program.keyWindow, 1);
        return;
    }
    if (shown != 0)
        xio_unsave_record(program.file, shown);
    SetIconFromRecord(program);
    if (program.IsCustomPage(program.page)) {
        CopyKeyToCustom(program);
        ReadCustomRecord(program, false);
    }
    ShowRecord(program);
    program.atRecord = false;
    xw_set_active_window(program.keyWindow);
    xw_set_active_field(program.keyWindow, KeysOnScreen(program));
}

// Whether the record on the key window may be given up: changes that its pages hold go only when the user
// agrees. They are logged as cancelled then, as Cancel would.
bool MayGiveUp(Program& program)
{
    if (!program.changed)
        return true;
    if (xw_wr_message(program.keyWindow, MessageKind::NoYes, CancelQuestion(program).c_str()) == Answer::Yes)
        return true;
    xw_set_active_field(program.keyWindow, NameField(program));
    return false;
}

// What the pages and the name were given is gone with the changes; the remembered name may be one of them,
// taken when the user came back from a page. The screen is cleared as Cancel clears it, so that no record
// reached afterwards, or none at all, is shown beside them.
void ClearGivenUpChanges(Program& program)
{
    const short name = NameField(program);
    BlankPage(program);
    xw_init_fields(program.keyWindow, name, name);
    xw_wr_fields(program.keyWindow, name, name);
}

// Lets go of the record on the key window, to step or list from it by its name. It is told as given up
// whether or not it was changed, as Cancel tells it: the audit and the log have named it as added or changed.
void LeaveForBrowsing(Program& program)
{
    if (program.changed)
        ClearGivenUpChanges(program);
    // Custom values left under the code of a record just added are held while they are shown with it.
    LetGoOfRecord(program);
}

void BrowseFromRecord(Program& program, bool next)
{
    if (!MayGiveUp(program))
        return;
    LeaveForBrowsing(program);
    program.keyIndex = program.nameKey;
    PutKeyField(program, NameField(program));
    PutKeysFromScreen(program);
    short status = xio_rd_record(program.file, program.record, kPrimaryKey, kNoLock);
    const short saved = status == Status::Ok ? xio_save_record(program.file, program.record) : short{0};
    // Members of the same name share the name's text: only the record's own entry is its place among them.
    // One without an entry, its name blank, steps from where its name would be.
    if (status == Status::Ok && program.nameKey != 0) {
        const bool entered =
            saved != 0 && xio_find_record(program.file, program.record, program.nameKey) == Status::Ok;
        status = entered ? xio_restore_record(program.file, saved, 1, 1)
                         : xio_rd_ge(program.file, program.record, program.nameKey, kNoLock);
    }
    program.atRecord = false;
    if (status == Status::Ok)
        status = Step(program, next);
    program.keyIndex = 0;
    if (status != Status::Ok) {
        TellBrowseEnd(program, status);
        if (saved != 0)
            xio_restore_record(program.file, saved, 1, 0);
    } else if (saved != 0) {
        xio_unsave_record(program.file, saved);
    }
    FindOrAdd(program, Reached::Current);
}

// The answer of on_list, 1 without it.
short AskList(Program& program, short window, short field)
{
    program.Client(window).field = field;
    return program.Call(program.def.on_list, window, ListAnswer::Library);
}

bool ListRecords(Program& program, short key, const std::string& display, const std::string& extra)
{
    const xl_record_def view{.task_id = program.task,
                             .file = program.file,
                             .record_type = program.record,
                             .key = key,
                             .lines = 10,
                             .placement = {program.frame, 0, 0, 0, 0},
                             .modal = 1,
                             .conditions = program.conditions,
                             .display_fields = display.c_str(),
                             .extra_fields = extra.empty() ? nullptr : extra.c_str()};
    return xl_list_records(&view) != 0;
}

// A key field in a box of a custom list shows its item by the text, as a page does; the box would show none
// chosen, and a key read back from it would be empty. An empty key stays empty rather than show the list's
// default, which it would then become. False for any other field.
bool ShowInCustomListBox(const Program& program, short i, const xio_fld_def& def, x_value_def& value)
{
    xw_field_def shown{};
    xw_get_field_def(program.keyWindow, i, &shown);
    if (!InCustomListBox(def, shown) || value.alpha[0] == '\0')
        return false;
    xk_custom_list_put_field(program.keyWindow, i, def.key_format, &value);
    return true;
}

// Writes the value picked for key field `i` into the key window, formatted as the field shows it.
void ShowChosenValue(Program& program, short i, x_value_def value)
{
    const xio_fld_def def = program.FieldDef(static_cast<short>(program.FirstField() + i - 1), kBrief);
    if (ShowInCustomListBox(program, i, def, value))
        return xw_wr_fields(program.keyWindow, i, i);
    if (def.uses_key_format) {
        FormatStoredKey(def.key_format, def.key_part, value.alpha);
        screen::HoldWholeKey(program.keyWindow, i, value.alpha);
    }
    program.value = value;
    xw_put_field(program.keyWindow, i, &program.value);
    RememberPhone(program, i, def, value);
    xw_wr_fields(program.keyWindow, i, i);
}

// The List button on key field `i`. A field before the last that has a sectioned key format lists the record
// type keyed by that format alone, when the file has one; otherwise the maintained records are listed, opened
// at the keys typed so far.
void ListOnKeyField(Program& program, short i)
{
    const short answer = AskList(program, program.keyWindow, i);
    const bool last = i >= KeysOnScreen(program);
    const short field = static_cast<short>(program.FirstField() + i - 1);
    x_value_def chosen{};
    // A record picked from the maintained records' own list may lie under other earlier keys than those
    // typed: its key is given back whole up to the field, so that the record named in the end is of it.
    std::vector<x_value_def> earlier;
    if (answer == ListAnswer::Library) {
        const xio_fld_def def = program.FieldDef(field, kBrief);
        const short type = last ? short{0} : KeyedByFormat(program, def);
        bool picked = false;
        if (type != 0) {
            x_value_def typed{};
            xw_get_field(program.keyWindow, i, &typed);
            picked = ListKeyedByFormat(program, type, def, typed, chosen);
        } else {
            // A key typed past the digits that the file keeps would open the list at another key.
            for (short k = 1; k <= KeysOnScreen(program); ++k)
                if (!KeyDigitsKept(program, k))
                    return;
            // The record shown stays the buffer's when nothing is picked: its attachments icon is for it.
            const short shown = xio_save_record(program.file, program.record);
            xio_clr_record(program.file, program.record);
            PutKeysFromScreen(program);
            xio_rd_ge(program.file, program.record, kPrimaryKey, kNoLock);
            picked = ListRecords(program, kPrimaryKey, KeyFieldNames(program), DisplayName(program));
            if (picked) {
                xio_get_field(program.file, 0, field, &chosen);
                earlier.resize(static_cast<size_t>(i - 1));
                for (short k = 1; k < i; ++k)
                    xio_get_field(program.file, 0, static_cast<short>(program.FirstField() + k - 1),
                                  &earlier[static_cast<size_t>(k - 1)]);
            }
            if (shown != 0 && picked)
                xio_unsave_record(program.file, shown);
            else if (shown != 0)
                xio_restore_record(program.file, shown, 1, 0);
        }
        if (!picked) {
            xw_set_active_field(program.keyWindow, i);
            return;
        }
        if (last) {
            // The record picked is named on the screen by its keys, also while it cannot be had.
            WriteKeyWindowFields(program, KeysOnScreen(program));
            FindOrAdd(program, Reached::Current);
            return;
        }
    } else if (answer == ListAnswer::Chosen) {
        xio_get_field(program.client.list_file, 0, program.client.list_field, &chosen);
        if (last) {
            ShowChosenValue(program, i, chosen);
            FindOrAdd(program, Reached::ByKey);
            return;
        }
    } else {
        if (answer == ListAnswer::Nothing)
            program.atRecord = false;
        xw_set_active_field(program.keyWindow, i);
        return;
    }
    for (short k = 1; k <= static_cast<short>(earlier.size()); ++k)
        ShowChosenValue(program, k, earlier[static_cast<size_t>(k - 1)]);
    ShowChosenValue(program, i, chosen);
    for (short later = static_cast<short>(i + 1); later <= program.keyWindowFields; ++later)
        xw_init_fields(program.keyWindow, later, later);
    xw_wr_panel(program.keyWindow);
    BlankPage(program);
    program.atRecord = true;
    RemoveIcon(program);
    program.browsePosition = false;
    xw_set_active_field(program.keyWindow, static_cast<short>(i + 1));
}

void ListByName(Program& program)
{
    const short answer = AskList(program, program.keyWindow, NameField(program));
    if ((answer == ListAnswer::Library || answer == ListAnswer::Chosen) && !MayGiveUp(program))
        return;
    if (answer == ListAnswer::Library) {
        LeaveForBrowsing(program);
        const std::string name =
            FieldName(program, static_cast<short>(program.FirstField() + program.KeyFieldCount()));
        if (ListRecords(program, program.nameKey, name, KeyFieldNames(program))) {
            FindOrAdd(program, Reached::Current);
            return;
        }
        PutKeysFromScreen(program);
        FindOrAdd(program, Reached::ByKey);
        return;
    }
    if (answer == ListAnswer::Chosen) {
        LeaveForBrowsing(program);
        FindOrAdd(program, Reached::Current);
        return;
    }
    xw_send_message(program.keyWindow, WindowMessage::FieldLeft, NameField(program), InputEvent::Button,
                    Button::Cancel, 0, program.keyWindow);
}

void KeyEntryEvent(Program& program, short i, short type, short code, short target)
{
    const short keys = KeysOnScreen(program);
    if (type == InputEvent::Key) {
        if (code == KeyCode::Home || code == KeyCode::End || code == KeyCode::Up || code == KeyCode::Down ||
            (code == KeyCode::ShiftTab && i <= 1)) {
            xw_beep();
            xw_set_active_field(program.keyWindow, std::max<short>(i, 1));
            return;
        }
        if (code == KeyCode::ShiftTab) {
            xw_set_active_field(program.keyWindow, static_cast<short>(i - 1));
            return;
        }
    }
    if (type == InputEvent::Button) {
        if (code == Button::Close || code == Button::Cancel) {
            program.Client(program.keyWindow).field = i;
            program.Call(program.def.on_field_exit, program.keyWindow);
            EndProgram(program);
            return;
        }
        switch (code) {
        case Button::List: ListOnKeyField(program, std::max<short>(i, 1)); return;
        case Button::Conditions:
            xc_select_conditions(program.conditions, 2, Placement::Centre, "Search for", program.frame);
            return;
        case Button::Previous:
        case Button::Next: BrowseInKeyEntry(program, code == Button::Next); return;
        case Button::Prefills:
            if (!program.def.no_additions)
                StartPrefills(program);
            return;
        default:
            if (code >= 11 && code <= 99) {
                program.Client(program.keyWindow).field = i;
                program.Call(program.def.on_field_exit, program.keyWindow);
            }
            xw_set_active_field(program.keyWindow, std::max<short>(i, 1));
            return;
        }
    }
    if (type == InputEvent::TabSelected) {
        program.page = PageOfTab(program, code);
        program.pageFirstField = FirstFieldOf(program, program.page, program.firstPageField);
        program.redraw = true;
        // Beside the record stepped to, the page chosen is his as well; beside a key typed over him, or
        // none, it stays empty, the custom-fields page too, whose buffer may hold another record's values.
        const bool his = program.recordShown && !KeyTyped(program) && ReadAgain(program);
        if (his && program.IsCustomPage(program.page))
            ReadCustomRecord(program, false);
        else if (program.IsCustomPage(program.page))
            xio_clr_record(program.file, program.customType);
        ShowCurrentPage(program);
        if (his && !program.IsCustomPage(program.page))
            WriteRecordIntoPage(program, 0);
        xw_set_active_window(program.keyWindow);
        xw_set_active_field(program.keyWindow, std::max<short>(i, 1));
        return;
    }
    const bool enter = type == InputEvent::Key && (code == KeyCode::Enter || code == KeyCode::Tab);
    const bool click = type == InputEvent::FieldChosen;
    if (!enter && !click) {
        xw_set_active_field(program.keyWindow, std::max<short>(i, 1));
        return;
    }
    if (i >= 1 && i <= keys) {
        const short field = static_cast<short>(program.FirstField() + i - 1);
        const xio_fld_def def = program.FieldDef(field, kBrief);
        x_value_def typed{};
        xw_get_field(program.keyWindow, i, &typed);
        if (!PutKeyField(program, i))
            return;
        const bool forward = enter || target > i;
        if (forward && !KeyedRecordExists(program, 0, def, typed)) {
            xw_set_active_field(program.keyWindow, i);
            return;
        }
        xio_get_field(program.file, 0, field, &typed);
        program.Client(program.keyWindow).field = enter ? static_cast<short>(i + 1) : target;
        if (program.Call(program.def.on_field_exit, program.keyWindow) == 0) {
            xw_set_active_field(program.keyWindow, i);
            return;
        }
        target = program.client.field;
    }
    if (target >= 1 && target <= keys) {
        program.Client(program.keyWindow).field = target;
        program.Call(program.def.on_field_enter, program.keyWindow, 0);
        xw_set_active_field(program.keyWindow, target);
        return;
    }
    for (short k = 1; k <= keys; ++k)
        if (!PutKeyField(program, k))
            return;
    FindOrAdd(program, Reached::ByKey);
}

// Gives up the record on the key window, as a click on a key field does. Changes that the pages hold are
// given up only when the user agrees.
void GiveUpOnKeyWindow(Program& program)
{
    const short name = NameField(program);
    if (!MayGiveUp(program))
        return;
    if (program.changed) {
        ClearGivenUpChanges(program);
    } else if (xw_panel_changed(program.keyWindow)) {
        xw_put_field(program.keyWindow, name, &program.nameShown);
        xw_wr_fields(program.keyWindow, name, name);
    }
    if (GiveUpRecord(program))
        return;
    RemoveIcon(program);
    if (program.newRecord)
        program.browsePosition = false;
    EnterKeyEntry(program);
}

void OnKeyWindowEvent(Program& program, short, short type, short code, short target)
{
    const short name = NameField(program);
    if (type == InputEvent::Key && (code == KeyCode::Up || code == KeyCode::Down)) {
        xw_beep();
        xw_set_active_field(program.keyWindow, name);
        return;
    }
    if ((type == InputEvent::FieldChosen && target >= 1 && target <= KeysOnScreen(program)) ||
        (type == InputEvent::Key && (code == KeyCode::ShiftTab || code == KeyCode::Home))) {
        GiveUpOnKeyWindow(program);
        return;
    }
    if (type == InputEvent::Button) {
        switch (code) {
        case Button::Delete: Delete(program); return;
        case Button::Cancel: GiveUpOnKeyWindow(program); return;
        case Button::List:
            if (program.nameKey != 0)
                ListByName(program);
            return;
        case Button::Previous:
        case Button::Next:
            if (program.nameKey != 0 && !program.newRecord)
                BrowseFromRecord(program, code == Button::Next);
            return;
        case Button::Attachments: OpenAttachments(program, program.keyWindow); return;
        default: xw_set_active_field(program.keyWindow, name); return;
        }
    }
    const bool enter = type == InputEvent::Key && (code == KeyCode::Enter || code == KeyCode::Tab);
    if (!enter && type != InputEvent::TabSelected) {
        xw_set_active_field(program.keyWindow, name);
        return;
    }
    program.Client(program.keyWindow).field = name;
    if (program.Call(program.def.on_field_exit, program.keyWindow) == 0 || program.client.field != name) {
        xw_set_active_field(program.keyWindow, program.client.field != 0 ? program.client.field : name);
        return;
    }
    xw_field_def shown{};
    xw_get_field_def(program.keyWindow, name, &shown);
    if (shown.changed) {
        const short field = static_cast<short>(program.FirstField() + program.KeyFieldCount());
        const xio_fld_def def = program.FieldDef(field, kBrief);
        x_value_def typed{};
        xw_get_field(program.keyWindow, name, &typed);
        // A code is checked against its format, shown with its separators, and stored without them, as the
        // key fields and the pages store it.
        if (def.uses_key_format && !Trim(typed.alpha, " ").empty()) {
            if (!FitsKeyFormat(program.keyWindow, name, def, typed))
                return;
            xw_put_field(program.keyWindow, name, &typed);
            xw_wr_fields(program.keyWindow, name, name);
            xk_unformat_field(def.key_format, def.key_part, typed.alpha);
        }
        ShortFieldIntoLongText(def, typed);
        const bool recorded = Recording(program) && !RecordHolds(program, 0, field, def.type, typed);
        const short entry = AuditEntry(program, field);
        if (recorded)
            FieldBefore(program, field, entry, false);
        xio_put_field(program.file, 0, field, &typed);
        if (recorded)
            FieldAfter(program, field, entry);
        program.changed = true;
    }
    if (type == InputEvent::TabSelected) {
        // What the page left for the name holds goes into the record, as a tab chosen on the page takes it.
        if (!program.IsCustomPage(program.page))
            ReadPageIntoRecord(program, program.pageWindow, 0);
        program.page = PageOfTab(program, code);
        program.pageFirstField = FirstFieldOf(program, program.page, program.firstPageField);
        program.afterTab = true;
    }
    program.mode = Mode::Pages;
    if (program.IsCustomPage(program.page)) {
        StartCustomPageEditing(program);
        if (program.Freed() || program.IsCustomPage(program.page))
            return;
        program.afterTab = true; // the first page, in place of one that could not be shown
    }
    xw_set_active_window(program.pageWindow);
}

// Whether the field being edited in the window passes its validation; the user stays in it when not.
bool ActiveFieldValid(short window)
{
    const short i = xw_active_field(window);
    short failed = 0, position = 0;
    if (i < 1 || xw_edit_fields(window, i, i, &failed, &position))
        return true;
    xw_move_entry_cursor(window, failed, position);
    return false;
}

short KeyEvent(Program& program, short field, short type, short code, short target, short window)
{
    if (!program.TakeEvent(field, type, code, target, window))
        return 1;
    if (type == InputEvent::Button && code == Button::Attachments) {
        OpenAttachments(program, program.keyWindow);
        xw_set_active_field(program.keyWindow, std::max<short>(field, 1));
        return 0;
    }
    if (program.mode == Mode::KeyEntry)
        KeyEntryEvent(program, field, type, code, target);
    else if (program.mode == Mode::OnKeyWindow)
        OnKeyWindowEvent(program, field, type, code, target);
    return 0;
}

} // namespace

bool ClickFromPageToName(Program& program)
{
    const short page = program.pageWindow;
    short target = NameField(program);
    if (!ActiveFieldValid(page) || !FieldChecks(program, page, xw_active_field(page), target, false))
        return false;
    EnterOnKeyWindow(program);
    return true;
}

bool ClickFromNameToPage(Program& program, short field)
{
    if (!ActiveFieldValid(program.keyWindow))
        return false;
    program.clickedPageField = field;
    OnKeyWindowEvent(program, NameField(program), InputEvent::Key, KeyCode::Enter, 0);
    program.clickedPageField = 0;
    return program.mode == Mode::Pages;
}

short KeyMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    const Program::WindowEntry program(window);
    if (!program)
        return 1;
    switch (message) {
    case WindowMessage::PanelShown:
        program->keyWindow = window;
        xw_get_window_def(window, &program->keyDef);
        if (program->tabbed) {
            program->keyDef.columns += 3;
            xw_chg_window(window, &program->keyDef);
        }
        SetUpFields(*program, window, program->FirstField());
        FindNameKey(*program);
        return 1;
    case WindowMessage::Activated:
        if (program->quiet == 0 && a3 == Activation::ByProgram) {
            if (std::exchange(program->clickActivated, false)) {
            } else if (program->mode == Mode::None) {
                StartRecordOfCaller(*program);
            } else {
                DrawKeyButtons(*program);
            }
        }
        return program->PassOn(window, message, a1, a2, a3, a4, a5);
    case WindowMessage::FieldLeft:
        if (const auto event = Program::FieldLeftEvent(a2))
            return KeyEvent(*program, a1, *event, a3, a4, a5);
        return 1;
    case InputEvent::Button:
        if (xw_active_window() == window && xw_active_field(window) == 0) {
            KeyEvent(*program, 0, InputEvent::Button, a3, 0, window);
            return 0;
        }
        return 1;
    case 2: // a click asks to activate the window
        if (program->customWindow != 0 && xw_active_window() == program->customWindow)
            return 0;
        if (program->mode == Mode::Pages || program->mode == Mode::Prefills) {
            xw_beep();
            return 0;
        }
        return 1;
    case InputEvent::FieldChosen:
        if (program->mode == Mode::KeyEntry || program->mode == Mode::OnKeyWindow)
            return 1;
        // From a page to the record's name; a key field would give the record up, which Cancel does.
        if (program->mode == Mode::Pages && HasNameField(*program) && a1 == NameField(*program) &&
            xw_active_window() == program->pageWindow) {
            ClickFromPageToName(*program);
            return 0;
        }
        xw_beep();
        return 0;
    case InputEvent::IconClick:
        if (program->iconNumber != 0 && a3 == program->iconNumber) {
            OpenAttachments(*program, window);
            return 0;
        }
        break;
    case InputEvent::Close:
        if (program->mode == Mode::OnKeyWindow || program->mode == Mode::Pages)
            KeyEvent(*program, xw_active_field(window), InputEvent::Button, Button::Cancel, 0, window);
        if (!program->Freed() && program->mode == Mode::KeyEntry)
            KeyEvent(*program, xw_active_field(window), InputEvent::Button, Button::Close, 0, window);
        return 0;
    case WindowMessage::ChildAccepted:
    case WindowMessage::ChildCancelled:
        xw_set_active_window(program->keyWindow);
        xw_set_active_field(program->keyWindow, 1);
        return 1;
    case 4: return 0;
    default: break;
    }
    return program->PassOn(window, message, a1, a2, a3, a4, a5);
}

void DrawKeyButtons(Program& program)
{
    const short w = program.keyWindow;
    xw_clr_button(w, 0);
    const bool keyEntry = program.mode == Mode::KeyEntry;
    xw_draw_button(w, Button::Close, 0, 0, 0, 0, "Clo~se", 0);
    xw_draw_button(w, Button::List, 0, 0, 0, 0, "~List...", 0);
    xw_draw_button(w, Button::Conditions, 0, 0, 0, 0, "~Conditions...", 0);
    xw_draw_button(w, Button::Previous, 0, 0, 0, 0, "~Previous", 0);
    xw_draw_button(w, Button::Next, 0, 0, 0, 0, "~Next", 0);
    if (program.attachments)
        xw_draw_button(w, Button::Attachments, 0, 0, 0, 0, "~Attachments...", 0);
    const bool deletable = !program.newRecord && !program.def.no_additions && program.kind == Kind::File;
    if (deletable)
        xw_draw_button(w, Button::Delete, 0, 0, 0, 0, "~Delete", 0);
    if (!program.def.no_additions && program.kind == Kind::File)
        xw_draw_button(w, Button::Prefills, 0, 0, 0, 0, "P~refills", 0);
    const auto enable = [w](short id, bool on) { on ? xw_enable_button(w, id) : xw_disable_button(w, id); };
    if (keyEntry) {
        if (program.attachments)
            enable(Button::Attachments, program.iconNumber != 0);
        if (deletable)
            enable(Button::Delete, false);
    } else {
        enable(Button::Close, false);
        enable(Button::Conditions, false);
        const bool byName = program.nameKey != 0;
        enable(Button::List, byName);
        enable(Button::Previous, byName && !program.newRecord);
        enable(Button::Next, byName && !program.newRecord);
        if (!program.def.no_additions && program.kind == Kind::File)
            enable(Button::Prefills, false);
    }
}

void EnterKeyEntry(Program& program, bool byClick)
{
    program.mode = Mode::KeyEntry;
    program.newRecord = false;
    program.changed = false;
    DrawKeyButtons(program);
    if (xw_active_window() != program.keyWindow)
        xw_set_active_window(program.keyWindow);
    if (!byClick) {
        program.Client(program.keyWindow).field = 1;
        program.Call(program.def.on_field_enter, program.keyWindow, 0);
        xw_set_active_field(program.keyWindow, 1);
    }
}

void EnterOnKeyWindow(Program& program)
{
    program.mode = Mode::OnKeyWindow;
    DrawKeyButtons(program);
    const short name = NameField(program);
    // Whole, as a number, a date or the item of a box shows it: a text alone puts back none of them.
    xw_get_field(program.keyWindow, name, &program.nameShown);
    program.nameShown.text = nullptr;
    if (xw_active_window() != program.keyWindow)
        xw_set_active_window(program.keyWindow);
    program.Client(program.keyWindow).field = name;
    program.Call(program.def.on_field_enter, program.keyWindow, 0);
    xw_set_active_field(program.keyWindow, name);
}

bool FindOrAdd(Program& program, Reached reached)
{
    short status = Status::Ok;
    for (;;) {
        program.newRecord = false;
        // The key that a new record's write finds taken: by a record that another user added since the
        // read, or for x_setup_record by one that was there.
        std::optional<short> takenKey;
        if (reached == Reached::ByKey) {
            xio_clr_record(program.file, program.record);
            const bool held = PutKeysFromScreen(program);
            const bool adding = program.kind == Kind::Record && program.mode == Mode::None;
            status = adding ? short{Status::NotFound}
                            : xio_rd_record(program.file, program.record, program.keyIndex, kLock);
            // Another key retyped beside a phone number left as shown: the record named may hold the number
            // as it is shown.
            if (held && status == Status::NotFound) {
                xio_clr_record(program.file, program.record);
                PutKeysFromScreen(program, true);
                status = xio_rd_record(program.file, program.record, program.keyIndex, kLock);
            }
            if (adding || (status == Status::NotFound && !program.def.no_additions)) {
                xio_clr_record(program.file, program.record);
                xio_init_record(program.file, program.record);
                PutKeysFromScreen(program);
                short failedKey = kPrimaryKey;
                status = xio_wr_record(program.file, program.record, &failedKey);
                if (status == Status::DuplicateKey)
                    takenKey = failedKey;
                if (status == Status::Ok)
                    status = xio_rd_record(program.file, program.record, kPrimaryKey, kLock);
                program.newRecord = status == Status::Ok;
            }
        } else {
            // Reached by browsing or listing: read again with the lock, for what another may have changed.
            status = xio_rd_current(program.file, program.record, program.keyIndex, kLock);
        }
        if (status == Status::Ok)
            break;
        program.keyIndex = 0;
        // A key typed, or a record picked from the list in key entry, is named on the screen by its keys.
        const bool named = reached == Reached::ByKey || program.mode == Mode::KeyEntry;
        if (program.mode != Mode::Pages && program.kind != Kind::Record) {
            // Beside its keys, what a record shown before left there would pass for this one's, also while
            // the message below is up.
            if (named)
                ClearBesideKeys(program);
            // The record left to step or list by name stays on the screen, given up: the buffer holds the
            // one that could not be had, which is what Attachments would write to, and a page chosen
            // would show.
            else {
                RemoveIcon(program);
                program.recordShown = false;
            }
        }
        if (takenKey) {
            xw_wr_message(0, MessageKind::Warning, program.DuplicateText(*takenKey).c_str());
        } else if (status == Status::NotFound && program.def.no_additions) {
            const std::string text = program.RecordDescription(true) + " record not found.";
            xw_wr_message(0, MessageKind::Warning, text.c_str());
        } else if (status == Status::InUse) {
            const std::string text = program.RecordDescription(true) + " record in use.";
            if (xw_wr_message(0, MessageKind::RetryCancel, text.c_str()) == Answer::Retry)
                continue;
        } else {
            xio_io_error(program.file, status);
        }
        if (program.mode == Mode::Pages) {
            xw_set_active_window(program.pageWindow);
        } else if (program.kind == Kind::Record) {
            EndProgram(program);
        } else {
            EnterKeyEntry(program);
        }
        return false;
    }
    program.keyIndex = 0;
    program.browsePosition = true;
    program.written = false;
    program.changesTold = false;
    program.customTold = false;
    if (program.attachments)
        ShowIcon(program, program.newRecord ? false : knioAttachments(program.file, program.record).Find());
    program.customRead = false;
    if (program.IsCustomPage(program.page)) {
        CopyKeyToCustom(program);
        ReadCustomRecord(program, true);
    }
    if (Recording(program))
        RecordHeading(program, program.newRecord ? "Added" : "Changed");
    if (program.newRecord)
        ApplyPrefills(program);
    ShowRecord(program);
    program.changed = false;
    if (program.kind == Kind::Record) {
        program.mode = Mode::Pages;
        program.savedRecord = xio_save_record(program.file, program.record);
        xw_set_active_window(program.pageWindow);
        if (xw_active_window() == program.pageWindow)
            StartPageEditing(program);
        return true;
    }
    if (!HasNameField(program)) {
        program.mode = Mode::Pages;
        if (program.IsCustomPage(program.page))
            StartCustomPageEditing(program);
        if (!program.Freed() && !program.IsCustomPage(program.page))
            xw_set_active_window(program.pageWindow);
    } else {
        EnterOnKeyWindow(program);
    }
    return true;
}

void WriteKeyWindowFields(Program& program, short last)
{
    for (short i = 1; i <= last; ++i) {
        const short field = static_cast<short>(program.FirstField() + i - 1);
        program.value = {};
        xio_get_field(program.file, 0, field, &program.value);
        const xio_fld_def def = program.FieldDef(field, kBrief);
        if (ShowInCustomListBox(program, i, def, program.value))
            continue;
        if (def.uses_key_format) {
            FormatStoredKey(def.key_format, def.key_part, program.value.alpha);
            screen::HoldWholeKey(program.keyWindow, i, program.value.alpha);
        }
        xw_field_def shown{};
        xw_get_field_def(program.keyWindow, i, &shown);
        LongTextIntoShortField(def, shown, program.value);
        xw_put_field(program.keyWindow, i, &program.value);
        RememberPhone(program, i, def, program.value);
    }
    xw_wr_panel(program.keyWindow);
}

void ShowRecord(Program& program)
{
    program.client.show_page = 0;
    CopyText(program.client.show_field_name, "");
    program.Call(program.def.on_record_shown, program.keyWindow, 0);
    const short last = HasNameField(program) ? NameField(program) : KeysOnScreen(program);
    WriteKeyWindowFields(program, last);
    program.recordShown = true;
    if (program.client.show_page != 0)
        GoToShownPage(program, program.firstPageField);
    if (program.IsCustomPage(program.page)) {
        ShowCustomFieldsPage(program);
        if (program.Freed() || program.IsCustomPage(program.page))
            return;
    }
    program.redraw = true;
    ShowCurrentPage(program);
    WriteRecordIntoPage(program, 0);
}

void CreateDropTarget(Program& program)
{
    program.dropTarget = std::make_unique<knAttachmentsDropTarget>();
    program.dropTarget->SetData(&program);
    program.dropTarget->SetDropRecord(program.file, program.record);
    program.dropTarget->SetDropNotifyCB({[](knAttachmentsDropTarget* target) {
        auto* program = static_cast<Program*>(target->Data());
        if (program && !program->Freed() && knioAttachments(program->file, program->record).Find())
            ShowIcon(*program, true);
    }});
}

void ShowIcon(Program& program, bool withAttachments)
{
    if (!program.attachments || program.keyWindow == 0)
        return;
    const unsigned short icon = withAttachments ? Icon::Attachments : Icon::NoAttachments;
    if (program.iconNumber == 0) {
        program.iconNumber =
            xw_draw_icon(program.keyWindow, 3, static_cast<short>(2 * program.keyDef.columns - 6), icon,
                         IconDisplay::Plain, IconExtent::Whole);
        if (program.dropTarget) {
            program.dropTarget->SetDropRecord(program.file, program.record);
            program.dropTarget->RegisterIcon(program.keyWindow, program.iconNumber);
        }
    } else if (icon != program.iconResource) {
        xw_chg_icon(program.keyWindow, program.iconNumber, icon, IconDisplay::Plain, IconExtent::Whole);
    }
    program.iconResource = icon;
    xw_enable_button(program.keyWindow, Button::Attachments);
}

void SetIconFromRecord(Program& program)
{
    if (program.attachments)
        ShowIcon(program, knioAttachments(program.file, program.record).Find());
}

void RemoveIcon(Program& program)
{
    if (program.iconNumber == 0)
        return;
    xw_clr_icon(program.keyWindow, std::exchange(program.iconNumber, 0));
    program.iconResource = 0;
    if (program.dropTarget)
        program.dropTarget->Revoke();
}

void OpenAttachments(Program& program, short window)
{
    if (!program.attachments || program.iconNumber == 0)
        return;
    const knAttachmentsDlg dialog(window, program.file, program.record, "", knAttachmentsDlg::UpdateOnOK);
    if (dialog.Status() != knioStatus::Ok)
        xio_io_error(program.file, knioStatus::ConvertToXio(dialog.Status()));
    else if (dialog.Accepted())
        SetIconFromRecord(program);
}

// Record types keyed by a sectioned key format alone

short KeyedByFormat(const Program& program, const xio_fld_def& def)
{
    if (!def.uses_key_format)
        return 0;
    for (short type = 1; type <= static_cast<short>(program.records.size()); ++type) {
        const xio_rec_def& other = program.records[type - 1];
        if (type == program.record || other.key_field_count != 1)
            continue;
        const xio_fld_def key = program.FieldDef(other.first_field, kBrief);
        if (key.uses_key_format && key.key_format == def.key_format && key.key_part == def.key_part)
            return type;
    }
    return 0;
}

bool KeyedRecordExists(Program& program, short window, const xio_fld_def& def, const x_value_def& typed)
{
    const short type = mark::MustExist(def) ? KeyedByFormat(program, def) : short{0};
    if (type == 0 || Trim(typed.alpha, " ").empty())
        return true;
    const xio_rec_def& other = program.records[type - 1];
    x_value_def key = typed;
    xk_unformat_field(def.key_format, def.key_part, key.alpha);
    xio_clr_record(program.file, type);
    xio_put_field(program.file, 0, other.first_field, &key);
    if (xio_find_record(program.file, type, kPrimaryKey) == Status::Ok)
        return true;
    const std::string text = Format("%s not found.", Capitalized(std::string(TextOf(other.name))).c_str());
    xw_wr_message(window, MessageKind::Warning, text.c_str());
    return false;
}

bool ListKeyedByFormat(Program& program, short type, const xio_fld_def& def, const x_value_def& typed,
                       x_value_def& chosen)
{
    const xio_rec_def& other = program.records[type - 1];
    x_value_def start = typed;
    xk_unformat_field(def.key_format, def.key_part, start.alpha);
    xio_clr_record(program.file, type);
    xio_put_field(program.file, 0, other.first_field, &start);
    xio_rd_ge(program.file, type, kPrimaryKey, kNoLock);
    const std::string key(TextOf(program.FieldDef(other.first_field, kBrief).name));
    std::string extra;
    if (other.field_count >= 2) {
        const xio_fld_def second = program.FieldDef(static_cast<short>(other.first_field + 1), kBrief);
        if (second.type == FieldType::Alpha && second.length >= 30)
            extra = std::string(TextOf(second.name));
    }
    const xl_record_def view{.task_id = program.task,
                             .file = program.file,
                             .record_type = type,
                             .lines = 10,
                             .placement = {program.frame, 0, 0, 0, 0},
                             .modal = 1,
                             .display_fields = key.c_str(),
                             .extra_fields = extra.empty() ? nullptr : extra.c_str()};
    if (xl_list_records(&view) == 0)
        return false;
    xio_get_field(program.file, 0, other.first_field, &chosen);
    return true;
}

} // namespace kn::recmaint
