#include "dialogs/detail/file_methods.h"

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/values.h"
#include "base/version.h"
#include "datafile/status.h"
#include "dialogs/detail/file_checks.h"
#include "dialogs/detail/prompt_windows.h"
#include "dialogs/detail/run_state.h"
#include "platform/sys/text.h"
#include "resources/messages/dialogs.h"
#include "screen/message_box.h"

using namespace kn;
using namespace kn::dialogs;

namespace {

constexpr short kMacrosTask = 7110;
constexpr int kNameLength = 255;
constexpr int kPasswordLength = 10;
constexpr int kDescriptionLength = 20;

// The code's name and a blank, where it tells one file of the type from another.
CString CodeNameFor(const knafFileInfo& type, short mask)
{
    if (mask == 0 || type.CodeCount() <= 1 || type.CodesHeld(mask) != 1)
        return {};
    return type.FileCodeNameOf(mask) + " ";
}

void Fill(xm_file_def& record, const knafFileAccess& file, const knafFileInfo& type, short mayCreate)
{
    CopyText(record.type, file.TypeName.Left(3));
    CopyText(record.name, ToLower(file.FileName().Left(kNameLength)));
    CopyText(record.password, file.Password.Left(kPasswordLength));
    CopyText(record.description, ToLower(type.Description().Left(kDescriptionLength)));
    CopyText(record.folder, file.Folder().Left(kNameLength));
    record.file_code = file.FileCodeMask;
    record.exclusive = file.Exclusive;
    record.read_only = file.ReadOnly;
    record.change_at_run_time = file.ChangeNameAtRunTime;
    record.access_flag = mayCreate;
}

void Load(knafFileAccess& file, const xm_file_def& record)
{
    file.SetPath(TextOf(record.folder), TextOf(record.name), TextOf(record.type));
    file.TypeName = TextOf(record.type);
    file.Password = TextOf(record.password);
    file.FileCodeMask = record.file_code;
    file.ReadOnly = record.read_only;
    file.Exclusive = record.exclusive;
    file.ChangeNameAtRunTime = record.change_at_run_time;
}

} // namespace

// What every way shares

knafFileMethods::knafFileMethods(short task, const knafFileInfo& type) : task_(task), type_(type) {}

CString knafFileMethods::Title() const
{
    return TaskName(task_);
}

CString knafFileMethods::TypeName() const
{
    return type_.TypeName();
}

CString knafFileMethods::FilterDescription(short kind) const
{
    return type_.ApplicationCode() + " " + CodeNameFor(type_, FileCode(kind)) + type_.Description();
}

bool knafFileMethods::ChangingStep() const
{
    return MacroStatus() == knApplication::ChangingStep;
}

CString knafFileMethods::InitialFolder(short kind) const
{
    if (ChangingStep())
        return TextOf(kind == knafFileKind::Destination ? secondRecord_.folder : firstRecord_.folder);
    return type_.Directory();
}

CString knafFileMethods::InitialName(short kind) const
{
    if (ChangingStep())
        return TextOf(kind == knafFileKind::Destination ? secondRecord_.name : firstRecord_.name);
    if (kind == knafFileKind::Destination && type_.IsPrenamed())
        return first_.FileName();
    const knafFileAccess& file = kind == knafFileKind::Destination ? second_ : first_;
    return knafNames().Lookup(file.TypeName, file.FileCodeMask);
}

void knafFileMethods::SetFromRequest(const xio_ask_def& request)
{
    const auto set = [&](knafFileAccess& file, short mask) {
        file.FilePath.Empty();
        file.TypeName = TextOf(request.file_kind);
        file.Password.Empty();
        file.FileCodeMask = mask;
        file.ReadOnly = request.read_only;
        file.Exclusive = request.share;
    };
    set(first_, request.file_code);
    if (request.mode == AskFor::SourceAndDestination)
        set(second_, request.second_file_code);
}

void knafFileMethods::LoadFromRecords()
{
    Load(first_, firstRecord_);
    if (FileCount() > 1)
        Load(second_, secondRecord_);
}

void knafFileMethods::BuildFileRecords()
{
    const short count = FileCount();
    const bool mayCreate = MayCreate();
    const short number = MacroFileNumber();
    firstRecord_ = {};
    secondRecord_ = {};
    Fill(firstRecord_, first_, type_, mayCreate);
    firstRecord_.file_number = number;
    if (count >= 2) {
        firstRecord_.companion = 1;
        Fill(secondRecord_, second_, type_, 1);
    }
}

