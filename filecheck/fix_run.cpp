// The fix run: the phases in their order, the new file from the dictionary, and its replacement of the
// original at the very end.

#include "base/io_error.h"
#include "datafile/dictionary.h"
#include "datafile/file_block.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/work_files.h"
#include "filecheck/dictionary_check.h"
#include "filecheck/header_check.h"
#include "filecheck/initial_check.h"
#include "filecheck/rebuild.h"
#include "filecheck/record_checks.h"
#include "platform/sys/file.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "recmgr/ixf.h"

#include <cstring>
#include <span>
#include <vector>

using namespace kn;
using namespace kn::check;
using namespace kn::recmgr;

namespace {

// Reads a step's answer in the phases that build the new file: only 0 goes on, and an answer of 1 stops as 2
// does, since a partial copy must never replace the original.
bool Ended(int answer, bool& result)
{
    if (answer == Answer::GoOn)
        return false;
    result = false;
    return true;
}

// The type code of the data file: its application code and file-type letter, the last three characters.
std::string TypeCode(const char* path)
{
    const std::string_view text = TextOrEmpty(path);
    return std::string(text.size() >= 3 ? text.substr(text.size() - 3) : text);
}

// A failure stops the fix whatever the sink answers: the new file must be whole.
int StopAfter(short status, knCkRbldEvent& event, const knCkRbldSink& sink)
{
    ReportStatus(status, event, sink);
    return Answer::Stop;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = AsciiUpper(c);
    return text;
}

} // namespace

knFileRbld::knFileRbld(const knCkRbldSink& sink, xio_request_fn request, DescriptionFn describe,
                       KeyFormatFn keyFormat, const char* path, const char* dictionary, bool fileNameFlag,
                       const ProgressFns& progress, FileCodeFn fileCode)
    : path_(path), dictionary_(dictionary), old_(sink, describe, keyFormat, fileNameFlag),
      new_(sink, describe, keyFormat, fileNameFlag), request_(request), describe_(describe),
      progress_(progress), fileCode_(fileCode), sink_(sink)
{}

