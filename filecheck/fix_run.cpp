// The fix run: the phases in their order, the new file from the dictionary, and its replacement of the
// original at the very end.

#include "base/errors.h"
#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/work_files.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "filecheck/check.h"
#include "filecheck/detail/ascii_case.h"
#include "filecheck/detail/user_fields.h"
#include "filecheck/rebuild.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <cstring>
#include <span>
#include <vector>

using namespace kn;
using namespace kn::check;
using namespace kn::recmgr;

namespace {

// The type code of the data file: its application code and file-type letter, the last three characters.
std::string TypeCode(const char* path)
{
    const std::string_view text = TextOrEmpty(path);
    return std::string(text.size() >= 3 ? text.substr(text.size() - 3) : text);
}

// Whether the new file took the old one's code, security id and password, as stored, and the running
// application takes its data version where it takes the old one's.
bool OpensAsBefore(const xio_file_def& oldDef, short oldFile, short newFile)
{
    xio_file_def carried{};
    return knio_get_def(newFile, &carried) == Status::Ok && carried.file_code == oldDef.file_code &&
           TextOf(carried.security_id) == TextOf(oldDef.security_id) &&
           TextOf(carried.password) == TextOf(oldDef.password) &&
           (knio_check_data_version(oldFile) != Status::Ok || knio_check_data_version(newFile) == Status::Ok);
}

} // namespace

bool kn::check::RepairEnded(int answer, bool& result)
{
    if (answer == Answer::GoOn)
        return false;
    result = answer != Answer::Stop;
    return true;
}

bool kn::check::CopyEnded(int answer, bool& result)
{
    if (answer == Answer::GoOn)
        return false;
    result = false;
    return true;
}

bool kn::check::OpeningEnded(const knCkRbldSink& sink, knCkRbldEvent& event, const char* name,
                             bool (*ended)(int answer, bool& result), bool& result)
{
    return ended(Tell(sink, event, EventKind::PhaseBegins, "", 0), result) ||
           ended(Tell(sink, event, EventKind::Progress, name, 0), result);
}

bool kn::check::FilledPhaseStops(int endAnswer, const std::function<int()>& progress)
{
    return endAnswer == Answer::Stop || (endAnswer == Answer::GoOn && progress() == Answer::Stop);
}

int kn::check::StopAfter(short status, knCkRbldEvent& event, const knCkRbldSink& sink)
{
    ReportStatus(status, event, sink);
    return Answer::Stop;
}

knFileRbld::knFileRbld(const knCkRbldSink& sink, xio_request_fn request, DescriptionFn describe,
                       KeyFormatFn keyFormat, const char* path, const char* dictionary, bool fileNameFlag,
                       const ProgressFns& progress, FileCodeFn fileCode)
    : path_(path), dictionary_(dictionary), old_(sink, describe, keyFormat, fileNameFlag),
      new_(sink, describe, keyFormat, fileNameFlag), request_(request), describe_(describe),
      progress_(progress), fileCode_(fileCode), sink_(sink)
{}

