// Adding, replacing and deleting records. Each is one update bracket, in which a record and its entries under
// the alternate keys change together or not at all.
#include "datafile/detail/attachments.h"
#include "datafile/detail/file_table.h"
#include "datafile/detail/keys.h"
#include "datafile/detail/values.h"

using namespace kn;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

// One change to the record in a type's buffer.
class Writer {
public:
    Writer(knio_file_block& block, short recordType, short* failedKey = nullptr)
        : block_(block), cb_(block.engine.get()), recordType_(recordType),
          type_(block.RecordType(recordType)), index_(Definitions::RecordIndex(recordType)),
          record_(block.recordBuffers[recordType]), failedKey_(failedKey)
    {
        if (failedKey_)
            *failedKey_ = kPrimaryKey;
    }

    short Add()
    {
        StampFields(block_, FieldsOf(type_), record_.data());
        key_ = PrimaryKeyOf(block_, recordType_, record_.data());
        KeyEntries entries = EntriesOf(block_, recordType_, record_.data());
        if (const short status = AssignSerials(block_, entries, record_.data()))
            return status;
        if (const short status = AddRecord(record_))
            return status;
        const short status = AddEntries(block_, entries, key_, failedKey_);
        // An undo that fails leaves the record without its entries: that failure is the answer.
        if (status != Status::Ok)
            if (const short undone = DeleteEntry(cb_, index_, key_, 0))
                return undone;
        return status;
    }

    short Replace()
    {
        key_ = PrimaryKeyOf(block_, recordType_, record_.data());
        if (!Holds(cb_, index_, key_, 0)) {
            if (const short status = FindRecord())
                return status;
            if (!IsExclusive(cb_))
                return block_.holdsLost.contains(recordType_) ? short{Status::InUse}
                                                              : short{Status::RecordNotHeld};
        }
        block_.holdsLost.erase(recordType_);
        Bytes old;
        if (const short status = ReadStored(old))
            return status;
        // The key's fields name the record, and keep the stamps that they got when it was added.
        StampFields(block_,
                    {type_.first_field + type_.key_field_count, type_.first_field + type_.field_count},
                    record_.data());

        KeyEntries going = EntriesOf(block_, recordType_, old.data());
        KeyEntries coming = EntriesOf(block_, recordType_, record_.data());
        DropUnchanged(going, coming);
        if (const short status = AssignSerials(block_, coming, record_.data()))
            return status;
        if (const short status = RewriteRecord(record_)) {
            // A full disk may have cut the rewrite short after the old record went.
            if (status == Status::NoRoom)
                if (const short undone = AddRecord(old);
                    undone != Status::Ok && undone != Status::DuplicateKey)
                    return undone; // "duplicate key": it is still there
            return status;
        }
        size_t deleted = 0;
        if (const short status = DeleteEntries(block_, going, &deleted))
            return PutBack(status, old, std::span(going).first(deleted));
        if (const short status = AddEntries(block_, coming, key_, failedKey_))
            return PutBack(status, old, going);
        return Status::Ok;
    }

    short Delete()
    {
        key_ = PrimaryKeyOf(block_, recordType_, record_.data());
        if (const short status = FindRecord())
            return status;
        Bytes old;
        if (const short status = ReadStored(old))
            return status;
        if (const short status = DeleteEntry(cb_, index_, key_, 0))
            return status;
        const KeyEntries entries = EntriesOf(block_, recordType_, old.data());
        if (const short status = DeleteEntries(block_, entries))
            return status;
        // Notes or links left behind would turn up on the next record added with this key: the record comes
        // back instead, and the failure is the answer.
        if (const short status = DeleteAttachments(block_, recordType_, key_)) {
            if (const short undone = AddRecord(old))
                return undone;
            if (const short undone = AddEntries(block_, entries, key_, nullptr))
                return undone;
            return status;
        }
        return Status::Ok;
    }

private:
    // A record that has gone meanwhile leaves the index at its place, as a delete by this user would.
    short FindRecord() { return FindOrStandAtPlace(cb_, index_, key_, 0); }

    short ReadStored(Bytes& record)
    {
        if (const short status = StatusOf(ixf_read_current(cb_, index_, block_.stored.data(), type_.length)))
            return status;
        record.resize(type_.length);
        return ExpandStored(block_, record);
    }

    short AddRecord(ByteView record)
    {
        const ByteView stored = knio_pack_record(record, block_.stored);
        return StatusOf(
            ixf_add(cb_, index_, key_.c_str(), 0, stored.data(), static_cast<int>(stored.size())));
    }

    short RewriteRecord(ByteView record)
    {
        const ByteView stored = knio_pack_record(record, block_.stored);
        return StatusOf(ixf_rewrite_current(cb_, index_, stored.data(), static_cast<int>(stored.size())));
    }

