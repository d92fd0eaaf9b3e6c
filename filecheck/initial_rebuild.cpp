// Phases 18 and 19 of a fix: the salvage of a damaged file into a work copy, and the removal of records whose
// segment chains are broken into a rejects file. The original is only read.

#include "base/errors.h"
#include "datafile/dictionary.h"
#include "datafile/internal/attachment_keys.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/work_files.h"
#include "filecheck/check.h"
#include "filecheck/rebuild.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

using namespace kn;
using namespace kn::check;
using namespace kn::recmgr;

namespace {

// A segment byte's number, without its last-segment mark.
constexpr uint8_t kSegmentNumber = 0x7f;

// The amount as "%ld" with commas before the last three digits and, in a longer text, the last seven.
std::string Grouped(long amount)
{
    std::string text = Format("%ld", amount);
    if (text.size() > 3)
        text.insert(text.size() - 3, ",");
    if (text.size() > 7)
        text.insert(text.size() - 7, ",");
    return text;
}

// A problem that leaves nothing to go on with stops the fix, whatever the sink answers.
int Stops(int)
{
    return Answer::Stop;
}

// A failed write to a full disk is told as such.
int32_t WriteFailureKind()
{
    const DWORD error = GetLastError();
    return error == ERROR_DISK_FULL || x_io_status() == IoStatus::DiskFull ? EventKind::NoDiskSpace
                                                                           : EventKind::IoError;
}

// Any entry at all, however damaged its record.
bool HasEntry(ixf_control_block* cb, int index)
{
    char buffer[64];
    const int result = ixf_first(cb, index, buffer, sizeof buffer);
    return result >= kOk || result == kBufferTooShort || result == kSegmentsOutOfSequence;
}

// Puts `more` after `text`, as one note or list of links that shows both: the lines of notes, each link of a
// list.
void JoinAttachment(std::string& text, int32_t number, std::string_view more)
{
    if (number <= datafile::kLinksNumberOffset) {
        text.erase(text.find_last_not_of('\0') + 1);
        if (!text.empty())
            text += '\r';
    } else if (!text.empty() && text.back() != '\0') {
        text += '\0';
    }
    text += more;
}

} // namespace

std::string kn::check::ChangeStamp(HANDLE file)
{
    int32_t count = 0;
    size_t read = 0;
    if (!ReadFileAt(file, 0, &count, sizeof count, &read) || read != sizeof count)
        return {};
    return std::to_string(GetFileSize(file)) + " " + std::to_string(count);
}

bool knFileCkRbld::RebuildStructure()
{
    return RebuildInitialData() && RebuildRecordLengths();
}

bool knFileCkRbld::RebuildInitialData()
{
    event_.SetPhase(Phase::InitialDataRebuild);
    bool result = false;
    if (RepairEnded(SendKind(EventKind::PhaseBegins), result))
        return result;
    const int progress = Tell(sink_, event_, EventKind::Progress, "Recreating file stucture", 0);
    if (RepairEnded(progress, result))
        return result;
    if (RepairEnded(OpenForSalvage(), result)) {
        CloseAndFree(cb_); // the original, when an answer ended the phase at once
        return result;
    }
    // Once it is open, as the salvage will read it: the fix can tell a change written after the salvage.
    salvagedStamp_ = cb_ ? ChangeStamp(cb_->handle) : std::string();
    if (RepairEnded(CheckWorkSpace(), result))
        return result;
    if (RepairEnded(Close(), result) || RepairEnded(RecreateFile(), result))
        return result;
    return SendKind(EventKind::PhaseEnds) != Answer::Stop;
}

// A program killed in an update leaves the update word set, and beside the file the images of the blocks
// it had begun to overwrite. They are played back first, as every ordinary open does, so that the salvage
// reads the file as it was before that update rather than half of it. A file that cannot be opened for it
// is read as it stands, and its open below tells why.
int knFileCkRbld::OpenForSalvage()
{
    ixf_restore_interrupted(path_);
    return OpenAs(kReadAccess);
}