bool knFileRbld::Run()
{
    const datafile::WorkFileList workFiles(path_);
    // The list of work files is written as they are: a write to it that fails fails the fix as any other.
    const auto unlisted = [&] {
        if (!workFiles.Failed())
            return false;
        event_.SetKind(workFiles.Error() == ERROR_DISK_FULL ? EventKind::NoDiskSpace : EventKind::IoError);
        Send(sink_, event_);
        return true;
    };
    knFileCkRbld structure(sink_, path_, progress_);
    if (!structure.RebuildStructure() || unlisted())
        return false;
    // Once the salvage has read it, nobody else may open the original: what they wrote would be lost with
    // it. The salvage opens it alone itself, so the hold begins here. The handle is handed over to the
    // rebuilt file at the end.
    File original(path_, GENERIC_READ, 0);
    if (!original) {
        event_.SetKind(x_io_status() == IoStatus::InUse ? EventKind::InUse : EventKind::IoError);
        Send(sink_, event_);
        return false;
    }
    // Another program may have written to it between the salvage and the hold: the copy lacks that.
    if (const std::string stamp = ChangeStamp(original.Handle());
        stamp.empty() || stamp != structure.SalvagedStamp()) {
        event_.SetKind(stamp.empty() ? EventKind::IoError : EventKind::InUse);
        Send(sink_, event_);
        return false;
    }
    {
        knDictCkRbld dictionary(sink_, structure.CopyPath(), path_, old_.FileNameFlag(), request_);
        if (!dictionary.Rebuild(dictionary_) || unlisted())
            return false;
        headFromDictionaryFile_ = dictionary.HeadFromDictionaryFile();
    }
    if (!structure.HandleRejects(describe_, headFromDictionaryFile_))
        return false;

    knNewFileRbld newFile(sink_, request_, path_, dictionary_);
    if (!newFile.Create(old_, new_, structure.CopyPath()))
        return false;
    bool passed = !unlisted() && CheckFileCode();
    if (passed) {
        knHeaderCkRbld headers(sink_, describe_, old_);
        passed = headers.Rebuild(new_);
    }
    if (passed) {
        knRecordRbld records(sink_, describe_, old_, new_, structure.Rejects());
        passed = records.Rebuild();
    }
    // The rejects go with the file that replaces the original, even should the fix be killed after this.
    if (passed && !structure.RejectsPath().empty())
        datafile::KeepWorkFile(structure.RejectsPath());
    if (!passed || unlisted()) {
        newFile.Finish(old_, new_, knNewFileRbld::Failed);
        return false;
    }
    if (!newFile.Finish(old_, new_, knNewFileRbld::Succeeded, original.Handle()))
        return false;
    if (!structure.RejectsPath().empty()) {
        structure.KeepRejects();
        // The rejects file holds notes and lists of links without their records too.
        knCkRbldEvent kept(Phase::None, EventKind::FreeText,
                           Format("Records, notes or links that could not be saved are kept in %s",
                                  structure.RejectsPath().c_str()),
                           {}, 0, 0, 0, 1);
        Send(sink_, kept);
    }
    return true;
}

bool knFileRbld::CheckFileCode()
{
    if (!fileCode_)
        return true;
    xio_file_def definition{};
    if (knio_get_def(new_.FileNumber(), &definition) != Status::Ok)
        return true;
    short proper = -1;
    if (fileCode_(path_, new_.FileNumber(), definition.file_code, true, &proper))
        return true;
    event_.SetPhase(Phase::None);
    event_.SetKind(proper == -1 ? EventKind::FileCodeDoubtful : EventKind::FileCodeChanged);
    event_.SetText(std::to_string(definition.file_code));
    event_.SetText2(proper == -1 ? std::string() : std::to_string(proper));
    return Send(sink_, event_) == Answer::GoOn;
}

knNewFileRbld::knNewFileRbld(const knCkRbldSink& sink, xio_request_fn request, const char* path,
                             const char* dictionary)
    : path_(path), dictionary_(dictionary), request_(request), sink_(sink)
{}

knNewFileRbld::~knNewFileRbld()
{
    if (!newPath_.empty())
        ixf_delete_file(newPath_.c_str());
}

bool knNewFileRbld::Create(knCkRbldFile& oldFile, knCkRbldFile& newFile, const char* copy)
{
    event_.SetPhase(Phase::NewFile);
    bool result = false;
    const auto progress = [&](short percent) {
        return Tell(sink_, event_, EventKind::Progress, "misc fields rbld", percent);
    };
    event_.SetKind(EventKind::PhaseBegins);
    bool ended = CopyEnded(Send(sink_, event_), result) || CopyEnded(progress(0), result) ||
                 CopyEnded(CreateNewFile(newFile), result) ||
                 CopyEnded(CarrySettings(oldFile, newFile, copy), result) ||
                 CopyEnded(CheckNewDictionary(newFile), result);
    if (!ended) {
        event_.SetKind(EventKind::PhaseEnds);
        ended = FilledPhaseStops(Send(sink_, event_), [&] { return progress(100); });
    }
    if (ended)
        Finish(oldFile, newFile, Failed);
    return !ended;
}

