// Checking and rebuilding a closed file. The record manager answers for the trees; here records and the
// entries of the alternate keys are held against each other.
#include "datafile/detail/file_table.h"
#include "datafile/detail/keys.h"
#include "datafile/internal/attachment_keys.h"
#include "datafile/internal/work_files.h"
#include "datafile/xio.h"
#include "platform/sys/paths.h"
#include "recmgr/internal/ixf.h"

using namespace kn;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

struct Progress {
    knio_progress_fn function;
    intptr_t data;

    void Tick() const
    {
        if (function)
            function(data);
    }

    // For the record manager.
    static void Relay(ixf_control_block*, int32_t, intptr_t self)
    {
        reinterpret_cast<Progress*>(self)->Tick();
    }
    intptr_t Self() const { return reinterpret_cast<intptr_t>(this); }
};

// Whether a status tells of what the file holds, and not of a disk that failed to deliver it.
bool IsDamage(short status)
{
    return status == Status::Corrupt || status == Status::NotFound;
}

// Each step answers Ok when all is well, or has been made so.
class KeyCheck {
public:
    KeyCheck(knio_file_block& block, bool repair, const Progress& progress)
        : block_(block), cb_(block.engine.get()), repair_(repair), progress_(progress)
    {}

    // Wrong entries go first, so that none of them stands in the way of a right one.
    short Run()
    {
        for (short key = 1; block_.HasKey(key); ++key)
            if (const short status = Walk(block_.KeyIndex(key), [&] { return CheckEntry(key); }))
                return status;
        for (short type = 1; block_.HasRecordType(type); ++type)
            if (const short status = Walk(Definitions::RecordIndex(type), [&] { return CheckRecord(type); }))
                return status;
        // An interrupted update may have written records, and not the counter that numbered them.
        if (repair_ && highestSerial_ >= cb_->serial_counter && highestSerial_ < INT32_MAX)
            return StatusOf(ixf_set_serial(cb_, highestSerial_ + 1));
        return Status::Ok;
    }

private:
    short Walk(int index, auto check)
    {
        int result = ixf_first(cb_, index, nullptr, 0);
        for (; result == kOk; result = ixf_next(cb_, index, nullptr, 0)) {
            progress_.Tick();
            if (const short status = check())
                return status;
        }
        return result == kNotFound ? +Status::Ok : StatusOf(result);
    }

    // A repair deletes what the index stands on when it has been found damaged.
    short DiscardAfter(short status, int index)
    {
        const ixf_cursor& place = cb_->cursors[index];
        return repair_ && IsDamage(status) ? DeleteEntry(cb_, index, place.KeyText(), place.number) : status;
    }

    short ReadRecord(short type)
    {
        const int index = Definitions::RecordIndex(type);
        const int length = block_.RecordType(type).length;
        if (const short status = StatusOf(ixf_read_current(cb_, index, block_.stored.data(), length)))
            return status;
        return ExpandStored(block_, block_.recordBuffers[type]);
    }

    // An entry leads to a record, and is the one that this record should have.
    short CheckEntry(short key)
    {
        const int index = block_.KeyIndex(key);
        const short type = block_.Key(key).record_type;
        EntryData data;
        short status = StatusOf(ixf_read_current(cb_, index, data.text, EntryData::kSize));
        if (status == Status::Ok)
            status = StatusOf(ixf_find(cb_, Definitions::RecordIndex(type), data.text, 0, nullptr, 0));
        if (status == Status::Ok)
            status = ReadRecord(type);
        if (KeyEntry entry; status == Status::Ok && IsMaintained(block_, key) &&
                            !(EntryOf(block_, key, block_.recordBuffers[type].data(), entry) &&
                              StandsOn(cb_, index, entry.text, entry.number)))
            status = Status::Corrupt;
        return DiscardAfter(status, index);
    }

    // No search finds a record that is stored under another number than 0.
    short Refile(short type, const std::string& key)
    {
        const int index = Definitions::RecordIndex(type);
        const ByteView stored = knio_pack_record(block_.recordBuffers[type], block_.stored);
        if (const short status = DeleteEntry(cb_, index, key, cb_->cursors[index].number))
            return status;
        int result = ixf_add(cb_, index, key.c_str(), 0, stored.data(), static_cast<int>(stored.size()));
        if (result == kDuplicate)
            result = ixf_find(cb_, index, key.c_str(), 0, nullptr, 0);
        return result == kOk ? CheckRecord(type) : StatusOf(result);
    }

    short CheckRecord(short type)
    {
        const int index = Definitions::RecordIndex(type);
        if (const short status = ReadRecord(type))
            return DiscardAfter(status, index);
        const std::string primaryKey = cb_->cursors[index].KeyText();
        if (cb_->cursors[index].number != 0)
            return repair_ ? Refile(type, primaryKey) : +Status::Corrupt;
        for (const KeyEntry& entry : EntriesOf(block_, type, block_.recordBuffers[type].data())) {
            highestSerial_ = std::max(highestSerial_, entry.number);
            short status = FindEntry(block_, entry);
            if (status == Status::NotFound && repair_)
                status = AddEntries(block_, {&entry, 1}, primaryKey, nullptr);
            if (status != Status::Ok)
                return status;
        }
        return Status::Ok;
    }

    knio_file_block& block_;
    ixf_control_block* cb_;
    bool repair_;
    const Progress& progress_;
    int32_t highestSerial_ = 0;
};

short OpenAlone(const std::string& path, xio_request_fn request, short& file)
{
    xio_open_def open{.share = Share::Exclusive};
    CopyText(open.path, path);
    const short status = knio_open_file(&open, 0, 0, nullptr, request);
    file = open.file;
    return status;
}