// The copy needs room beside the original, and the folder must let work files be made and deleted. The
// original's damage mark stays: only the replacement by the rebuilt file ends it.
int knFileCkRbld::CheckWorkSpace()
{
    if (!cb_)
        return Stops(SendKind(EventKind::InternalError));
    const int64_t size = GetFileSize(cb_->handle);
    const int64_t needed = static_cast<int64_t>(static_cast<double>(std::max<int64_t>(size, 0)) * 1.2);
    uint64_t free = 0;
    const std::string folder(FolderOf(GetFullPathName(path_)));
    if (size >= 0 && GetDiskFreeSpace(folder.empty() ? "." : folder, &free) && free < uint64_t(needed)) {
        CloseAndFree(cb_);
        const std::string wanted = Grouped(static_cast<long>(static_cast<double>(size) * 1.2 / 1000 + 1));
        const int answer = Tell(sink_, event_, EventKind::NoDiskSpace, wanted);
        return Stops(answer);
    }
    int32_t kind = 0;
    for (long number = 1;; ++number) {
        const std::string probe = datafile::FreeWorkName(path_, number);
        if (!probe.empty())
            datafile::NoteWorkFileName(probe);
        HANDLE file = probe.empty()
                          ? INVALID_HANDLE_VALUE
                          : CreateFileLike(probe, path_, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
        if (file == INVALID_HANDLE_VALUE) {
            if (!probe.empty() &&
                (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS))
                continue; // another run took the name first
            kind = WriteFailureKind();
        } else if (!CloseHandle(file)) {
            kind = WriteFailureKind();
            DeleteFile(probe);
        } else if (!DeleteFile(probe) && GetLastError() != ERROR_FILE_NOT_FOUND) {
            // An empty file under a name that a killed run listed may go with the clean-up of its data file.
            kind = EventKind::CannotDeleteWorkFiles;
        }
        break;
    }
    if (kind == 0)
        return Answer::GoOn;
    CloseAndFree(cb_);
    return Stops(SendKind(kind));
}

// The salvage goes into a new work file; the original stays as it is, under its name and with its mark.
int knFileCkRbld::RecreateFile()
{
    if (!cb_) {
        cb_.reset(new (std::nothrow) ixf_control_block{});
        if (!cb_)
            return Stops(ReportStatus(Status::OutOfMemory, event_, sink_));
    }
    std::string copy;
    int result = kFileExists;
    for (long number = 1; result == kFileExists; ++number) {
        copy = datafile::FreeWorkName(path_, number);
        if (copy.empty())
            break;
        *cb_ = {};
        datafile::NoteWorkFileName(copy);
        result = ixf_create(cb_.get(), copy.c_str(), kExclusive, kMachineOrder, nullptr, path_);
    }
    if (copy.empty() || result != kOk) {
        const int32_t kind = copy.empty() ? EventKind::IoError : WriteFailureKind();
        cb_.reset();
        return Stops(SendKind(kind));
    }
    copyPath_ = copy; // from now on the object removes it, unless a later step does
    result = ixf_set_commit_mode(cb_.get(), kCommitDeferred);
    for (int index = 1; index <= datafile::kAttachmentIndex && result == kOk; ++index)
        result = ixf_add_index(cb_.get(), index, index);
    setAside_.clear();
    const ixf_untold_keys attachments = datafile::AttachmentKeys(SetAside, reinterpret_cast<intptr_t>(this));
    cb_->untold_keys = &attachments;
    if (result == kOk)
        result = ixf_recover_header(path_, cb_.get(), kMachineOrder, progress_.recreating, 0);
    else
        result = kWriteFailed == result ? result : kTransferFailed;
    const int32_t failureKind = result == kWriteFailed ? EventKind::NoDiskSpace : WriteFailureKind();
    // A refused start leaves the copy open.
    CloseAndFree(cb_);

    // Only these leave the copy with all that can be had; anything else keeps the original alone.
    if (result != kOk && result != kDamagedTree) {
        ixf_delete_file(copyPath_.c_str());
        copyPath_.clear();
        if (result == -501)
            return Answer::Stop;
        const int answer =
            Tell(sink_, event_, failureKind, failureKind == EventKind::NoDiskSpace ? "More" : "");
        return Stops(answer);
    }

    // A copy without a dictionary record, a header or a record of the first type kept nothing to go on with.
    int32_t kind = 0;
    cb_.reset(new (std::nothrow) ixf_control_block{});
    if (!cb_ || ixf_open_unchecked(cb_.get(), copyPath_.c_str(), kExclusive, kUpdateAccess) != kOk) {
        kind = WriteFailureKind();
    } else if (!HasEntry(cb_.get(), datafile::kDictionaryIndex) &&
               !HasEntry(cb_.get(), datafile::kHeaderIndex) &&
               !HasEntry(cb_.get(), datafile::Definitions::RecordIndex(1))) {
        kind = EventKind::InitialRebuildFailed;
    }
    if (cb_ && cb_->state == 'O' && knio_close_engine(cb_.get()) != Status::Ok && kind == 0)
        kind = WriteFailureKind();
    cb_.reset();
    if (kind != 0) {
        ixf_delete_file(copyPath_.c_str());
        copyPath_.clear();
        return Stops(SendKind(kind));
    }
    return result == kDamagedTree ? SendKind(EventKind::CorruptDataRemoved) : +Answer::GoOn;
}

bool knFileCkRbld::RebuildRecordLengths()
{
    event_.SetPhase(Phase::RecordLengthRebuild);
    bool result = false;
    if (RepairEnded(SendKind(EventKind::PhaseBegins), result))
        return result;
    const int progress = Tell(sink_, event_, EventKind::Progress, "Checking record lengths", 0);
    if (RepairEnded(progress, result) || RepairEnded(SeparateIncompleteRecords(), result))
        return result;
    return SendKind(EventKind::PhaseEnds) != Answer::Stop;
}

// Records whose segment chains are broken move from the copy into a rejects file, which is kept only when
// something went there.
int knFileCkRbld::SeparateIncompleteRecords()
{
    int result = kCannotCreateNew;
    for (long number = 1; result == kCannotCreateNew; ++number) {
        rejectsPath_ = datafile::FreeWorkName(path_, number);
        if (rejectsPath_.empty())
            return Stops(SendKind(EventKind::IoError));
        datafile::NoteWorkFileName(rejectsPath_);
        result =
            ixf_rebuild_file(copyPath_.c_str(), rejectsPath_.c_str(), nullptr, progress_.checkingLengths, 0);
        if (result == kCannotCreateNew && GetFileAttributes(rejectsPath_) == INVALID_FILE_ATTRIBUTES)
            break; // not a lost race for the name
    }
    if ((result == kOk || result == kEntriesMoved) && !setAside_.empty())
        if (const int kept = KeepSetAside())
            return kept;
    switch (result) {
    case kOk:
        if (!setAside_.empty())
            return Answer::GoOn;
        [[fallthrough]];
    case -501:
        ixf_delete_file(rejectsPath_.c_str());
        rejectsPath_.clear();
        return result == kOk ? +Answer::GoOn : +Answer::Stop;
    case kEntriesMoved: return SendKind(EventKind::IncompleteRecordsRemoved);
    default:
        return Stops(SendKind(WriteFailureKind() == EventKind::NoDiskSpace ? EventKind::NoDiskSpace
                                                                           : EventKind::RecordCheckFailed));
    }
}

void knFileCkRbld::SetAside(const ixf_untold_entry* entry, intptr_t self)
{
    auto& run = *reinterpret_cast<knFileCkRbld*>(self);
    const auto* key = reinterpret_cast<const char*>(entry->key);
    run.setAside_.push_back({entry->number, std::string(key, strnlen(key, size_t(entry->key_length))),
                             std::string(reinterpret_cast<const char*>(entry->data), size_t(entry->length))});
}

int kn::check::KeepAttachmentInRejects(ixf_control_block* rejects, const std::string& key, int32_t number,
                                       std::string_view text)
{
    std::vector<char> there(size_t{1} << 16);
    const ixf_cursor& place = rejects->cursors[datafile::kAttachmentIndex];
    const int found =
        ixf_find(rejects, datafile::kAttachmentIndex, key.c_str(), number, there.data(), int(there.size()));
    // A broken chain answers for the record it stands on, which may be another one, or lack its start.
    const bool filed =
        (found == kOk || found == kSegmentsOutOfSequence) && place.number == number && key == place.KeyText();
    if (!filed)
        return ixf_add(rejects, datafile::kAttachmentIndex, key.c_str(), number, text.data(),
                       int(text.size()));
    std::string both(there.data(), size_t(std::clamp(rejects->length, 0, int(there.size()))));
    JoinAttachment(both, number, text);
    if ((place.segment & kSegmentNumber) == 0)
        return ixf_write(rejects, datafile::kAttachmentIndex, key.c_str(), number, both.data(),
                         int(both.size()));
    // What is left of one whose chain lost its start: a text added beside it would be read with its
    // segments, so the two go in as one in its place.
    if (const int deleted = ixf_delete(rejects, datafile::kAttachmentIndex, key.c_str(), number))
        return deleted;
    return ixf_add(rejects, datafile::kAttachmentIndex, key.c_str(), number, both.data(), int(both.size()));
}

// Two filed under one key and number go in as one, the second's text after the first's, so that the listing
// shows both.
int knFileCkRbld::KeepSetAside()
{
    std::map<std::pair<std::string, int32_t>, std::string> joined;
    for (const Attachment& one : setAside_)
        JoinAttachment(joined[{one.key, one.number}], one.number, one.text);
    const auto rejects = std::make_unique<ixf_control_block>();
    int result = ixf_open_unchecked(rejects.get(), rejectsPath_.c_str(), kExclusive, kUpdateAccess);
    for (const auto& [name, text] : joined) {
        if (result != kOk)
            break;
        result = KeepAttachmentInRejects(rejects.get(), name.first, name.second, text);
    }
    const short closed = rejects->state == 'O' ? knio_close_engine(rejects.get()) : short(Status::Ok);
    if (result == kOk && closed == Status::Ok)
        return Answer::GoOn;
    return Stops(SendKind(WriteFailureKind()));
}