int knNewFileRbld::CreateNewFile(knCkRbldFile& newFile)
{
    const std::string type = TypeCode(path_);
    for (long number = 1;; ++number) {
        newPath_ = datafile::FreeWorkName(path_, number);
        if (newPath_.empty()) {
            event_.SetKind(EventKind::IoError);
            return Send(sink_, event_);
        }
        // The create is create-new: a name that another run took first gives "exists", and the next is tried.
        // A failure that the sink let pass is a failure all the same: the new file must be whole.
        datafile::NoteWorkFileName(newPath_);
        const int answer =
            newFile.Create(newPath_.c_str(), request_, dictionary_, type.c_str(), event_, path_);
        if (answer == Answer::GoOn && newFile.LastStatus() == Status::Ok)
            break;
        if (newFile.FileNumber() != 0) {
            Remove(newFile);
            return Answer::Stop;
        }
        if (newFile.LastStatus() == Status::FileExists &&
            GetFileAttributes(newPath_) != INVALID_FILE_ATTRIBUTES)
            continue;
        // A create that failed part way may have left its file.
        if (!ixf_delete_file(newPath_.c_str()) && GetFileAttributes(newPath_) != INVALID_FILE_ATTRIBUTES)
            return Answer::Stop;
        newPath_.clear();
        return Answer::Stop;
    }
    knDictCkRbld check(sink_, newPath_.c_str());
    if (check.CheckRecords(newFile.FileBlock()->engine.get()))
        return Answer::GoOn;
    const int answer = Tell(sink_, event_, EventKind::DictionaryMismatch, Upper(type));
    Remove(newFile);
    return answer == Answer::GoOn ? +Answer::Stop : answer;
}

int knNewFileRbld::Remove(knCkRbldFile& newFile)
{
    const int answer = newFile.Close(event_);
    if (!newPath_.empty() && ixf_delete_file(newPath_.c_str()))
        newPath_.clear();
    return answer;
}

// The copy is opened under its work name, but it speaks for the data file: its type and its settings.
int knNewFileRbld::CarrySettings(knCkRbldFile& oldFile, knCkRbldFile& newFile, const char* copy)
{
    if (oldFile.Open(copy, request_, event_) != Answer::GoOn || oldFile.LastStatus() != Status::Ok) {
        oldFile.Close(event_);
        Remove(newFile);
        return Answer::Stop;
    }
    xio_file_def oldDef{};
    xio_file_def newDef{};
    status_ = knio_get_def(oldFile.FileNumber(), &oldDef);
    if (status_ == Status::Ok)
        status_ = knio_get_def(newFile.FileNumber(), &newDef);
    if (status_ == Status::Ok &&
        (std::strncmp(oldDef.application, newDef.application, sizeof oldDef.application) ||
         AsciiUpper(oldDef.file_type) != AsciiUpper(newDef.file_type))) {
        Tell(sink_, event_, EventKind::DictionaryMismatch, Upper(TypeCode(path_)));
        return Answer::Stop;
    }
    // The new file orders its keys as the original did: without its locale, accented names would move. It
    // holds no record yet, so none stands out of that order.
    if (status_ == Status::Ok && oldDef.locale != 0)
        status_ = knio_map_engine_status(
            ixf_set_app_header(newFile.FileBlock()->engine.get(), &oldDef.locale, sizeof oldDef.locale));
    if (status_ == Status::Ok)
        status_ = knio_chg_file_code(newFile.FileNumber(), oldDef.file_code);
    // Both as stored, scrambled, also when empty: the new file asks for the same password, or for none, and
    // belongs to the same group, whatever the dictionary file's head holds in their place.
    if (status_ == Status::Ok)
        status_ = knio_chg_security_id(newFile.FileNumber(), oldDef.security_id);
    if (status_ == Status::Ok)
        status_ = knio_chg_password(newFile.FileNumber(), oldDef.password);
    if (status_ == Status::Ok && !OpensAsBefore(oldDef, oldFile.FileNumber(), newFile.FileNumber())) {
        Tell(sink_, event_, EventKind::DictionaryMismatch, Upper(TypeCode(path_)));
        return Answer::Stop;
    }
    if (status_ == Status::Ok)
        status_ = CopyKeyActivation(oldDef, newDef, oldFile.FileNumber(), newFile.FileNumber());
    if (status_ == Status::Ok)
        status_ = CopyUserFields(oldFile.FileNumber(), newFile.FileNumber());
    return status_ == Status::Ok ? +Answer::GoOn : StopAfter(status_, event_, sink_);
}

