// The record of the linked custom-fields record type: the custom values of the maintained record, kept under
// the same key, shown on the last page. It is held with its lock from its read to the end of the record, and
// written only while that lock is held.
#include "base/log.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "dialogs/internal/file_info.h"
#include "platform/sys/text.h"
#include "recmaint/detail/custom_definitions.h"
#include "recmaint/detail/custom_page.h"
#include "recmaint/detail/operations.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/message_box.h"
#include "screen/window.h"

namespace kn::recmaint {

namespace {

// The program's answers to its custom-fields page.
class Host : public CustomPageHost {
public:
    // The host keeps only a reference, so the program must outlive it; the program itself holds
    // the host in customHost.
    explicit Host(Program& program) : program_(program) {}

    void PageButton(short button) override
    {
        // Entry is declared before anything else, so it is destroyed only after Save, Cancel,
        // Delete or OpenAttachments has returned.
        const Program::Entry entry(&program_);
        // The event is stored before the dispatch, so whatever the chosen operation calls already
        // finds this button in the program.
        program_.eventType = InputEvent::Button;
        program_.eventCode = button;
        program_.lastButton = button;
        switch (button) {
        case Button::Save: Save(program_); return;
        case Button::Cancel: Cancel(program_); return;
        // Delete acts only on a record that already exists, in a program of kind File whose
        // definition does not set no_additions. Otherwise the click is dropped without a beep,
        // unlike a code that has no case here.
        case Button::Delete:
            if (!program_.newRecord && !program_.def.no_additions && program_.kind == Kind::File)
                Delete(program_);
            return;
        case Button::Attachments:
        // The window passes an icon click on as if it were a button code, which is why an input
        // event stands among the buttons.
        case InputEvent::IconClick: OpenAttachments(program_, program_.keyWindow); return;
        default: xw_beep(); return;
        }
    }
    void PageActivated() override { SetIconFromRecord(program_); }
    bool PageFieldChosen() override
    {
        // Answers true only when the click has really ended on the custom page; the window then
        // activates the field that was clicked. A click in another mode or from another window
        // only beeps.
        const Program::Entry entry(&program_);
        if (program_.mode != Mode::OnKeyWindow || xw_active_window() != program_.keyWindow) {
            xw_beep();
            return false;
        }
        // The page is tested after ClickFromNameToPage has run and succeeded, so the test sees the
        // page on which that call left the program.
        return ClickFromNameToPage(program_, 0) && program_.IsCustomPage(program_.page);
    }
    bool RecordChanged() const override { return program_.changed; }
    void ValueChanged() override { program_.changed = true; }
    void PageClosed(bool save) override
    {
        const Program::Entry entry(&program_);
        // The flag covers the whole of Save or Cancel, so code called from them can tell that a
        // close is under way.
        program_.closePending = true;
        // Save answers for itself. Cancel is judged by its effect: it counts as done only if the
        // program is back in key entry. A save that did not succeed therefore leaves the program
        // open.
        const bool done = save ? Save(program_) : (Cancel(program_), program_.mode == Mode::KeyEntry);
        // Save and Cancel can leave the program freed, so Freed() is asked before its members are
        // touched again.
        if (!program_.Freed())
            program_.closePending = false;
        if (done && !program_.Freed() && program_.kind == Kind::File)
            EndProgram(program_);
    }

private:
    Program& program_;
};

// Takes the fields and the drawing off the page window but leaves the window itself open and
// shown, because the custom window is placed relative to it.
void EmptyPageWindow(Program& program)
{
    // Going from the last field down keeps the remaining numbers valid even if a deletion closes
    // up the numbering: three fields go as 3, 2, 1.
    for (short field = xw_num_fields(program.pageWindow); field >= 1; --field)
        xw_del_field(program.pageWindow, field);
    xw_clr_window(program.pageWindow);
    xw_show_window(program.pageWindow);
}

// File number of the first field after the key. With first_field 40 and two key fields, the custom
// fields begin at 42. Record types count from 1 and the vector from 0, hence the - 1; customType
// must not be 0 here.
short CustomFirst(const Program& program)
{
    const xio_rec_def& custom = program.records[program.customType - 1];
    return static_cast<short>(custom.first_field + custom.key_field_count);
}

// Custom fields that the type's dictionary holds for the record type and the program's file lacks, as another
// company's Custom Fields leaves them, reach the file through Upgrade Files: an empty page says so, rather
// than send the user to add them again.
std::string EmptyPageText(const Program& program)
{
    // The type's dictionary is opened read-only beside the program's own file. If it cannot be
    // opened the text stays empty, and the window falls back on its standard message.
    xio_open_dict_def master{};
    CopyText(master.path, program.fileType);
    master.read_only = 1;
    if (xio_open_dictionary(&master) != Status::Ok)
        return {};
    const xio_rec_def type = custom::RecordDef(master.file, program.customType);
    bool waiting = false;
    if (mark::CustomFields(type) != 0)
        for (short field = custom::FirstCustomField(type);
             !waiting && field < type.first_field + type.field_count; ++field) {
            xio_fld_def definition{};
            xio_get_fld_def(master.file, field, &definition, kFull);
            if (definition.hidden)
                continue;
            // The field is looked up by owner and name rather than by number, since the two
            // dictionaries may number it differently. It is waiting if the file has no such field
            // or has it hidden; one such field ends the search.
            const short held =
                xio_num(program.file, definition.owner_kind, definition.owner, definition.name);
            waiting = held == 0 || program.FieldDef(held).hidden;
        }
    // Closed ahead of both returns below, so neither leaves the dictionary open.
    xio_cls_file(master.file);
    if (!waiting)
        return {};
    const knafFileInfo info(program.fileType.c_str());
    const std::string of =
        ToUpper(program.fileType.substr(0, 2)) + " " + kn::dialogs::Capitalized(info.Description()).str();
    // A file of a type without a fixed name may lie in any folder.
    return "To update Custom Fields for\r" + of + " files in " +
           (info.IsPrenamed() ? "the current data folder" : "all data folders") +
           ",\ruse Upgrade Files in KN-Main.";
}

} // namespace

// Sets customType to the first record type marked for custom fields whose key matches the
// maintained record's, field by field. It stays 0 if there is none, and the functions below take 0
// as "no custom page" and do nothing.
void FindCustomRecordType(Program& program)
{
    program.customType = 0;
    if (program.kind != Kind::File || program.header != 0 || program.record == 0)
        return;
    const xio_rec_def& own = program.records[program.record - 1];
    // The first key field that keeps a custom-fields record type away, and why.
    std::string unformatted, unlike;
    for (short type = 1; type <= static_cast<short>(program.records.size()); ++type) {
        const xio_rec_def& other = program.records[type - 1];
        if (type == program.record || !mark::CustomFields(other) ||
            other.key_field_count != own.key_field_count)
            continue;
        // A record without key fields matches nothing, since no key could link the two records.
        bool same = own.key_field_count > 0;
        // Key fields are compared in pairs by their place in the key: with keys starting at fields
        // 1 and 11, field 1 goes with 11 and 2 with 12. The loop stops at the first pair that
        // differs, so a record type gives at most one reason.
        for (short k = 0; same && k < own.key_field_count; ++k) {
            const xio_fld_def a = program.FieldDef(static_cast<short>(own.first_field + k), kBrief);
            const xio_fld_def b = program.FieldDef(static_cast<short>(other.first_field + k), kBrief);
            const bool formatted = a.uses_key_format && b.uses_key_format;
            same = formatted && a.key_format == b.key_format && a.key_part == b.key_part;
            // Only the first reason of each sort is kept. If just one of the pair lacks a key
            // format that one is named; if both do, the maintained record's field is.
            if (unformatted.empty() && !formatted)
                unformatted = TextOf(a.uses_key_format ? b.name : a.name);
            else if (unlike.empty() && formatted && !same)
                unlike = TextOf(a.name);
        }
        if (same) {
            program.customType = type;
            return;
        }
    }
    // The page stays away, as the file's layout asks; whoever set the file up learns why.
    if (!unformatted.empty())
        x_log(program.task,
              Format("No Custom Fields page:\rkey field %s has no key format", unformatted.c_str()).c_str());
    else if (!unlike.empty())
        x_log(
            program.task,
            Format("No Custom Fields page:\rkey field %s has another key format than its custom fields twin",
                   unlike.c_str())
                .c_str());
}

// Clears the whole custom record in the buffer before copying the key, so custom values not yet
// written are lost. The maintained record's key must already be in the buffer.
void CopyKeyToCustom(Program& program)
{
    if (program.customType == 0)
        return;
    const xio_rec_def& custom = program.records[program.customType - 1];
    xio_clr_record(program.file, program.customType);
    for (short k = 0; k < program.KeyFieldCount(); ++k) {
        x_value_def key{};
        xio_get_field(program.file, 0, static_cast<short>(program.FirstField() + k), &key);
        xio_put_field(program.file, 0, static_cast<short>(custom.first_field + k), &key);
    }
}

void ReadCustomRecord(Program& program, bool lock)
{
    if (program.customType == 0)
        return;
    // The read goes by primary key, so the key has to be in the custom record's buffer first.
    CopyKeyToCustom(program);
    const short status = xio_rd_record(program.file, program.customType, kPrimaryKey, lock ? kLock : kNoLock);
    program.customChanged = false;
    if (status == Status::Ok) {
        // A record read without a lock counts as not read. ReadCustomWindow and WriteCustomRecord
        // both test customRead, so nothing is taken from the page or written without the lock.
        program.customRead = lock;
        program.customNew = false;
    } else if (status == Status::NotFound) {
        // The record does not exist yet: the buffer is set back to blank values and the key, ready
        // for an add. customRead may become true although there is no record to lock, which is why
        // UnlockCustomRecord also looks at customNew.
        CopyKeyToCustom(program);
        program.customRead = lock;
        program.customNew = true;
    } else {
        // Without the record and its lock, nothing of the page may be written, and the page is not shown:
        // the record's first page takes its place.
        program.customRead = false;
        xio_io_error(program.file, status);
        if (program.IsCustomPage(program.page)) {
            // Takes the lowest page that is present. With pages 1 and 2 absent and 3 present, the
            // loop stops at 3; it never passes pageCount.
            short page = 1;
            while (page < program.pageCount && !program.present[page])
                ++page;
            program.page = page;
            program.pageFirstField = FirstFieldOf(program, page, program.firstPageField);
            program.redraw = true;
        }
    }
}

// Shows the page, opening its window the first time and afterwards refreshing the same one. The
// record is read and locked only here, when the page is first needed, and customRead keeps later
// calls from reading it again over typed values.
void ShowCustomFieldsPage(Program& program)
{
    if (program.customType == 0)
        return;
    // With no record open the page shows what the buffer holds, and nothing is locked.
    const bool recordOpen = program.mode == Mode::Pages || program.mode == Mode::OnKeyWindow;
    if (recordOpen && !program.customRead)
        ReadCustomRecord(program, true);
    // The read failed. ReadCustomRecord has reported it and already moved the program to another
    // page, so nothing is drawn here.
    if (recordOpen && !program.customRead)
        return;
    // The audit fields are made once, and not before a moment when changes are being recorded. The
    // key fields are left out.
    if (!program.customAudited && Recording(program)) {
        program.customAudited = true;
        const xio_rec_def& custom = program.records[program.customType - 1];
        MakeAuditFields(program, CustomFirst(program),
                        static_cast<short>(custom.field_count - custom.key_field_count), true);
    }
    // The page has no field of a renamable description.
    xw_clr_button(program.pageWindow, Button::ChangeDescription);
    if (program.customWindow != 0) {
        EmptyPageWindow(program);
        xw_show_window(program.customWindow);
        RefreshCustomPage(program.customWindow);
        return;
    }
    // The window keeps a plain pointer to the host, so the host belongs to the program and is
    // reused rather than made anew.
    if (!program.customHost)
        program.customHost = std::make_unique<Host>(program);
    // The page lies where the data pages do, in the page window, which is emptied meanwhile.
    EmptyPageWindow(program);
    xw_wind_def page{};
    xw_get_window_def(program.pageWindow, &page);
    const CustomPagePlace place{.file = program.file,
                                .recordType = program.customType,
                                .owner = program.task,
                                .keyWindow = program.pageWindow,
                                .parent = program.frame,
                                .row = 1,
                                .column = 1,
                                .rows = page.rows,
                                .columns = page.columns,
                                .emptyText = EmptyPageText(program)};
    program.customWindow = ShowCustomPage(place, *program.customHost);
}

// Takes the page's values into the record buffer and notes whether any value is left, on which
// WriteCustomRecord bases its choice. Nothing is written to the file here.
void ReadCustomWindow(Program& program)
{
    const short window = program.customWindow;
    if (program.customType == 0 || window == 0 || !program.customRead)
        return;
    program.customHasValue = false;
    const short count = xw_num_fields(window);
    const short first = CustomFirst(program);
    const short base = static_cast<short>(program.Rec().field_count);
    for (short i = 1; i <= count; ++i) {
        xw_field_def shown{};
        xw_get_field_def(window, i, &shown);
        if (shown.hidden)
            continue;
        // Window field i is file field first + i - 1. This holds because hidden fields also have a
        // place in the window: with first 42, window field 3 is 44 even if field 2 is hidden.
        const short field = static_cast<short>(first + i - 1);
        x_value_def typed{};
        xw_get_field(window, i, &typed);
        ShortFieldIntoLongText(program.FieldDef(field, kBrief), typed);
        // Counted before unchanged fields are skipped, since an untouched value also keeps the
        // record from being deleted.
        program.customHasValue = program.customHasValue || HoldsValue(shown.type, typed);
        // A choice shows its first item even where a new record's buffer is blank, so for a new
        // record it is stored without having been touched. Otherwise the file would not hold what
        // the page showed.
        if (!shown.changed && !(program.customNew && shown.type == FieldType::Combo))
            continue;
        YearInTheRecordsCentury(program.file, 0, field, window, i, typed);
        // Entries of custom fields follow those of the maintained record: if that has 12 fields,
        // window field 3 is entry 15.
        const short entry = static_cast<short>(base + i);
        // A new record tells every value it is given; one kept tells a value only where it differs.
        const bool recorded = Recording(program) &&
                              (program.customNew ||
                               !RecordHolds(program, 0, field, program.FieldDef(field, kBrief).type, typed));
        // The order matters: RecordHolds and FieldBefore need the old value in the buffer,
        // FieldAfter the new one, so the put stands between them.
        if (recorded)
            FieldBefore(program, field, entry, program.customNew);
        xio_put_field(program.file, 0, field, &typed);
        if (recorded)
            FieldAfter(program, field, entry);
        program.customTold = program.customTold || recorded;
        program.customChanged = true;
    }
}

// Chooses the write from two flags. An existing record is replaced if a value is left and deleted
// if none is; a new one is added only if it has a value. In other cases the default result comes
// back. Errors are not reported here but in CustomRecordSaved.
CustomWriting WriteCustomRecord(Program& program)
{
    CustomWriting writing;
    if (program.customType == 0 || !program.customRead || !program.customChanged)
        return writing;
    if (!program.customNew) {
        writing.kind = program.customHasValue ? CustomWrite::Replaced : CustomWrite::Deleted;
        writing.status = program.customHasValue ? xio_rep_record(program.file, program.customType, nullptr)
                                                : xio_del_record(program.file, program.customType);
    } else if (program.customHasValue) {
        writing.kind = CustomWrite::Added;
        writing.status = xio_wr_record(program.file, program.customType, nullptr);
    }
    return writing;
}

void CustomRecordSaved(Program& program, const CustomWriting& writing)
{
    const bool wasNew = program.customNew;
    // A record deleted holds no lock any more, and one that could not be written keeps the one it had.
    if (writing.kind == CustomWrite::Deleted || writing.status != Status::Ok) {
        // With customRead cleared, the next showing of the page with a record open reads and locks
        // the record again.
        program.customRead = false;
        program.customChanged = false;
    } else {
        UnlockCustomRecord(program);
    }
    if (writing.status != Status::Ok) {
        xio_io_error(program.file, writing.status);
        return;
    }
    // The client is told only of a write that took place and succeeded; its fields are filled in
    // before the call, as it may read them there.
    if (writing.kind != 0) {
        program.client.custom_write = writing.kind;
        program.Client(program.customWindow).new_record = wasNew;
        if (program.def.on_custom_written)
            program.def.on_custom_written(&program.client);
    }
}

// Unlocks only a record that exists and was read with its lock; a new one has nothing to unlock. A
// second call does nothing, as the first clears customRead. Values typed but not written no longer
// count as changed.
void UnlockCustomRecord(Program& program)
{
    if (program.customType != 0 && program.customRead && !program.customNew)
        xio_unlock_record(program.file, program.customType);
    program.customRead = false;
    program.customChanged = false;
}

// Blanks the buffer and the page, not the record in the file. A choice field then shows its first
// item, as Refresh brings its number up to 1.
void BlankCustomPage(Program& program)
{
    if (program.customType == 0 || program.customWindow == 0)
        return;
    xio_clr_record(program.file, program.customType);
    RefreshCustomPage(program.customWindow);
}

// The window is hidden rather than closed, so ShowCustomFieldsPage can show it again with its
// fields in place.
void HideCustomPage(Program& program)
{
    if (program.customWindow != 0 && !program.Freed())
        xw_hide_window(program.customWindow);
}

} // namespace kn::recmaint
