// The life of a maintenance program: how it starts, over a chosen file or over one record of the caller's,
// and the roads by which it ends.
#include "recmaint/setup.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/preferences.h"
#include "datafile/file_choice.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "dialogs/drop_target.h"
#include "platform/sys/text.h"
#include "print/report.h"
#include "recmaint/detail/custom_page.h"
#include "recmaint/detail/operations.h"
#include "recmaint/internal/ending.h"
#include "resources/messages/recmaint.h"
#include "screen/buttons.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "select/conditions.h"

#include <algorithm>
#include <vector>

using namespace kn;
using namespace kn::recmaint;

namespace kn::recmaint {

namespace {

void ReadDescriptions(Program& program)
{
    xio_get_def(program.file, &program.fileDef);
    if (program.header != 0)
        xio_get_head_def(program.file, program.header, &program.headDef, kFull);
    program.records.resize(std::max<short>(program.fileDef.record_types, 0));
    for (short type = 1; type <= program.fileDef.record_types; ++type)
        xio_get_rec_def(program.file, type, &program.records[type - 1], kFull);
    if (program.record < 0 || program.record > program.fileDef.record_types)
        program.record = 0;
    FindCustomRecordType(program);
}

// The program runs only with the things that it is over.
bool Describable(const Program& program)
{
    if (program.header != 0)
        return program.header >= 1 && program.header <= program.fileDef.headers;
    return program.record >= 1 && program.record <= program.fileDef.record_types;
}

// Every program from its start until it is freed.
std::vector<Program*>& Running()
{
    static std::vector<Program*> programs;
    return programs;
}

} // namespace

void GiveUpOpenRecords()
{
    for (Program* program : std::vector(Running())) {
        // A record saved stays open while the save finishes: it is the user's.
        const bool recordOpen =
            (program->mode == Mode::Pages || program->mode == Mode::OnKeyWindow) && !program->written;
        if (program->Freed() || program->header != 0 || !recordOpen || program->fileClosed ||
            !xio_file_open(program->file))
            continue;
        const Program::Entry entry(program);
        LetGoOfRecord(*program);
        program->mode = Mode::KeyEntry;
    }
}

Program::Program(const x_setup_def& definition, Kind kind) : def(definition), kind(kind)
{
    if (def.page_count > kMaxPages)
        Fatal(Fault::TooManyPages);
    Running().push_back(this);
    record = def.record_type;
    header = def.header;
    logging = ExtendedLoggingOn();
    client.client_value = def.client_value;
    client.show_page = 1;
}

Program::~Program() = default;

Program::Entry::~Entry()
{
    if (program_ && --program_->depth_ == 0 && program_->freed_ && !program_->deleted_) {
        program_->deleted_ = true;
        delete program_;
    }
}

void Program::Free()
{
    if (freed_)
        return;
    freed_ = true;
    std::erase(Running(), this);
    for (const short window : {frame, keyWindow, pageWindow, headerWindow, customWindow})
        if (window != 0 && xw_get_data(window) == this)
            xw_put_data(window, nullptr);
    auditFields.clear();
    prefills.clear();
    records.clear();
    if (dropTarget)
        dropTarget->Revoke();
    dropTarget.reset();
    const bool endTask = !taskGiven;
    const short id = task;
    if (depth_ == 0) {
        deleted_ = true;
        delete this;
    }
    if (endTask)
        if (knTask* running = TaskOf(id))
            running->End();
}

x_setup_client_def& Program::Client(short window)
{
    client.task_id = task;
    client.file = file;
    client.audit_job = auditJob;
    client.conditions = conditions;
    client.window = window;
    client.frame_window = header != 0 ? headerWindow : frame;
    client.key_window = header != 0 ? 0 : keyWindow;
    client.page_window = header != 0 ? 0 : pageWindow;
    client.new_record = newRecord;
    client.page = page;
    client.event_field = eventField;
    client.event_type = eventType;
    client.key = eventType == InputEvent::Key ? eventCode : short{0};
    client.button = eventType == InputEvent::Button ? eventCode : short{0};
    client.changed = changed;
    client.prefill_mode = mode == Mode::Prefills;
    client.client_value = def.client_value;
    return client;
}

short Program::Call(x_setup_fn callback, short window, short unset)
{
    if (!callback)
        return unset;
    Client(window);
    return callback(&client);
}

short Program::PassOn(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    if (def.on_message && !Freed())
        def.on_message(window, message, a1, a2, a3, a4, a5, &Client(window));
    return 1;
}

void Program::NoteEvent(short field, short type, short code, short target)
{
    eventField = field;
    eventType = type;
    eventCode = code;
    targetField = target;
    if (type == InputEvent::Button)
        lastButton = code;
}

bool Program::TakeEvent(short field, short type, short& code, short target, short window)
{
    NoteEvent(field, type, code, target);
    eventWindow = window;
    if (type == InputEvent::Key && code == KeyCode::Tab)
        code = KeyCode::Enter;
    return !(type == InputEvent::Button && code == ButtonId::Help);
}

std::optional<short> Program::FieldLeftEvent(short type)
{
    if (type == InputEvent::MouseDown)
        return InputEvent::FieldChosen;
    if (type == InputEvent::Key || type == InputEvent::FieldChosen || type == InputEvent::Button ||
        type == InputEvent::TabSelected)
        return type;
    return std::nullopt;
}

xio_fld_def Program::FieldDef(short field, short full) const
{
    xio_fld_def definition{};
    xio_get_fld_def(file, field, &definition, full);
    return definition;
}

std::string Program::RecordDescription(bool capital) const
{
    std::string text(TextOf(Rec().name));
    return capital ? Capitalized(text) : text;
}

std::string Program::DuplicateText(short key) const
{
    std::string name(TextOf(Rec().key_name));
    if (key != kPrimaryKey) {
        xio_key_def definition{};
        xio_get_key_def(file, key, &definition, kFull);
        name = TextOf(definition.name);
    }
    return Format("Duplicate %s.", ToLower(name).c_str());
}

bool AuditTrailOn()
{
    const auto text = PreferenceText(PrefStore::General, "General", "Audit Trail");
    return text && (EqualNoCase(Trim(*text, " "), "YES") || Trim(*text, " ") == "2");
}

bool ExtendedLoggingOn()
{
    return PreferenceFlag(PrefStore::General, "General", "Extended Logging");
}

std::string Capitalized(std::string text)
{
    if (!text.empty())
        text[0] = ToUpper(text[0]);
    return text;
}

void StartRecords(Program& program, short job)
{
    program.auditJob = job;
    if (program.kind == Kind::File) {
        if (program.auditing || program.logging)
            MakeAuditFields(program, program.FirstField(), program.Rec().field_count, false);
        if (program.auditing)
            MakeHeadings(program);
        const xc_init_def init{
            .task_id = program.task, .main_file = program.file, .main_record_type = program.record};
        program.conditions = xc_init_conditions(&init);
    }
    const std::string panel = "R" + std::to_string(program.record);
    const Program::Entry entry(&program);
    program.frame = xw_display_panel(program.screenFile, program.screen.c_str(), panel.c_str(), program.task,
                                     FrameMessage, &program);
    // A search of the step that lost a condition would have Previous, Next and List show members that the
    // step did not choose: the user is told, as the print hub tells of a printout's selection.
    if (program.conditions != 0)
        for (const std::string& lost : select::StepConditionsNotTaken(program.conditions))
            xw_wr_message(0, MessageKind::Warning, ("Condition cannot be used:\r" + lost).c_str());
}

void CloseFile(Program& program, short window)
{
    if (program.fileClosed)
        return;
    program.fileClosed = true;
    program.Call(program.def.on_close, window, 0);
    if (program.kind == Kind::File)
        xio_cls_file(program.file);
}

void EndProgram(Program& program)
{
    const Program::Entry entry(&program);
    if (program.kind == Kind::Record) {
        if (program.auditJob != 0 && program.auditing) {
            xp_delete_line(program.auditJob, print::LineSet::Headings, 2);
            xp_delete_line(program.auditJob, print::LineSet::Headings, 1);
            xp_restore_lines(program.auditJob, print::LineSet::Headings);
        }
    } else {
        if (program.conditions != 0)
            xc_term_conditions(std::exchange(program.conditions, 0));
        CloseFile(program, program.keyWindow);
    }
    HideCustomPage(program);
    const short owner = program.ownerWindow;
    const short answer =
        program.endButton == Button::Save ? WindowMessage::ChildAccepted : WindowMessage::ChildCancelled;
    for (short* window : {&program.customWindow, &program.pageWindow, &program.keyWindow, &program.frame})
        if (const short closing = std::exchange(*window, 0); closing != 0)
            xw_cls_window(closing);
    const bool waitForRun = program.auditHub != 0 && program.kind == Kind::File;
    const Kind kind = program.kind;
    if (!waitForRun)
        program.Free();
    if (kind == Kind::Record && owner != 0)
        xw_send_message(owner, answer);
}

void ClosedFromOutside(Program& program)
{
    if (xio_file_open(program.file))
        CloseFile(program, 0);
    if (program.auditHub == 0)
        program.Free();
}

void BackToAuditSelection(Program& program)
{
    if (program.auditHub == 0)
        return;
    xw_show_window(program.auditHub);
    if (program.lastButton != Button::Cancel) {
        xw_post_message(program.auditHub, 204);
        xw_post_message(program.auditHub, WindowMessage::Activated);
    }
}

} // namespace kn::recmaint