int knNewFileRbld::CheckNewDictionary(knCkRbldFile& newFile)
{
    knDictCkRbld check(sink_, newPath_.c_str());
    if (check.CheckRecords(newFile.FileBlock()->engine.get()))
        return Answer::GoOn;
    Remove(newFile);
    return StopAfter(Status::ControlRecordUnreadable, event_, sink_);
}

short knNewFileRbld::CopyKeyActivation(const xio_file_def& oldDef, const xio_file_def& newDef, short oldFile,
                                       short newFile)
{
    // The first failure ends the carry: a key taken for active, or left as the dictionary file has it, would
    // make a file that keeps other keys than the old one.
    for (short key = 1; key <= std::min(oldDef.keys, newDef.keys); ++key) {
        xio_key_def definition{};
        if (const short status = knio_get_key_def(oldFile, key, &definition, 0))
            return status;
        if (const short status =
                definition.inactive ? knio_deactivate_key(newFile, key) : knio_activate_key(newFile, key))
            return status;
    }
    return Status::Ok;
}

// The steps of the upgrade's carry, but a user-defined field that the new file has already takes the old
// file's definition where the two are the same field, and the first failure ends the walk.
short knNewFileRbld::CopyUserFields(short oldFile, short newFile)
{
    xio_file_def oldDef{};
    xio_file_def newDef{};
    short status = knio_get_def(oldFile, &oldDef);
    if (status == Status::Ok)
        status = knio_get_def(newFile, &newDef);
    for (short field = 1; field <= oldDef.fields && status == Status::Ok; ++field) {
        xio_fld_def definition{};
        if ((status = knio_get_fld_def(oldFile, field, &definition, kFull)) != Status::Ok)
            break;
        const short number = FieldNamed(newFile, definition);
        if (mark::UserDefined(definition)) {
            if (!OwnerTakesUserFields(newFile, newDef, definition))
                continue;
            // A definition that is not the same field stays as the dictionary file has it; one whose change
            // failed ends the walk.
            if (number == 0) {
                if (!definition.hidden)
                    status = AddUserField(oldFile, newFile, field, definition);
            } else if (UpdateUserFieldDef(newFile, number, definition, status) &&
                       definition.type == FieldType::Combo) {
                status = CopyItemList(oldFile, newFile, field, number);
            }
        } else if (mark::Customizable(definition) && number != 0) {
            xio_fld_def current{};
            if ((status = knio_get_fld_def(newFile, number, &current, kFull)) != Status::Ok)
                break;
            if (!mark::Customizable(current))
                continue;
            if (std::strncmp(current.description, definition.description, sizeof current.description) != 0) {
                std::memcpy(current.description, definition.description, sizeof current.description);
                status = knio_chg_field_def(newFile, number, &current);
            }
            if (status == Status::Ok && definition.type == FieldType::Combo &&
                current.type == FieldType::Combo)
                status = CopyItemList(oldFile, newFile, field, number);
        }
    }
    return status;
}