void knafFileMethods::RecordSelection()
{
    if (status_ != Status::Ok || !Records(task_))
        return;
    BuildFileRecords();
    xm_put_file(task_, first_.FileNumber, &firstRecord_);
    if (firstRecord_.companion > 0)
        xm_put_file(task_, second_.FileNumber, &secondRecord_);
}

short knafFileMethods::AskPassword(knafFileAccess& file)
{
    const CString heading = type_.ApplicationCode() + " " + type_.Description() + " File Selection";
    for (;;) {
        knafPasswordPrompt prompt(task_, Title(), heading);
        x_value_def value{};
        if (!prompt.Ask(value))
            return Status::Cancelled;
        file.Password = TextOf(value.alpha);
        const short status = file.OpenOrUpgrade(task_, type_);
        if (status != Status::WrongPassword)
            return status;
        ReportFailure(file, status);
    }
}

bool knafFileMethods::ConfirmCreate(short mask) const
{
    const CString text = "The " + type_.ApplicationCode() + " " + CodeNameFor(type_, mask) +
                         type_.Description() + " file was not found. \r\rThe file will be created.";
    return xw_message_box(0, MessageKind::OkCancel, text, Title() + " - File Selection") == Answer::Ok;
}

void knafFileMethods::ReportFailure(knafFileAccess& file, short status) const
{
    const bool callersOwn = status == Status::FileNotFound || status == Status::InUse ||
                            status == Status::Corrupt || status == Status::Incompatible ||
                            status == Status::NoAccess;
    if (CallerReports() && callersOwn)
        return;
    file.ReportStatus(type_, MayCreate(), status, nullptr);
}

short knafFileMethods::OpenFixed(knafFileAccess& file, bool mayCreate)
{
    if (file.Exists()) {
        const short status = file.OpenOrUpgrade(task_, type_);
        return status == Status::WrongPassword ? AskPassword(file) : status;
    }
    if (!mayCreate)
        return Status::FileNotFound;
    return ConfirmCreate(file.FileCodeMask) ? file.Create(task_) : short{Status::Cancelled};
}

short knafFileMethods::ChooseInDialog(short kind, knafUserDefinedError* check, knafFileAccess& chosen)
{
    short status;
    {
        // The check lives as long as the dialog.
        const knafChooseFile dialog(*this, kind, check);
        if (dialog.Status() != knfdlgStatus::Chosen)
            return Status::Cancelled;
        status = check->Status();
    }
    if (status == Status::WrongPassword)
        status = AskPassword(chosen);
    // What the dialog met it showed itself; this is what came after it.
    if (status != Status::Ok && status != Status::Cancelled)
        ReportFailure(chosen, status);
    return status;
}

// From the step

knafBackgroundFileMethods::knafBackgroundFileMethods(short task, short macroFileNumber,
                                                     const knafFileInfo& type)
    : knafFileMethods(task, type)
{
    xm_get_file(task, &firstRecord_, macroFileNumber);
    if (firstRecord_.companion != 0)
        xm_get_file(task, &secondRecord_, 0);
    LoadFromRecords();
}

short knafBackgroundFileMethods::FileCode(short kind) const
{
    return kind == knafFileKind::Destination ? secondRecord_.file_code : firstRecord_.file_code;
}

short knafBackgroundFileMethods::Execute()
{
    // A password that no longer fits stands: there is nobody to ask.
    const auto open = [&](knafFileAccess& file, bool mayCreate) -> short {
        if (!file.Exists())
            return mayCreate ? file.Create(task_) : short{Status::FileNotFound};
        return file.OpenOrUpgrade(task_, type_);
    };
    status_ = open(first_, MayCreate());
    if (status_ == Status::Ok && FileCount() > 1 && (status_ = open(second_, true)) != Status::Ok)
        first_.Close();
    return status_;
}

// Asked for

knafAskedFileMethods::knafAskedFileMethods(const xio_ask_def& request, const knafFileInfo& type)
    : knafFileMethods(request.task, type), request_(request)
{}

knafAskedFileMethods::~knafAskedFileMethods()
{
    RecordSelection();
}