bool knFileRbld::Run()
{
    knFileCkRbld structure(sink_, path_, progress_);
    if (!structure.RebuildStructure())
        return false;
    // From the salvage on, nobody else may open the original: what they wrote would be lost with it. The
    // handle is handed over to the rebuilt file at the end.
    File original(path_, GENERIC_READ, 0);
    if (!original) {
        event_.SetKind(x_io_status() == IoStatus::InUse ? EventKind::InUse : EventKind::IoError);
        Send(sink_, event_);
        return false;
    }
    {
        knDictCkRbld dictionary(sink_, structure.CopyPath(), path_);
        if (!dictionary.Rebuild(dictionary_))
            return false;
    }
    if (!structure.HandleRejects(describe_))
        return false;

    knNewFileRbld newFile(sink_, request_, path_, dictionary_);
    if (!newFile.Create(old_, new_, structure.CopyPath()))
        return false;
    bool passed = CheckFileCode();
    if (passed) {
        knHeaderCkRbld headers(sink_, describe_, old_);
        passed = headers.Rebuild(new_);
    }
    if (passed) {
        knRecordRbld records(sink_, describe_, old_, new_, structure.Rejects());
        passed = records.Rebuild();
    }
    if (!passed) {
        newFile.Finish(old_, new_, knNewFileRbld::Failed);
        return false;
    }
    if (!newFile.Finish(old_, new_, knNewFileRbld::Succeeded, original.Handle()))
        return false;
    if (!structure.RejectsPath().empty()) {
        structure.KeepRejects();
        knCkRbldEvent kept(
            Phase::None, EventKind::FreeText,
            Format("Records that could not be saved are kept in %s", structure.RejectsPath().c_str()), {}, 0,
            0, 0, 1);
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
        DeleteFile(newPath_);
}

bool knNewFileRbld::Create(knCkRbldFile& oldFile, knCkRbldFile& newFile, const char* copy)
{
    event_.SetPhase(Phase::NewFile);
    bool result = false;
    const auto progress = [&](short percent) {
        event_.SetText("misc fields rbld");
        event_.SetPercent(percent);
        event_.SetKind(EventKind::Progress);
        const int answer = Send(sink_, event_);
        event_.SetText({});
        return answer;
    };
    event_.SetKind(EventKind::PhaseBegins);
    bool ended = Ended(Send(sink_, event_), result) || Ended(progress(0), result) ||
                 Ended(CreateNewFile(newFile), result) ||
                 Ended(CarrySettings(oldFile, newFile, copy), result) ||
                 Ended(CheckNewDictionary(newFile), result);
    if (!ended) {
        event_.SetKind(EventKind::PhaseEnds);
        ended = Ended(Send(sink_, event_), result) || Ended(progress(100), result);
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
        const int answer = newFile.Create(newPath_.c_str(), request_, dictionary_, type.c_str(), event_);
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
        if (!DeleteFile(newPath_) && GetFileAttributes(newPath_) != INVALID_FILE_ATTRIBUTES)
            return Answer::Stop;
        newPath_.clear();
        return Answer::Stop;
    }
    knDictCkRbld check(sink_, newPath_.c_str());
    if (check.CheckRecords(newFile.FileBlock()->engine.get()))
        return Answer::GoOn;
    event_.SetKind(EventKind::DictionaryMismatch);
    event_.SetText(Upper(type));
    const int answer = Send(sink_, event_);
    event_.SetText({});
    Remove(newFile);
    return answer == Answer::GoOn ? +Answer::Stop : answer;
}

int knNewFileRbld::Remove(knCkRbldFile& newFile)
{
    const int answer = newFile.Close(event_);
    if (!newPath_.empty() && DeleteFile(newPath_))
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
        event_.SetKind(EventKind::DictionaryMismatch);
        event_.SetText(Upper(TypeCode(path_)));
        Send(sink_, event_);
        event_.SetText({});
        return Answer::Stop;
    }
    if (status_ == Status::Ok)
        status_ = knio_chg_file_code(newFile.FileNumber(), oldDef.file_code);
    // Both as stored, scrambled: the new file asks for the same password and belongs to the same group.
    if (status_ == Status::Ok && oldDef.security_id[0] != 0)
        status_ = knio_chg_security_id(newFile.FileNumber(), oldDef.security_id);
    if (status_ == Status::Ok && oldDef.password[0] != 0)
        status_ = knio_chg_password(newFile.FileNumber(), oldDef.password);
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
    const int answer = StopAfter(Status::ControlRecordUnreadable, event_, sink_);
    return answer == Answer::GoOn ? +Answer::Stop : answer;
}

short knNewFileRbld::CopyKeyActivation(const xio_file_def& oldDef, const xio_file_def& newDef, short oldFile,
                                       short newFile)
{
    short status = Status::Ok;
    bool reading = true;
    for (short key = 1; key <= std::min(oldDef.keys, newDef.keys); ++key) {
        xio_key_def definition{};
        const bool inactive =
            reading && knio_get_key_def(oldFile, key, &definition, 0) == Status::Ok && definition.inactive;
        status = inactive ? knio_deactivate_key(newFile, key) : knio_activate_key(newFile, key);
        if (status != Status::Ok)
            reading = false;
    }
    return status;
}

