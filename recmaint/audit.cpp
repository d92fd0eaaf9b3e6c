// The audit trail of the maintenance program: under "Audit Trail" the whole run takes place inside a print
// run of the "Audit Report", whose lines tell each record reached, each field changed with its old and new
// value, deletions and cancellations. Under "Extended Logging" the same go to the log.
#include "base/internal/two_digit_years.h"
#include "base/log.h"
#include "base/values.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "print/hub.h"
#include "print/report.h"
#include "recmaint/detail/operations.h"
#include "screen/window.h"

namespace kn::recmaint {

namespace {

constexpr short kReportColumns = 87;

// An old value is at most 27 wide, so from column 33 it ends at 59, clear of the new value at 62.
struct Column {
    enum : short { Heading = 1, Key = 3, Name = 4, Old = 33, New = 62 };
};

// A text at a column of the job's current line.
void Put(short job, short column, short width, const std::string& text)
{
    xp_field_def field{.type = FieldType::Alpha, .column = column, .width = width};
    x_value_def value{};
    CopyText(value.alpha, text);
    xp_put_field(job, &field, &value);
}

// This does nothing without a report job, so callers that only log can call it without a test of
// their own.
void PrintLine(Program& program)
{
    if (program.auditing && program.auditJob != 0)
        xp_wr_line(program.auditJob, 1, 0, 0);
}

void Log(Program& program, const std::string& text)
{
    if (program.logging)
        x_log(program.task, text.c_str());
}

// Entries count from 1, so entry 1 is element 0. Numbers outside the list give null, and callers
// then leave the field out.
const AuditField* EntryOf(const Program& program, short entry)
{
    return entry >= 1 && entry <= static_cast<short>(program.auditFields.size())
               ? &program.auditFields[entry - 1]
               : nullptr;
}

// A number with a key format is an identifier, so it is not fitted to a column as an amount is.
bool IsAmount(const AuditField& entry)
{
    return entry.type == FieldType::Numeric && !entry.keyFormat;
}

// The value of the field in its owner's buffer, as a list would show it. An amount fitted to a column first
// gives up commas and then shows stars, so that it is never cut into another amount.
std::string ValueText(const Program& program, short field, const AuditField& entry, short column = 0)
{
    x_value_def value{};
    xio_get_field(program.file, program.header, field, &value);
    if (entry.type == FieldType::YesNo)
        return value.yes_no ? "Checked" : "Not Checked";
    // The stored number is the item's position, counting from 1. With nothing chosen it is below
    // 1, and the text stays empty.
    if (IsChoice(entry.type)) {
        char text[kItemTextSize] = "";
        if (value.num >= 1)
            xio_get_item_alpha(program.file, field, static_cast<short>(value.num), nullptr, text);
        return text;
    }
    const xio_fld_def def = program.FieldDef(field, kFull);
    // Only amounts are given a width to fit; everything else is passed with width 0. A date shows
    // four digits for its year when two would not tell which year is meant.
    xp_field_def shown{.type = entry.type,
                       .width = IsAmount(entry) ? column : short{0},
                       .is_key = entry.keyFormat,
                       .key_kind = entry.formatKind,
                       .key_part = entry.formatSection,
                       .decimals = def.decimals,
                       .sign = def.is_signed,
                       .commas = mark::Commas(def),
                       .four_digit_year =
                           entry.type == FieldType::Date && !TwoDigitsTellYear(value.date.year)};
    char longer[kMaxLongText + 1] = "";
    // The long text is copied and the value pointed at the copy, so that the formatting works on a
    // buffer of this function. The returned string is built from it before the buffer goes away.
    if (value.text) {
        CopyText(longer, value.text);
        value.text = longer;
    }
    xe_edit_field(&shown, &value);
    // Long text is used only for an alpha field where it is not empty; otherwise the formatted
    // short value is taken.
    return std::string(
        Trim(value.text && entry.type == FieldType::Alpha && value.text[0] ? value.text : value.alpha, " "));
}

short ValueWidth(const AuditField& entry, bool after)
{
    return IsAmount(entry) ? short(after ? 17 : 15) : short{27};
}

// Records count from 1, so a record must have been chosen before this is called.
xio_rec_def& Maintained(Program& program)
{
    return program.records[program.record - 1];
}

short PrintAudit(xh_print_args* args)
{
    auto* program = reinterpret_cast<Program*>(args->user_data);
    const Program::Entry entry(program);
    // The program may have ended before the hub starts printing. Answering 1 then keeps any screen
    // from being opened.
    if (program->Freed() || program->fileClosed)
        return 1;
    if (program->header != 0)
        StartHeader(*program, args->jobs[0]);
    else
        StartRecords(*program, args->jobs[0]);
    // The hub keeps its jobs until the screens tell it that they are done.
    return 0;
}

void AuditRunEnded(intptr_t user)
{
    auto* program = reinterpret_cast<Program*>(user);
    const Program::Entry entry(program);
    // The numbers are cleared before the file is closed. Recording then no longer sees a report,
    // and nothing more is written to a job that has ended.
    program->auditHub = 0;
    program->auditJob = 0;
    // When the operator has already closed the file, it must not be closed a second time.
    // Otherwise the page is brought to at least 1 and the file closed from the window in use.
    if (!program->fileClosed) {
        program->page = program->page == 0 ? short{1} : program->page;
        CloseFile(*program, program->header != 0 ? program->pageWindow : program->keyWindow);
    }
    program->Free();
}

} // namespace

// Auditing alone is not enough: until the report has a job number, only the log counts as
// recording.
bool Recording(const Program& program)
{
    return (program.auditing && program.auditJob != 0) || program.logging;
}

// This numbers a field by its distance from the first one, so with first field 10, field 12 is
// entry 3. It matches EntryOf only while the list was made from that same first field.
short AuditEntry(const Program& program, short field)
{
    const short first = program.header != 0 ? program.headDef.first_field : program.FirstField();
    return static_cast<short>(field - first + 1);
}

void StartAuditRun(Program& program)
{
    auto setup = std::make_unique<xp_setup_def>();
    const std::string title(TextOf(program.def.title));
    CopyText(setup->title, title);
    CopyText(setup->subtitle, "Audit Report");
    setup->columns = kReportColumns;
    setup->kind = print::Destination::Printer;
    setup->no_cover_page = 1;
    // The audit print function opens the screens, which a preview's worker thread may not.
    setup->no_preview = 1;
    xh_hub_def hub{};
    hub.task_id = program.task;
    CopyText(hub.title, "Audit Print Selection");
    CopyText(hub.report_word, "audit report");
    hub.destinations[0] = setup.get();
    hub.print_fn = PrintAudit;
    hub.end_fn = AuditRunEnded;
    hub.user_data = reinterpret_cast<intptr_t>(&program);
    // The hub definition holds a plain pointer to the setup. Moving ownership to the program
    // leaves that pointer valid and keeps the setup alive after this function returns.
    program.auditSetup = std::move(setup);
    const Program::Entry entry(&program);
    program.auditHub = xh_process_hub(&hub);
}

// Entries are added in field order, because they are later found by position alone. With append
// they follow those already there, so their numbers go on from the last one.
void MakeAuditFields(Program& program, short first, short count, bool append)
{
    if (!append)
        program.auditFields.clear();
    for (short field = first; field < first + count; ++field) {
        const xio_fld_def def = program.FieldDef(field, kFull);
        AuditField entry{.type = def.type,
                         .keyFormat = def.uses_key_format != 0,
                         .formatKind = def.key_format,
                         .formatSection = def.key_part,
                         .printFormat = mark::PrintFormat(def)};
        // At 25 characters a name starting at column 4 ends at 28, before the old value at 33.
        entry.description = std::string(TextOf(def.description)).substr(0, 25);
        program.auditFields.push_back(std::move(entry));
    }
}

void MakeHeadings(Program& program)
{
    if (program.auditHub != 0)
        xw_hide_window(program.auditHub);
    const short job = program.auditJob;
    // A single space makes a blank heading line. Without any field, xp_set_line would delete the
    // line and the blank would not be printed.
    Put(job, 1, 1, " ");
    // This also empties the current line, so the column titles below start on a fresh one.
    xp_set_line(job, print::LineSet::Headings, 1);
    Put(job, Column::Name, 0, "Field Name");
    Put(job, Column::Old, 0, "Old Value");
    Put(job, Column::New, 0, "New Value");
    xp_set_line(job, print::LineSet::Headings, 2);
}

// The text is only put into the current line. The caller prints it with PrintLine, possibly after
// adding more.
void AuditText(Program& program, short column, const std::string& text, bool log)
{
    if (program.auditing && program.auditJob != 0)
        Put(program.auditJob, column, 0, text);
    if (log)
        Log(program, text);
}

void RecordHeading(Program& program, const char* word)
{
    if (program.auditing && program.auditJob != 0) {
        // The current line should be empty here, since writing it is what makes the blank line
        // above the heading. With two lines or fewer left, the heading moves to a new page, so it
        // does not stand alone at the bottom.
        if (xp_lines_left(program.auditJob) > 2)
            xp_wr_line(program.auditJob, 1, 0, 0);
        else
            xp_wr_line(program.auditJob, 0, 0, 1);
    } else if (word[0] != 0) {
        // Without a report to name the file, the log names it before the record. An empty word, as
        // Cancelled passes, leaves this out.
        Log(program, Format("File %s modified", ToUpper(TextOf(program.fileDef.path)).c_str()));
    }
    const xio_rec_def& type = Maintained(program);
    const auto keyLine = [&](short k) {
        // Key fields count from 0 and entries from 1. The record's key fields must therefore be
        // the first entries in the list, in the same order.
        const short field = static_cast<short>(type.first_field + k);
        const AuditField* entry = EntryOf(program, static_cast<short>(k + 1));
        const std::string description = entry ? entry->description : std::string();
        const std::string value = entry ? ValueText(program, field, *entry) : std::string();
        return std::pair{description, value};
    };
    // A single key fits on one line with its value and the word. Several keys get a heading line
    // first, and then a line each.
    if (type.key_field_count == 1) {
        const auto [description, value] = keyLine(0);
        if (program.auditing && program.auditJob != 0) {
            Put(program.auditJob, Column::Heading, 0, description);
            Put(program.auditJob, -1, 0, value);
            Put(program.auditJob, -1, 0, word);
            PrintLine(program);
        }
        Log(program, "  " + description + " " + value + " " + word);
        return;
    }
    const std::string heading = Capitalized(Format("%s %s:", TextOf(type.name).data(), word));
    AuditText(program, Column::Heading, heading, true);
    PrintLine(program);
    for (short k = 0; k < type.key_field_count; ++k) {
        const auto [description, value] = keyLine(k);
        if (program.auditing && program.auditJob != 0) {
            Put(program.auditJob, Column::Key, 0, description);
            Put(program.auditJob, -1, 0, value);
        }
        Log(program, "  " + description + " " + value);
        PrintLine(program);
    }
}

// The value is read from the record's buffer at once, so this must be called before the new value
// is stored there. The report line is left unprinted, for FieldAfter to add the new value beside
// the old one.
void FieldBefore(Program& program, short field, short entry, bool nameOnly)
{
    const AuditField* audit = EntryOf(program, entry);
    if (!audit)
        return;
    if (program.auditing && program.auditJob != 0)
        Put(program.auditJob, Column::Name, 30, audit->description);
    if (nameOnly)
        return;
    if (program.auditing && program.auditJob != 0) {
        const short width = ValueWidth(*audit, false);
        // The width is passed twice: ValueText uses it to fit an amount, and Put to limit the
        // printed field.
        Put(program.auditJob, Column::Old, width, ValueText(program, field, *audit, width));
    }
    // The log has no columns, so the value is made again without a width and an amount keeps its
    // commas.
    Log(program,
        Format("    Old %s: %s", audit->description.c_str(), ValueText(program, field, *audit).c_str()));
}

// This completes the line that FieldBefore began and prints it, so the new value must be in the
// buffer by now.
void FieldAfter(Program& program, short field, short entry)
{
    const AuditField* audit = EntryOf(program, entry);
    if (!audit)
        return;
    if (program.auditing && program.auditJob != 0) {
        const short width = ValueWidth(*audit, true);
        Put(program.auditJob, Column::New, width, ValueText(program, field, *audit, width));
    }
    Log(program,
        Format("    New %s: %s", audit->description.c_str(), ValueText(program, field, *audit).c_str()));
    PrintLine(program);
    program.changesTold = true;
}

// The deleted record's values must still be in the buffer, since they are read from there.
void DeletedRecord(Program& program)
{
    RecordHeading(program, "Deleted");
    const xio_rec_def& type = Maintained(program);
    // RecordHeading has already told the key fields, so the loop starts after them: with first
    // field 10 and 2 key fields, it starts at 12.
    for (short field = static_cast<short>(type.first_field + type.key_field_count);
         field < type.first_field + type.field_count; ++field) {
        const AuditField* audit = EntryOf(program, AuditEntry(program, field));
        if (!audit)
            continue;
        x_value_def value{};
        xio_get_field(program.file, 0, field, &value);
        // Fields that hold no value are left out, so the report lists only what was lost with the
        // record.
        if (!HoldsValue(audit->type, value))
            continue;
        FieldBefore(program, field, AuditEntry(program, field), false);
        // A deleted field has no new value to wait for, so its line is printed here and not by
        // FieldAfter.
        PrintLine(program);
    }
}

void Cancelled(Program& program, const char* what)
{
    if (!Recording(program))
        return;
    const std::string text = Format("  *** %s cancelled by operator ***", what);
    AuditText(program, 2, text, true);
    // In the report the line only needs printing. In the log alone, a record's cancellation is
    // followed by its keys, so that it can be told which record was meant.
    if (program.auditing && program.auditJob != 0)
        PrintLine(program);
    else if (program.header == 0)
        RecordHeading(program, "");
}

} // namespace kn::recmaint