void knafAskedFileMethods::ReadStepFiles()
{
    if (!ChangingStep())
        return;
    xm_get_file(task_, &firstRecord_, request_.file_id);
    // The companion is the entry after the first, not the first again.
    if (firstRecord_.companion > 0)
        xm_get_file(task_, &secondRecord_, 0);
}

short knafAskedFileMethods::FileCount() const
{
    return request_.mode == AskFor::SourceAndDestination ? 2 : 1;
}

short knafAskedFileMethods::FileCode(short kind) const
{
    return kind == knafFileKind::Destination ? request_.second_file_code : request_.file_code;
}

// Named by the user

knafNamedFileMethods::knafNamedFileMethods(const xio_ask_def& request, const knafFileInfo& type)
    : knafAskedFileMethods(request, type)
{
    SetFromRequest(request_);
    ReadStepFiles();
}

short knafNamedFileMethods::ChooseOne()
{
    if (MayCreate() && type_.CodesHeld(request_.file_code) > 1) {
        if (!type_.ChooseFileCode(task_, request_.file_code))
            return Status::Cancelled;
        first_.FileCodeMask = request_.file_code;
    }
    return ChooseInDialog(knafFileKind::Only, new knafChooseOneError(task_, MayCreate(), first_, type_),
                          first_);
}

short knafNamedFileMethods::Execute()
{
    if (FileCount() == 1)
        return status_ = ChooseOne();
    status_ = ChooseInDialog(knafFileKind::Source,
                             new knafNamedSourceError(task_, MayCreate(), first_, type_), first_);
    if (status_ != Status::Ok)
        return status_;
    status_ = ChooseInDialog(knafFileKind::Destination,
                             new knafNamedDestError(task_, 1, second_, type_, first_), second_);
    if (status_ != Status::Ok)
        first_.Close();
    return status_;
}

// Named after their codes

knafPrenamedFileMethods::knafPrenamedFileMethods(const xio_ask_def& request, const knafFileInfo& type)
    : knafAskedFileMethods(request, type)
{
    ReadStepFiles();
    SetFromRequest(request_);
}

short knafPrenamedFileMethods::OpenFirst()
{
    short mask = first_.FileCodeMask;
    if (!type_.ChooseFileCode(task_, mask))
        return Status::Cancelled;
    first_.FileCodeMask = mask;
    first_.SetPath(type_.Directory(), type_.FileCodeNameOf(mask), type_.TypeName());
    const short status = OpenFixed(first_, MayCreate());
    if (status != Status::Ok && status != Status::Cancelled)
        ReportFailure(first_, status);
    return status;
}

short knafPrenamedFileMethods::OpenSecond()
{
    const short mask = second_.FileCodeMask;
    if (mask != 0 && type_.CodesHeld(mask) != 1)
        Fatal(Fault::NoSuchFileCode);
    if (mask == 0 || mask == first_.FileCodeMask)
        return ChooseInDialog(knafFileKind::Destination,
                              new knafPrenamedDestError(task_, 1, second_, type_, first_), second_);
    second_.SetPath(type_.Directory(), type_.FileCodeNameOf(mask), type_.TypeName());
    const short status = OpenFixed(second_, true);
    if (status != Status::Ok && status != Status::Cancelled)
        ReportFailure(second_, status);
    return status;
}

short knafPrenamedFileMethods::Execute()
{
    status_ = OpenFirst();
    if (status_ == Status::Ok && FileCount() > 1 && (status_ = OpenSecond()) != Status::Ok)
        first_.Close();
    return status_;
}

// Checking a converted step

knafValidateFileMethods::knafValidateFileMethods(const xm_file_def* first, const xm_file_def* second,
                                                 short macroFileNumber, const CString& title,
                                                 const knafFileInfo& type)
    : knafFileMethods(kMacrosTask, type), hasSecond_(second != nullptr), macroFileNumber_(macroFileNumber),
      title_(title)
{
    firstRecord_ = *first;
    if (second)
        secondRecord_ = *second;
    LoadFromRecords();
    xm_step_def step{};
    xm_get_step(kMacrosTask, &step);
    if (knApplication* application = KNGetApplication();
        application && TextOf(step.task_name) == "Upgrade Files") {
        keptMinVersion_ = application->MinDataVersion().String(true);
        if (keptMinVersion_.IsEmpty())
            keptMinVersion_ = "0.0.0";
        application->SetMinDataVersion(knVersion("0.0.1"));
    }
}