void x_setup_file(const x_setup_def* definition)
{
    auto* program = new Program(*definition, Kind::File);
    const Program::Entry entry(program);
    if (definition->task_id != 0) {
        program->task = definition->task_id;
        program->taskGiven = true;
    } else {
        program->task = static_cast<short>(definition->task_group * 1000 + definition->task_number);
        if (knTask* task = TaskOf(program->task)) {
            task->SetName(std::string(TextOf(definition->title)).c_str());
            task->knTask::Start();
        }
    }
    program->fileType = definition->file_type ? definition->file_type : "";
    program->screen = "S";
    if (program->fileType.size() >= 3)
        program->screen += ToUpper(program->fileType[2]);

    xio_ask_def ask{.task = program->task,
                    .mode = AskFor::OneFile,
                    .file_code = definition->file_access,
                    .second_file_code = definition->file_option};
    CopyText(ask.file_kind, program->fileType);
    if (xio_ask_file(&ask) != Status::Ok || ask.file == 0) {
        program->Free();
        return;
    }
    program->file = ask.file;
    program->screenFile = definition->screen_file;
    if (program->record != 0)
        CreateDropTarget(*program);
    if (program->Call(definition->on_open, 0) == 0) {
        CloseFile(*program, 0);
        program->Free();
        return;
    }
    ReadDescriptions(*program);
    if (!Describable(*program)) {
        xw_wr_message(0, MessageKind::Warning, "The file has no such record type or header.");
        CloseFile(*program, 0);
        program->Free();
        return;
    }
    program->attachments =
        program->record != 0 && mark::HasAttachments(program->records[program->record - 1]);
    // A definition that names both a header and a record type is audited only when both are.
    const bool audited = (program->header == 0 || mark::Audited(program->headDef) != 0) &&
                         (program->record == 0 || mark::Audited(program->records[program->record - 1]) != 0);
    program->auditing = AuditTrailOn() && audited;
    if (program->auditing)
        StartAuditRun(*program);
    else if (program->header != 0)
        StartHeader(*program, 0);
    else
        StartRecords(*program, 0);
}