    // The old record again, with the entries that went. An undo that fails leaves the file neither as it was
    // nor as asked: that failure is the answer, and the first one only when the file is as it was.
    short PutBack(short status, ByteView old, std::span<const KeyEntry> gone)
    {
        if (const short undone = RewriteRecord(old))
            return undone;
        if (const short undone = AddEntries(block_, gone, key_, nullptr))
            return undone;
        return status;
    }

    // An entry whose text stays the same stays in the file, and its serial in the record.
    void DropUnchanged(KeyEntries& going, KeyEntries& coming)
    {
        std::erase_if(going, [&](const KeyEntry& old) {
            const auto entry = std::ranges::find(coming, old.key, &KeyEntry::key);
            if (entry == coming.end() || entry->text != old.text)
                return false;
            SetSerial(block_, *entry, old.number, record_.data());
            coming.erase(entry);
            return true;
        });
    }

    knio_file_block& block_;
    ixf_control_block* cb_;
    short recordType_;
    const knio_rec_entry& type_;
    int index_;
    Bytes& record_;
    short* failedKey_;
    std::string key_;
};

short OnRecordIndex(short file, short recordType, int (*call)(ixf_control_block*, int))
{
    return WithRecordType(file, recordType, [&](knio_file_block& block) {
        return StatusOf(call(block.engine.get(), Definitions::RecordIndex(recordType)));
    });
}

// The snapshots that hold the record on which the record type's index stands; those of its other records are
// left to hold theirs.
void ForEachHolding(knio_file_block& block, short recordType, auto work)
{
    const ixf_control_block* cb = block.engine.get();
    for (Snapshot& snapshot : block.snapshots)
        if (snapshot.recordType == recordType && !snapshot.held.empty() &&
            StandsOn(cb, Definitions::RecordIndex(recordType),
                     PrimaryKeyOf(block, recordType, snapshot.record.data()), 0))
            work(snapshot);
}

} // namespace

short knio_wr_record(short file, short record_type, short* failed_key)
{
    return WithRecordType(file, record_type, [&](knio_file_block& block) {
        Writer writer(block, record_type, failed_key);
        return InUpdate(block.engine.get(), [&] { return writer.Add(); });
    });
}

short knio_rep_record(short file, short record_type, short* failed_key)
{
    return WithRecordType(file, record_type, [&](knio_file_block& block) {
        Writer writer(block, record_type, failed_key);
        const short status = InUpdate(block.engine.get(), [&] { return writer.Replace(); });
        // A snapshot that holds the record holds it as it is now.
        if (status == Status::Ok)
            ForEachHolding(block, record_type, [&](Snapshot& snapshot) {
                const ByteView stored = knio_pack_record(block.recordBuffers[record_type], block.stored);
                snapshot.held.assign(stored.begin(), stored.end());
            });
        return status;
    });
}

short knio_del_record(short file, short record_type)
{
    return WithRecordType(file, record_type, [&](knio_file_block& block) {
        ixf_control_block* cb = block.engine.get();
        const int index = Definitions::RecordIndex(record_type);
        const std::string key = PrimaryKeyOf(block, record_type, block.recordBuffers[record_type].data());
        const bool held =
            !IsExclusive(cb) && StandsOn(cb, index, key, 0) && ixf_test_lock(cb, index) == kLockedByUs;
        const short status = RetryWhileInUse(
            block, [&] { return InUpdate(cb, [&] { return Writer(block, record_type).Delete(); }); });
        // A delete that was put back leaves the record as it was, also held by the user who held it, who may
        // still change it. Where the lock cannot be had again, as on a disk that stays full or once another
        // user has taken it, the change is told as in use.
        if (status != Status::Ok && held && !Holds(cb, index, key, 0))
            if (ixf_find(cb, index, key.c_str(), 0, nullptr, 0) != kOk || ixf_lock_record(cb, index) != kOk)
                block.holdsLost.insert(record_type);
        return status;
    });
}

short knio_lock_record(short file, short record_type)
{
    return WithRecordType(file, record_type, [&](knio_file_block& block) {
        return knio_lock_with_retry(&block, Definitions::RecordIndex(record_type));
    });
}

short knio_unlock_record(short file, short record_type)
{
    return WithRecordType(file, record_type, [&](knio_file_block& block) {
        // A record let go on purpose is not taken again when a snapshot of it comes back.
        ForEachHolding(block, record_type, [](Snapshot& snapshot) { snapshot.held.clear(); });
        return StatusOf(ixf_unlock_record(block.engine.get(), Definitions::RecordIndex(record_type)));
    });
}

short knio_test_lock(short file, short record_type)
{
    return OnRecordIndex(file, record_type, ixf_test_lock);
}

short knio_start_writes(short file)
{
    return WithDataFile(
        file, [](knio_file_block& block) { return StatusOf(ixf_begin_update(block.engine.get())); });
}

short knio_end_writes(short file)
{
    return WithDataFile(file, [](knio_file_block& block) { return EndUpdate(block.engine.get()); });
}

short knio_set_stamp_flag(short file, short on)
{
    return WithDataFile(file, [&](knio_file_block& block) {
        block.stamping = on != 0;
        return Status::Ok;
    });
}