knafValidateFileMethods::~knafValidateFileMethods()
{
    first_.Close();
    second_.Close();
    const xm_file_def givenFirst = firstRecord_, givenSecond = secondRecord_;
    BuildFileRecords();
    // What ties entries together stays as the step has it: a merged set's members and their places.
    const auto keepTies = [](xm_file_def& record, const xm_file_def& given) {
        record.merged_member = given.merged_member;
        record.companion = given.companion;
        record.file_number = given.file_number;
    };
    keepTies(firstRecord_, givenFirst);
    keepTies(secondRecord_, givenSecond);
    // The number is the place of the entry checked, which is the second of a pair: each record goes back
    // into its own entry.
    const bool pair = hasSecond_;
    xm_put_file(kMacrosTask, static_cast<short>(pair ? macroFileNumber_ - 1 : macroFileNumber_),
                &firstRecord_);
    if (pair)
        xm_put_file(kMacrosTask, macroFileNumber_, &secondRecord_);
    if (knApplication* application = KNGetApplication(); application && !keptMinVersion_.IsEmpty())
        application->SetMinDataVersion(knVersion(keptMinVersion_));
}

short knafValidateFileMethods::FileCode(short kind) const
{
    return kind == knafFileKind::Destination ? secondRecord_.file_code : firstRecord_.file_code;
}

CString knafValidateFileMethods::TypeName() const
{
    return TextOf(firstRecord_.type);
}

CString knafValidateFileMethods::InitialFolder(short kind) const
{
    return TextOf(kind == knafFileKind::Destination ? secondRecord_.folder : firstRecord_.folder);
}

CString knafValidateFileMethods::InitialName(short kind) const
{
    return TextOf(kind == knafFileKind::Destination ? secondRecord_.name : firstRecord_.name);
}

short knafValidateFileMethods::Execute()
{
    if (firstRecord_.change_at_run_time) {
        const short kind = FileCount() > 1 ? knafFileKind::Source : knafFileKind::Only;
        knafUserDefinedError* check = kind == knafFileKind::Source
                                          ? static_cast<knafUserDefinedError*>(
                                                new knafNamedSourceError(task_, MayCreate(), first_, type_))
                                          : new knafChooseOneError(task_, MayCreate(), first_, type_);
        status_ = ChooseInDialog(kind, check, first_);
    } else {
        status_ = OpenFixed(first_, MayCreate());
        if (status_ != Status::Ok && status_ != Status::Cancelled)
            ReportFailure(first_, status_);
    }
    if (status_ == Status::Ok && FileCount() > 1 && (status_ = CheckSecond()) != Status::Ok)
        first_.Close();
    return status_;
}

short knafValidateFileMethods::CheckSecond()
{
    if (secondRecord_.change_at_run_time) {
        knafUserDefinedError* check = type_.IsPrenamed()
                                          ? static_cast<knafUserDefinedError*>(
                                                new knafPrenamedDestError(task_, 1, second_, type_, first_))
                                          : new knafNamedDestError(task_, 1, second_, type_, first_);
        return ChooseInDialog(knafFileKind::Destination, check, second_);
    }
    const short status = OpenFixed(second_, true);
    if (status != Status::Ok && status != Status::Cancelled)
        ReportFailure(second_, status);
    return status;
}

// The choice of the methods

namespace {

std::unique_ptr<knafFileMethods> MethodsFor(const xio_ask_def& request, const knafFileInfo& type)
{
    if (FromStep())
        return std::make_unique<knafBackgroundFileMethods>(request.task, request.file_id, type);
    if (type.IsPrenamed())
        return std::make_unique<knafPrenamedFileMethods>(request, type);
    return std::make_unique<knafNamedFileMethods>(request, type);
}

} // namespace

knafGetFiles::knafGetFiles(const xio_ask_def& request)
    : task_(request.task), methods_(MethodsFor(request, knafFileInfo(TextOf(request.file_kind))))
{}

knafGetFiles::~knafGetFiles()
{
    const short status = methods_->Status();
    const bool callerReports = methods_->CallerReports();
    methods_.reset();
    if (status == Status::Ok || callerReports)
        return;
    if (knTask* task = TaskOf(task_))
        task->SetStatus(status == Status::Cancelled ? knTask::Cancelled : knTask::Unsuccessful);
}
