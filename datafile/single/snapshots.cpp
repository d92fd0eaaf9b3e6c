// Snapshots of a record buffer. The record itself says where its indexes stood.
#include "datafile/detail/dispatch.h"
#include "datafile/detail/file_table.h"
#include "datafile/detail/keys.h"
#include "datafile/internal/kept_place.h"
#include "datafile/xio.h"

using namespace kn;
using namespace kn::datafile;

namespace {

short WithSnapshot(short file, short number, auto work)
{
    return WithDataFile(file, [&](knio_file_block& block) -> short {
        if (number < 1 || number > std::ssize(block.snapshots))
            return Status::BadSnapshotNumber;
        Snapshot& snapshot = block.snapshots[number - 1];
        if (snapshot.recordType == 0)
            return Status::EmptySnapshot;
        return work(block, snapshot);
    });
}

// What to compare the record with when the snapshot comes back, should it have let the lock go meanwhile.
Bytes HeldRecord(knio_file_block& block, short recordType)
{
    ixf_control_block* cb = block.engine.get();
    const int index = Definitions::RecordIndex(recordType);
    if (IsExclusive(cb) || !cb->index_lock[index] ||
        !StandsOn(cb, index, PrimaryKeyOf(block, recordType, block.recordBuffers[recordType].data()), 0) ||
        ixf_read_current(cb, index, block.stored.data(), block.RecordType(recordType).length) != recmgr::kOk)
        return {};
    return Bytes(block.stored.begin(), block.stored.begin() + cb->length);
}

// Takes the lock again, on the record as it was held: one that another user has changed since is theirs.
short HoldAgain(knio_file_block& block, short recordType, ByteView held)
{
    ixf_control_block* cb = block.engine.get();
    const int index = Definitions::RecordIndex(recordType);
    short status = knio_lock_with_retry(&block, index);
    if (status == Status::Ok) {
        const bool same = ixf_read_current(cb, index, block.stored.data(),
                                           block.RecordType(recordType).length) == recmgr::kOk &&
                          std::ranges::equal(ByteView(block.stored).first(cb->length), held);
        if (same) {
            block.holdsLost.erase(recordType);
            return Status::Ok;
        }
        ixf_unlock_record(cb, index);
        status = Status::InUse;
    }
    block.holdsLost.insert(recordType);
    return status;
}

// Whether the index stands at the record's place: on it, or where it was deleted.
bool AtPlaceOf(knio_file_block& block, short recordType)
{
    const ixf_cursor& cursor = block.engine->cursors[Definitions::RecordIndex(recordType)];
    return cursor.found_index == Definitions::RecordIndex(recordType) && cursor.number == 0 &&
           cursor.KeyText() == PrimaryKeyOf(block, recordType, block.recordBuffers[recordType].data());
}

// A record that had its place when the snapshot was taken, and that another user has deleted since, leaves
// its indexes at that place, as the delete would have left them for a reader that stayed there. A key that
// was searched for and never found leaves them where the search did, on the record after it.
short Reposition(knio_file_block& block, short recordType, bool placed)
{
    ixf_control_block* cb = block.engine.get();
    const ReadAhead ahead(block);
    const int index = Definitions::RecordIndex(recordType);
    uint8_t* record = block.recordBuffers[recordType].data();
    const std::string key = PrimaryKeyOf(block, recordType, record);

    // An index that still stands there keeps its lock.
    short status = Status::Ok;
    const auto find = [&](int on, const std::string& text, int32_t number) -> short {
        return placed ? FindOrStandAtPlace(cb, on, text, number)
                      : StatusOf(ixf_find(cb, on, text.c_str(), number, nullptr, 0));
    };
    if (!StandsOn(cb, index, key, 0) || ixf_read_current(cb, index, nullptr, 0) != recmgr::kOk)
        status = find(index, key, 0);
    for (const KeyEntry& entry : EntriesOf(block, recordType, record))
        status = FirstFailure(status, find(block.KeyIndex(entry.key), entry.text, entry.number));
    return status;
}

short Restore(knio_file_block& block, Snapshot& saved, short reposition, short keep)
{
    const short recordType = keep ? saved.recordType : std::exchange(saved.recordType, 0);
    std::ranges::copy(saved.record, block.recordBuffers[recordType].begin());
    if (!reposition)
        return short{Status::Ok};
    const short status = Reposition(block, recordType, saved.placed);
    // Past the read-ahead, which may serve what another user has changed since.
    const bool letGo = !block.engine->index_lock[Definitions::RecordIndex(recordType)];
    return status == Status::Ok && letGo && !saved.held.empty() ? HoldAgain(block, recordType, saved.held)
                                                                : status;
}

// Given back, the record's index stands where the snapshot found it, though not by the record: after a search
// that found nothing (on the record after the one sought, or past the last), or where another record was read
// and the buffer then cleared or filled anew.
short RestoreWhereItStood(short file, short snapshot)
{
    return WithSnapshot(file, snapshot, [&](knio_file_block& block, Snapshot& saved) {
        const short recordType = saved.recordType;
        const short status = Restore(block, saved, 1, 0);
        if (!saved.standing)
            return status;
        const int index = Definitions::RecordIndex(recordType);
        return FirstFailure(status, StatusOf(ixf_stand_at(block.engine.get(), index, *saved.standing)));
    });
}

} // namespace

namespace kn::datafile {

short GiveBackPlace(short file, short snapshot)
{
    if (IsMergedSet(file)) // a merged set's snapshot keeps the places of its books itself
        return xio_restore_record(file, snapshot, 1, 0);
    return Guarded(RestoreWhereItStood, kSingleOnly, file, snapshot);
}

} // namespace kn::datafile

short knio_save_record(short file, short record_type, short* snapshot)
{
    *snapshot = 0;
    return WithRecordType(file, record_type, [&](knio_file_block& block) -> short {
        const size_t slot =
            std::ranges::find(block.snapshots, 0, &Snapshot::recordType) - block.snapshots.begin();
        if (slot == INT16_MAX)
            return Status::OutOfMemory;
        if (slot == block.snapshots.size())
            block.snapshots.emplace_back();
        block.snapshots[slot].recordType = record_type;
        block.snapshots[slot].record = block.recordBuffers[record_type];
        block.snapshots[slot].held = HeldRecord(block, record_type);
        block.snapshots[slot].placed = AtPlaceOf(block, record_type);
        block.snapshots[slot].standing.reset();
        if (!block.snapshots[slot].placed)
            block.snapshots[slot].standing = block.engine->cursors[Definitions::RecordIndex(record_type)];
        *snapshot = static_cast<short>(slot + 1);
        return Status::Ok;
    });
}

short knio_unsave_record(short file, short snapshot)
{
    return WithSnapshot(file, snapshot, [](knio_file_block&, Snapshot& saved) {
        saved.recordType = 0;
        return Status::Ok;
    });
}

short knio_restore_record(short file, short snapshot, short reposition, short keep)
{
    return WithSnapshot(file, snapshot, [&](knio_file_block& block, Snapshot& saved) {
        return Restore(block, saved, reposition, keep);
    });
}

short knio_get_save_buffer(short file, short snapshot, char** record)
{
    return WithSnapshot(file, snapshot, [&](knio_file_block&, Snapshot& saved) {
        *record = reinterpret_cast<char*>(saved.record.data());
        return Status::Ok;
    });
}