// Nothing reaches the data file's name but a whole new file, in one step; a failed one leaves the original.
bool knNewFileRbld::Finish(knCkRbldFile& oldFile, knCkRbldFile& newFile, Mode mode, HANDLE original)
{
    // A close that failed is a failure whatever the sink answered: the new file may not be whole.
    const bool oldClosed = oldFile.Close(event_) == Answer::GoOn && oldFile.LastStatus() == Status::Ok;
    const bool newClosed = newFile.Close(event_) == Answer::GoOn && newFile.LastStatus() == Status::Ok;
    if (mode == Failed || !oldClosed || !newClosed) {
        if (!newPath_.empty() && ixf_delete_file(newPath_.c_str()))
            newPath_.clear();
        return mode == Failed;
    }
    if (original == INVALID_HANDLE_VALUE ? !ReplaceFile(path_, newPath_)
                                         : !ReplaceOpenFile(original, newPath_)) {
        event_.SetKind(EventKind::IoError);
        Send(sink_, event_);
        // A new file gone from its work name has taken the data file's: only the folder's flush failed, and
        // what the fix kept aside must stay with it.
        if (GetFileAttributes(newPath_) != INVALID_FILE_ATTRIBUTES)
            return false;
    }
    newPath_.clear();
    return true;
}

bool knCkRbldTempName(const char* path, char* out)
{
    long number = 1;
    const std::string name = datafile::FreeWorkName(GetFullPathName(TextOrEmpty(path)), number);
    if (name.empty() || name.size() > 260)
        return false;
    CopyText(std::span<char>(out, 261), name);
    return true;
}

namespace {

std::unique_ptr<ixf_control_block> OpenRaw(const char* path)
{
    auto cb = std::make_unique<ixf_control_block>();
    if (ixf_open_unchecked(cb.get(), path, kExclusive, kUpdateAccess) != kOk)
        return nullptr;
    return cb;
}

} // namespace

// The trees are read with read access, which leaves a sound file as it was byte for byte; only a word left
// by an interrupted update, or damage found, makes it be opened for a change. An update that a killed
// writer left with its rollback file is put back first, as an open would, so that the trees are read as
// that open would find them, not half written.
short knCkRbldVerifyFile(const char* path, ixf_progress_fn progress)
{
    constexpr int64_t kUpdateWordOffset = 1010;
    ixf_restore_interrupted(path);
    auto cb = std::make_unique<ixf_control_block>();
    if (ixf_open_unchecked(cb.get(), path, kExclusive, kReadAccess) != kOk)
        return x_io_status() == IoStatus::InUse ? Status::InUse : Status::Corrupt;
    const int result = ixf_check_file(cb.get(), progress, 0);
    uint16_t updateWord = 0;
    size_t read = 0;
    const bool wordRead = ReadFileAt(cb->handle, kUpdateWordOffset, &updateWord, sizeof updateWord, &read) &&
                          read == sizeof updateWord;
    knio_close_engine(cb.get());
    if (result == -501)
        return Status::Cancelled;
    if (result != kOk) {
        // The bracket is never closed: the file stays marked.
        knCkRbldMarkDamaged(path);
        return Status::Corrupt;
    }
    if (!wordRead || updateWord != 0)
        if (const auto update = OpenRaw(path)) {
            ixf_clear_update_marker(update.get());
            knio_close_engine(update.get());
        }
    return Status::Ok;
}

void knCkRbldMarkDamaged(const char* path)
{
    if (const auto cb = OpenRaw(path))
        knio_mark_damaged(cb.get());
}

short knCkRbldProgressPercent(ixf_control_block* cb, int32_t count)
{
    const double blocks = static_cast<double>(GetFileSize(cb->handle)) / 1024;
    if (blocks <= 0)
        return 0;
    return static_cast<short>(std::min(100.0, static_cast<double>(count) / blocks * 100));
}

void knCkRbldProgressFileName(ixf_control_block* cb, char* out)
{
    CopyText(std::span<char>(out, MAX_PATH), TextOf(cb->path_name));
}

void knCkRbldAbortProgress(ixf_control_block* cb, short code)
{
    cb->stop_code = code;
}