short knNewFileRbld::CopyUserFields(short oldFile, short newFile)
{
    xio_file_def oldDef{};
    xio_file_def newDef{};
    short status = knio_get_def(oldFile, &oldDef);
    if (status == Status::Ok)
        status = knio_get_def(newFile, &newDef);
    for (short field = 1; field <= oldDef.fields && status == Status::Ok; ++field) {
        xio_fld_def definition{};
        if ((status = knio_get_fld_def(oldFile, field, &definition, 1)) != Status::Ok)
            break;
        short number = 0;
        const short found =
            knio_num(newFile, definition.owner_kind, definition.owner, definition.name, &number);
        if (mark::UserDefined(definition)) {
            bool ownerTakes = false;
            if (definition.owner_kind == OwnerKind::Header && definition.owner <= newDef.headers) {
                xio_head_def head{};
                ownerTakes = knio_get_head_def(newFile, definition.owner, &head, 0) == Status::Ok &&
                             mark::CustomFields(head);
            } else if (definition.owner_kind == OwnerKind::Record &&
                       definition.owner <= newDef.record_types) {
                xio_rec_def type{};
                ownerTakes = knio_get_rec_def(newFile, definition.owner, &type, 0) == Status::Ok &&
                             mark::CustomFields(type);
            }
            if (!ownerTakes)
                continue;
            if (found != Status::Ok || number == 0) {
                if (definition.hidden)
                    continue;
                const short items = definition.items;
                definition.items = 0;
                status = knio_add_field(newFile, &definition);
                definition.items = items;
                if (status == Status::Ok && definition.type == FieldType::Combo &&
                    knio_num(newFile, definition.owner_kind, definition.owner, definition.name, &number) ==
                        Status::Ok)
                    status = CopyItemList(oldFile, newFile, field, number);
            } else if (UpdateFieldDef(newFile, number, definition) && definition.type == FieldType::Combo) {
                status = CopyItemList(oldFile, newFile, field, number);
            }
        } else if (mark::Customizable(definition) && found == Status::Ok && number != 0) {
            xio_fld_def current{};
            if ((status = knio_get_fld_def(newFile, number, &current, 1)) != Status::Ok)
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

bool knNewFileRbld::UpdateFieldDef(short newFile, short newField, xio_fld_def& definition)
{
    xio_fld_def current{};
    if (knio_get_fld_def(newFile, newField, &current, 1) != Status::Ok)
        return false;
    if (current.owner_kind != definition.owner_kind || current.owner != definition.owner ||
        current.no_initial != definition.no_initial || current.type != definition.type ||
        current.length != definition.length || current.long_text != definition.long_text)
        return false;
    definition.items = current.items;
    return knio_chg_field_def(newFile, newField, &definition) == Status::Ok;
}

short knNewFileRbld::CopyItemList(short oldFile, short newFile, short oldField, short newField)
{
    if (!oldFile || !newFile || !oldField || !newField)
        return Status::Ok;
    xio_fld_def oldDef{};
    xio_fld_def newDef{};
    short status = knio_get_fld_def(oldFile, oldField, &oldDef, 0);
    if (status == Status::Ok)
        status = knio_get_fld_def(newFile, newField, &newDef, 0);
    if (status != Status::Ok || newDef.type != FieldType::Combo)
        return status;
    for (short item = 1; item <= oldDef.items && status == Status::Ok; ++item) {
        char code[kItemCodeSize + 1] = {};
        char text[kItemTextSize + 1] = {};
        if ((status = knio_get_item_alpha(oldFile, oldField, item, code, text)) != Status::Ok)
            break;
        if (item > newDef.items) {
            status = knio_add_item_alpha(newFile, newField, code, text);
            continue;
        }
        char newCode[kItemCodeSize + 1] = {};
        char newText[kItemTextSize + 1] = {};
        status = knio_get_item_alpha(newFile, newField, item, newCode, newText);
        if (status == Status::Ok && (std::strcmp(code, newCode) != 0 || std::strcmp(text, newText) != 0))
            status = knio_chg_item_alpha(newFile, newField, item, code, text);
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
        if (!newPath_.empty() && DeleteFile(newPath_))
            newPath_.clear();
        return mode == Failed;
    }
    if (original == INVALID_HANDLE_VALUE ? !ReplaceFile(path_, newPath_)
                                         : !ReplaceOpenFile(original, newPath_)) {
        event_.SetKind(EventKind::IoError);
        Send(sink_, event_);
        return false;
    }
    newPath_.clear();
    return true;
}

namespace {

// Reads an answer in the phases that only repair the copy: 1 passes the phase, 2 fails it.
bool PhaseEnded(int answer, bool& result)
{
    if (answer == Answer::GoOn)
        return false;
    result = answer != Answer::Stop;
    return true;
}

} // namespace

bool knDictCkRbld::Rebuild(const char* dictionary)
{
    event_.SetPhase(Phase::DictionaryRebuild);
    const auto send = [&](int32_t kind, const char* text = "", short percent = 0) {
        event_.SetKind(kind);
        event_.SetText(text);
        event_.SetPercent(percent);
        const int answer = Send(sink_, event_);
        event_.SetText({});
        return answer;
    };
    bool result = false;
    if (PhaseEnded(send(EventKind::PhaseBegins), result) ||
        PhaseEnded(send(EventKind::Progress, "dictionary rebuild", 0), result) || PhaseEnded(Open(), result))
        return result;
    if (!cb_)
        return false; // the copy did not open: nothing can be repaired
    const int recovered = Recover(dictionary);
    if (PhaseEnded(Close(), result) || closeFailed_ || PhaseEnded(recovered, result))
        return result && !closeFailed_;
    if (PhaseEnded(send(EventKind::PhaseEnds), result) ||
        PhaseEnded(send(EventKind::Progress, "dictionary rebuild", 100), result))
        return result;
    return true;
}

knRecordRbld::knRecordRbld(const knCkRbldSink& sink, DescriptionFn describe, knCkRbldFile& oldFile,
                           knCkRbldFile& newFile, std::string& rejectsPath)
    : old_(oldFile), new_(newFile), rejectsPath_(rejectsPath), describe_(describe), sink_(sink)
{}

knRecordRbld::~knRecordRbld()
{
    if (rejects_ && rejects_->state == 'O')
        knio_close_engine(rejects_.get());
}

int knRecordRbld::KeepDropped(short type)
{
    if (!rejects_) {
        rejects_ = std::make_unique<ixf_control_block>();
        int result = kFileExists;
        if (rejectsPath_.empty()) {
            for (long number = 1; result == kFileExists; ++number) {
                rejectsPath_ = datafile::FreeWorkName(old_.Path(), number);
                if (rejectsPath_.empty())
                    break;
                *rejects_ = {};
                result = ixf_create(rejects_.get(), rejectsPath_.c_str(), kExclusive, kMachineOrder, nullptr);
            }
            if (result == kOk)
                result = ixf_set_commit_mode(rejects_.get(), kCommitDeferred);
            for (int index = 1; index <= datafile::kAttachmentIndex && result == kOk; ++index)
                result = ixf_add_index(rejects_.get(), index, index);
        } else {
            result = ixf_open_unchecked(rejects_.get(), rejectsPath_.c_str(), kExclusive, kUpdateAccess);
        }
        if (result != kOk) {
            rejects_.reset();
            event_.SetKind(EventKind::RejectsUnopened);
            Send(sink_, event_);
            return Answer::Stop;
        }
    }
    ixf_control_block* cb = old_.FileBlock()->engine.get();
    const int index = datafile::Definitions::RecordIndex(type);
    std::vector<char> data(1 << 16);
    int result = ixf_read_current(cb, index, data.data(), int(data.size()));
    const std::string key(cb->cursors[index].KeyText());
    if (result >= kOk)
        result = ixf_add(rejects_.get(), index, key.c_str(), 0, data.data(), cb->length);
    // Its notes and links, under the same key.
    for (const int32_t number : {int32_t(type), int32_t(type + 49)}) {
        if (result < kOk)
            break;
        if (ixf_find(cb, datafile::kAttachmentIndex, key.c_str(), number, data.data(), int(data.size())) ==
            kOk)
            result = ixf_add(rejects_.get(), datafile::kAttachmentIndex, key.c_str(), number, data.data(),
                             cb->length);
    }
    if (result >= kOk)
        return Answer::GoOn;
    event_.SetKind(EventKind::IoError);
    Send(sink_, event_);
    return Answer::Stop;
}

bool knRecordRbld::Rebuild()
{
    event_.SetKind(EventKind::PhaseBegins);
    bool result = false;
    if (Ended(Send(sink_, event_), result) || Ended(RebuildAll(), result))
        return result;
    event_.SetKind(EventKind::PhaseEnds);
    return Send(sink_, event_) == Answer::GoOn;
}

int knRecordRbld::RebuildAll()
{
    xio_file_def oldDef{};
    xio_file_def newDef{};
    if ((status_ = knio_get_def(old_.FileNumber(), &oldDef)) != Status::Ok ||
        (status_ = knio_get_def(new_.FileNumber(), &newDef)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    for (short type = newDef.record_types + 1; type <= oldDef.record_types; ++type)
        if (knio_rd_first(old_.FileNumber(), type, kPrimaryKey, kNoLock) == Status::Ok) {
            event_.SetKind(EventKind::DictionaryRebuilt);
            event_.SetText("Critical error occured. File has more record types than defined in '.dct' file.");
            Send(sink_, event_);
            event_.SetText({});
            return Answer::Stop;
        }
    // The old file is read at the lowest version, so that its records are taken as they are stored.
    knio_file_block& block = *old_.FileBlock();
    char version[sizeof block.control.version];
    std::memcpy(version, block.control.version, sizeof version);
    CopyText(block.control.version, "0.0.1");
    int answer = Answer::GoOn;
    for (short type = 1; type <= std::min(oldDef.record_types, newDef.record_types) && answer == Answer::GoOn;
         ++type) {
        xio_rec_def definition{};
        if ((status_ = knio_get_rec_def(old_.FileNumber(), type, &definition, 1)) != Status::Ok) {
            answer = StopAfter(status_, event_, sink_);
            break;
        }
        answer = RebuildType(type, definition);
    }
    std::memcpy(block.control.version, version, sizeof version);
    if (rejects_ && knio_close_engine(rejects_.get()) != Status::Ok && answer == Answer::GoOn)
        answer = StopAfter(Status::IoError, event_, sink_);
    rejects_.reset();
    return answer;
}

int knRecordRbld::RebuildType(short type, const xio_rec_def& oldType)
{
    typeHeadingSent_ = false;
    const std::string described = old_.Describe(oldType.name, 25);
    const std::string name = described.empty() ? Format("record type %d", type) : described;
    const std::string title = described.empty() ? name : Format("%s record", described.c_str());
    const short oldFile = old_.FileNumber();
    long saved = 0;
    long counter = 0;
    ixf_control_block* engine = old_.FileBlock()->engine.get();
    std::string lastKey;
    short status = knio_rd_first(oldFile, type, kPrimaryKey, kNoLock);
    for (; status == Status::Ok; status = knio_rd_next(oldFile, type, kPrimaryKey, kNoLock)) {
        lastKey = engine->cursors[datafile::Definitions::RecordIndex(type)].KeyText();
        if (counter++ % 10 == 0) {
            short position = 0;
            knio_get_relative_position(oldFile, type, kPrimaryKey, &position);
            event_.SetKind(EventKind::Progress);
            event_.SetText(title);
            event_.SetPercent(position);
            const int answer = Send(sink_, event_);
            event_.SetText({});
            if (answer != Answer::GoOn)
                return answer;
        }
        if ((status_ = knio_clr_record(new_.FileNumber(), type)) != Status::Ok ||
            (status_ = knio_move_record(oldFile, type, new_.FileNumber(), type)) != Status::Ok)
            return StopAfter(status_, event_, sink_);
        bool drop = false;
        if (const int answer = WriteRecord(type, drop))
            return answer;
        if (!drop)
            ++saved;
    }
    // A read error is no end: the rest of the records would be lost unseen. Nor is an end before the last
    // record of the index.
    const bool empty = counter == 0 && status == Status::AtStart;
    if (status != Status::AtEnd && status != Status::NotFound && !empty)
        return StopAfter(status, event_, sink_);
    if (counter > 0) {
        ixf_control_block* cb = old_.FileBlock()->engine.get();
        const int index = datafile::Definitions::RecordIndex(type);
        if ((status = knio_rd_last(oldFile, type, kPrimaryKey, kNoLock)) != Status::Ok)
            return StopAfter(status, event_, sink_);
        if (lastKey != cb->cursors[index].KeyText()) {
            event_.SetKind(EventKind::LastRecordWrong);
            Send(sink_, event_);
            return Answer::Stop;
        }
    }
    if (saved > 0) {
        knCkRbldEvent line(
            Phase::None, EventKind::FreeText,
            Format("%6ld %s %s examined/saved", saved, name.c_str(), saved == 1 ? "record" : "records"), {},
            0, 0, 0, 1);
        return Send(sink_, line);
    }
    return Answer::GoOn;
}

// Only a parent of a lower type is looked for: the types are copied in order, so a higher one is not there
// yet.
short knRecordRbld::ParentType(short type) const
{
    const knio_file_block& block = *new_.FileBlock();
    const short parent = UserDefinedParent(block, type, block.RecordType(type));
    return parent < type ? parent : 0;
}

int knRecordRbld::WriteRecord(short type, bool& drop)
{
    const short newFile = new_.FileNumber();
    // A user-defined record needs its parent, which was copied before it.
    if (const short parent = ParentType(type)) {
        const knio_file_block& block = *new_.FileBlock();
        const knio_rec_entry& child = block.RecordType(type);
        const knio_rec_entry& owner = block.RecordType(parent);
        knio_clr_record(newFile, parent);
        for (short place = 0; place < child.key_field_count; ++place) {
            x_value_def value{};
            if (knio_get_field(newFile, type, child.first_field + place, &value) == Status::Ok)
                knio_put_field(newFile, parent, owner.first_field + place, &value);
        }
        const short found = knio_find_record(newFile, parent, kPrimaryKey);
        if (found != Status::Ok || child.field_count <= child.key_field_count) {
            drop = true;
            return ReportProblem(type, found != Status::Ok
                                           ? "Unable to find parent record of this user defined record"
                                           : "User defined record has key fields but no data fields");
        }
    }
    short failedKey = 0;
    status_ = knio_wr_record(newFile, type, &failedKey);
    if (status_ == Status::DuplicateKey) {
        status_ = Status::Ok;
        drop = true;
        std::string reason = "Duplicate primary key";
        if (failedKey != 0) {
            xio_key_def key{};
            knio_get_key_def(newFile, failedKey, &key, 1);
            const std::string described = new_.Describe(key.name, 50);
            reason = described.empty() ? Format("Duplicate alternate key , key number %d", failedKey)
                                       : Format("Duplicate alternate key %s", described.c_str());
        }
        return ReportProblem(type, reason.c_str());
    }
    if (status_ != Status::Ok)
        return StopAfter(status_, event_, sink_);
    if (const int answer = CopyNotes(type))
        return answer;
    return CopyFileLinks(type);
}

namespace {

bool Printable(unsigned char c)
{
    return c >= 0x20 && c != 0x7f;
}

// The calls that read and write one of the texts a record carries: its notes or its list of file links.
struct RecordText {
    short (*read)(short file, short type, short lock);
    short (*buffer)(short file, const char** text);
    short (*put)(short file, const char* text);
    short (*write)(short file, short type);
    short (*release)(short file);
};

constexpr RecordText kNotes{knio_rd_notes, knio_notes_buffer, knio_put_notes, knio_wr_notes, knio_free_notes};
constexpr RecordText kLinks{knio_rd_file_links, knio_file_links_buffer, knio_put_file_links,
                            knio_wr_file_links, knio_free_file_links};

// False when the record has no such text (status 0) or it cannot be read (the status).
bool ReadText(const RecordText& calls, short file, short type, std::string& text, short& status)
{
    status = calls.read(file, type, kNoLock);
    if (status == Status::NotFound) {
        status = Status::Ok;
        return false;
    }
    const char* stored = nullptr;
    if (status == Status::Ok)
        status = calls.buffer(file, &stored);
    if (status != Status::Ok)
        return false;
    text = TextOrEmpty(stored);
    calls.release(file);
    return true;
}

// Replaces the record's text in the new file.
short WriteText(const RecordText& calls, short file, short type, const std::string& text)
{
    short status = calls.read(file, type, kLock);
    if (status == Status::NotFound)
        status = Status::Ok;
    if (status == Status::Ok)
        status = calls.put(file, text.c_str());
    if (status == Status::Ok)
        status = calls.write(file, type);
    return status;
}

} // namespace

// Notes end before their first character that is neither printable nor a line break.
int knRecordRbld::CopyNotes(short type)
{
    std::string kept;
    if (!ReadText(kNotes, old_.FileNumber(), type, kept, status_))
        return status_ == Status::Ok ? +Answer::GoOn : StopAfter(status_, event_, sink_);
    const auto cut = std::ranges::find_if(kept, [](unsigned char c) { return !Printable(c) && c != '\r'; });
    const bool wasCut = cut != kept.end();
    kept.erase(cut, kept.end());
    if (!kept.empty() && (status_ = WriteText(kNotes, new_.FileNumber(), type, kept)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    if (!wasCut)
        return Answer::GoOn;
    event_.SetKind(EventKind::NoteCut);
    return ReportProblem(type, nullptr);
}

// A list of links with any character that is neither printable, a line break nor a separator goes whole.
int knRecordRbld::CopyFileLinks(short type)
{
    std::string links;
    if (!ReadText(kLinks, old_.FileNumber(), type, links, status_))
        return status_ == Status::Ok ? +Answer::GoOn : StopAfter(status_, event_, sink_);
    const bool bad = std::ranges::any_of(links, [](unsigned char c) { return !Printable(c) && c != '\r'; });
    if (!bad && !links.empty() && (status_ = WriteText(kLinks, new_.FileNumber(), type, links)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    if (!bad)
        return Answer::GoOn;
    event_.SetKind(EventKind::AttachmentDeleted);
    return ReportProblem(type, nullptr);
}

// Every field of the old record, as the report lists a record that was not saved.
int knRecordRbld::ReportDropped(short type)
{
    const short oldFile = old_.FileNumber();
    xio_rec_def definition{};
    knio_get_rec_def(oldFile, type, &definition, 1);
    knCkRbldEvent listing(Phase::RecordRebuild, EventKind::RejectedFields, {}, {}, 0, 0, 0, 1);
    for (short field = definition.first_field; field < definition.first_field + definition.field_count;
         ++field) {
        xio_fld_def fieldDef{};
        x_value_def value{};
        if (knio_get_fld_def(oldFile, field, &fieldDef, 1) != Status::Ok ||
            knio_get_field(oldFile, type, field, &value) != Status::Ok)
            continue;
        old_.ValueText(fieldDef, value, field);
        listing.AddLine(old_.Label(fieldDef.description, fieldDef.name, 25).c_str(), fieldDef.type, value, 0);
    }
    return Send(sink_, listing);
}

// The drop (kind 54, with its reason) or another finding of one record, under the record type's heading.
int knRecordRbld::ReportProblem(short type, const char* reason)
{
    const int32_t kind = reason ? int32_t(EventKind::RecordDeleted) : event_.Kind();
    if (!typeHeadingSent_) {
        typeHeadingSent_ = true;
        xio_rec_def definition{};
        knio_get_rec_def(old_.FileNumber(), type, &definition, 1);
        const std::string described = old_.Describe(definition.name, 25);
        event_.SetKind(EventKind::RecordTypeProblems);
        event_.SetText2(described.empty() ? Format("record %d", type) : described);
        const int answer = Send(sink_, event_);
        event_.SetText2({});
        if (answer != Answer::GoOn)
            return answer;
    }
    event_.SetKind(kind);
    event_.SetText(std::string(TextOrEmpty(reason)));
    const int answer = Send(sink_, event_);
    event_.SetText({});
    if (answer != Answer::GoOn || !reason)
        return answer;
    if (const int listed = ReportDropped(type))
        return listed;
    return KeepDropped(type);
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
// by an interrupted update, or damage found, makes it be opened for a change.
short knCkRbldVerifyFile(const char* path, ixf_progress_fn progress)
{
    constexpr int64_t kUpdateWordOffset = 1010;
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