short CheckKeysAndClose(short file, bool repair, const Progress& progress)
{
    knio_file_block& block = *Slot(file);
    const short status =
        InUpdate(block.engine.get(), [&] { return KeyCheck(block, repair, progress).Run(); });
    return FirstFailure(status, knio_cls_file(file));
}

void MarkDamaged(const char* path)
{
    const auto cb = std::make_unique<ixf_control_block>();
    if (ixf_open_unchecked(cb.get(), path, kExclusive, kUpdateAccess) == kOk)
        knio_mark_damaged(cb.get());
}

short Check(const char* path, xio_request_fn request, const Progress& progress)
{
    const auto cb = std::make_unique<ixf_control_block>();
    if (const int result = ixf_open_unchecked(cb.get(), path, kExclusive, kUpdateAccess))
        return StatusOfFileCall(result) == Status::InUse ? Status::InUse : Status::Corrupt;
    const bool treesSound = ixf_check_file(cb.get(), Progress::Relay, progress.Self()) == kOk;
    if (treesSound)
        ixf_clear_update_marker(cb.get());
    CloseEngine(cb.get());
    if (!treesSound)
        return Status::Corrupt;

    short file = 0;
    if (const short status = OpenAlone(path, request, file))
        return status == Status::InUse || status == Status::FileTableFull ? status : +Status::Corrupt;
    return CheckKeysAndClose(file, false, progress) == Status::Ok ? Status::Ok : Status::Corrupt;
}

// A numbered file beside the damaged one, which is deleted unless it has taken that one's place.
class WorkFile {
public:
    explicit WorkFile(std::string_view beside)
    {
        long number = 1;
        path_ = FreeWorkName(beside, number);
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    ~WorkFile() { ixf_delete_file(path_.c_str()); }

    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

short CheckRoomForCopy(const char* path)
{
    const File file(path, kReadWrite, kShareNone);
    if (!file)
        return LastErrorStatus();
    const std::string fullPath = GetFullPathName(path);
    const bool onDrive = fullPath.size() > 1 && fullPath[1] == ':';
    return !onDrive || file.Size() < 0 ||
                   DriveHasRoom(AsciiUpper(fullPath[0]), static_cast<uint64_t>(file.Size()))
               ? Status::Ok
               : Status::NoRoom;
}

// Copies the entries of every leaf into a new file. RebuildFailed with `usable` means that some were lost.
short Recover(const char* path, const WorkFile& work, const Progress& progress, bool& usable)
{
    const auto cb = std::make_unique<ixf_control_block>();
    if (CreateEngine(cb.get(), work.Path(), kAttachmentIndex, path) != Status::Ok)
        return Status::IoError;
    const ixf_untold_keys attachments = AttachmentKeys();
    cb->untold_keys = &attachments;
    const int result = ixf_recover_header(path, cb.get(), kMachineOrder, Progress::Relay, progress.Self());
    if (cb->state == 'O')
        AbandonEngine(cb.get());
    usable = result == kOk || result == kDamagedTree;
    return result == kOk ? Status::Ok : result == kWriteFailed ? Status::NoRoom : Status::RebuildFailed;
}

// An interrupted split leaves entries in two leaves, so that some are dropped is no failure.
bool DropRepeatedEntries(const WorkFile& work, const Progress& progress)
{
    const WorkFile dropped(work.Path());
    const int result =
        ixf_rebuild_file(work.Path(), dropped.Path(), nullptr, Progress::Relay, progress.Self());
    return result == kOk || result == kEntriesMoved;
}

// The damaged file is not touched until a file that opens can take its place.
short Rebuild(const char* path, xio_request_fn request, const Progress& progress)
{
    if (const short status = CheckRoomForCopy(path))
        return status;
    const WorkFile work(path);
    bool usable = false;
    short status = Recover(path, work, progress, usable);
    if (!usable)
        return status;

    File original(path, GENERIC_READ, kShareNone); // what someone wrote to it now would be lost
    if (!original)
        return LastErrorStatus();
    if (!DropRepeatedEntries(work, progress))
        return Status::RebuildFailed;
    short file = 0;
    if (OpenAlone(work.Path(), request, file) != Status::Ok)
        return FirstFailure(status, Status::NotFound);
    if (const short repaired = CheckKeysAndClose(file, true, progress)) {
        status = FirstFailure(status, Status::NotFound);
        if (!IsDamage(repaired)) // the disk has failed, and another try may get further
            return repaired == Status::NoRoom ? repaired : status;
    }
    // Our own handle is handed over, so that nobody can open the file between its close and its replacement.
    const bool replaced = ReplaceOpenFile(original.Handle(), work.Path());
    original.Close();
    return replaced ? status : +Status::IoError;
}

} // namespace

short knio_close_engine(ixf_control_block* cb)
{
    return CloseEngine(cb);
}

short knio_mark_damaged(ixf_control_block* cb)
{
    short status = StatusOf(ixf_set_commit_mode(cb, kCommitGuarded));
    if (status == Status::Ok)
        status = StatusOf(ixf_begin_update(cb));
    if (status == Status::Ok)
        status = StatusOfFileCall(ixf_close(cb));
    if (status != Status::Ok && cb->state == 'O')
        AbandonEngine(cb);
    return status;
}

short knio_check_file(const char* path, xio_request_fn request, knio_progress_fn progress, intptr_t data)
{
    const short status = Check(path, request, {progress, data});
    if (status == Status::Corrupt)
        MarkDamaged(path);
    return status;
}

short knio_rebuild_file(const char* path, xio_request_fn request, knio_progress_fn progress, intptr_t data)
{
    return Rebuild(path, request, {progress, data});
}