void x_setup_record(x_setup_def* definition, short file, short audit_job, short add, short task_id,
                    short owner_window)
{
    definition->header = 0;
    auto* program = new Program(*definition, Kind::Record);
    const Program::Entry entry(program);
    program->file = file;
    program->auditJob = audit_job;
    program->newRecord = add != 0;
    program->task = task_id;
    program->taskGiven = true;
    program->ownerWindow = owner_window;
    program->def.no_additions = 0;
    program->mode = Mode::None;
    CreateDropTarget(*program);
    ReadDescriptions(*program);
    if (!Describable(*program))
        Fatal(Fault::NoRecordType);
    program->screen = std::string("S") + ToUpper(program->fileDef.file_type);
    program->fileType = std::string(TextOf(program->fileDef.application)) + program->fileDef.file_type;
    for (char& c : program->fileType)
        c = ToLower(c);
    program->screenFile = definition->screen_file;
    program->attachments = mark::HasAttachments(program->records[program->record - 1]) != 0;
    if (AuditTrailOn() && mark::Audited(program->records[program->record - 1]) && audit_job != 0) {
        program->auditing = true;
        xp_save_lines(audit_job, print::LineSet::Headings);
        for (short line = 8; line >= 1; --line)
            xp_delete_line(audit_job, print::LineSet::Headings, line);
        MakeAuditFields(*program, program->FirstField(), program->Rec().field_count, false);
        MakeHeadings(*program);
    } else if (program->logging) {
        MakeAuditFields(*program, program->FirstField(), program->Rec().field_count, false);
    }
    StartRecords(*program, audit_job);
}
