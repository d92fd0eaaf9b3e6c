/*
 * Changes a dictionary as one step: ChangeDictionary locks out the other users, reads the old
 * definitions, lets the caller edit a copy, gives that a new stamp and writes it. A data file gets
 * only the sections, headers and records that differ, inside one engine update, while a dictionary
 * file is rewritten whole. The open block takes over the new definitions only after the write has
 * succeeded.
 */
#include "datafile/detail/dictionary_change.h"

#include "datafile/detail/file_table.h"
#include "datafile/detail/sections.h"

#include <random>

namespace kn::datafile {
namespace {

using namespace recmgr;

// Holds every user slot but the own one: that succeeds only while nobody else has the file open, and then
// nobody can open it.
class UserLockOut {
public:
    // Without an engine, or with exclusive use, there is nothing to lock and the lock-out counts
    // as complete. One refused range makes it incomplete, though the other may still be held.
    explicit UserLockOut(const ixf_control_block* cb)
    {
        if (!cb || IsExclusive(cb))
            return;
        file_ = cb->handle;
        const int own = cb->user_slot;
        // The user's own slot is left out. With slot 3 the ranges cover the 3 bytes before it and
        // the kUserSlots - 4 after it; with slot 0 the first range is empty and is skipped.
        for (const Range range :
             {Range{kFirstSlotByte, own}, Range{kFirstSlotByte + own + 1, kUserSlots - own - 1}}) {
            if (range.length > 0 && LockFile(file_, range.offset, range.length))
                held_.push_back(range);
            else if (range.length > 0)
                complete_ = false;
        }
    }
    UserLockOut(const UserLockOut&) = delete;
    UserLockOut& operator=(const UserLockOut&) = delete;
    ~UserLockOut()
    {
        // Only ranges that were really locked are in the list, so a lock-out that failed halfway
        // also lets go of exactly what it took.
        for (const Range range : held_)
            UnlockFile(file_, range.offset, range.length);
    }

    explicit operator bool() const { return complete_; }

private:
    struct Range {
        int offset;
        int length;
    };

    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::vector<Range> held_;
    bool complete_ = true;
};

// Rewrites a header at its new length. The buffer starts as zeros, so whatever the old, shorter
// header does not fill stays zero.
short GrowHeader(ixf_control_block* cb, int header, int length)
{
    const KeptPlace place(cb, kHeaderIndex);
    Bytes record(length);
    const int found = ixf_find(cb, kHeaderIndex, kHeaderKey, header, record.data(), length);
    if (found < kNotFound)
        return StatusOf(found);
    // The search may have stopped at another entry, whose bytes must not become this header's
    // content; a header that was not found starts out as zeros.
    if (found != kOk)
        record.assign(length, 0);
    return StatusOf(ixf_write(cb, kHeaderIndex, kHeaderKey, header, record.data(), length));
}

// A packed record expands to any length. One that is stored plain would now be taken for packed.
short GrowPlainRecords(ixf_control_block* cb, int index, int oldLength, int length)
{
    const KeptPlace place(cb, index);
    // The buffer has the new length, but the reads below fill at most oldLength bytes of it, so
    // the added tail stays zero for every record.
    Bytes record(length);
    Bytes room(length);
    int result = ixf_first(cb, index, record.data(), oldLength);
    for (; result == kOk; result = ixf_next(cb, index, record.data(), oldLength)) {
        // An entry shorter than the old record is a packed one. When a record grows from 100 to
        // 120 bytes, an entry of 60 is passed over, while one of 100 gets 20 zero bytes and is
        // packed again.
        if (cb->length < oldLength)
            continue;
        const std::string key = cb->KeyText();
        const ByteView stored = knio_pack_record(record, room);
        if (const short status = StatusOf(ixf_replace(cb, index, key.c_str(), cb->number, stored.data(),
                                                      static_cast<int>(stored.size()))))
            return status;
    }
    // Running out of entries is the normal end of the scan, also for an index without records.
    return result == kNotFound ? +Status::Ok : StatusOf(result);
}

short WriteToDataFile(ixf_control_block* cb, const Dictionary& before, const Dictionary& after)
{
    short status = WriteSections(cb, SectionsOf(before), SectionsOf(after));
    for (int header = 1; after.HasHeader(header) && status == Status::Ok; ++header)
        if (after.Header(header).length != before.Header(header).length)
            status = GrowHeader(cb, header, after.Header(header).length);
    for (int type = 1; after.HasRecordType(type) && status == Status::Ok; ++type)
        if (after.RecordType(type).length != before.RecordType(type).length)
            status = GrowPlainRecords(cb, Definitions::RecordIndex(type), before.RecordType(type).length,
                                      after.RecordType(type).length);
    return status;
}

// What makes the file longer is written first: a full disk then leaves the old dictionary whole.
short WriteToDictionaryFile(const File& file, const Dictionary& dictionary)
{
    const Bytes bytes = EncodeDictionaryFile(dictionary);
    // If 1000 bytes grow to 1200, bytes 1000 to 1199 are written before 0 to 999. If they shrink
    // to 800, the first write is empty and the resize cuts off the rest.
    const size_t kept = std::min<size_t>(file.Size(), bytes.size());
    const bool written = file.WriteAt(kept, ByteView(bytes).subspan(kept)) &&
                         file.WriteAt(0, ByteView(bytes).first(kept)) && file.Resize(bytes.size()) &&
                         file.Flush();
    return written ? +Status::Ok : LastErrorStatus();
}

} // namespace

// Files that were changed apart must not end up with the same stamp, as they would from an unseeded
// generator.
int32_t NewDictionaryStamp(int32_t old)
{
    std::random_device random;
    // The mask keeps the stamp within 0 to 32767, and a draw equal to the old stamp is repeated.
    int32_t stamp = old;
    while (stamp == old)
        stamp = static_cast<int32_t>(random() & INT16_MAX);
    return stamp;
}

short StatusOfChange(short status)
{
    const bool ordinary = status == Status::Ok || status == Status::WriteProtected || status == Status::InUse;
    return ordinary ? status : +Status::IoFailure;
}

short ChangeDictionary(knio_file_block& block, const std::function<short(Dictionary&)>& edit)
{
    if (block.control.IsOld())
        return Status::Incompatible;
    ixf_control_block* cb = block.engine.get();
    const UserLockOut lockOut(cb);
    if (!lockOut)
        return Status::InUse;

    Dictionary before;
    if (!cb)
        before = *block.dictionary;
    else if (const short status = InRead(cb, [&] { return ReadDictionary(cb, before); }))
        return status == Status::ItemListUnreadable ? status : StatusOfChange(status);
    Dictionary after = before;
    // The edit works on a copy, so a refusal here leaves both the file and the open block as they
    // were.
    if (const short status = edit(after))
        return status;

    // Programs that kept the definitions from before the change must not take them for the new ones.
    after.control.stamp = NewDictionaryStamp(before.control.stamp);
    const short status = cb ? InUpdate(cb, [&] { return WriteToDataFile(cb, before, after); })
                            : WriteToDictionaryFile(block.dictionaryFile, after);
    if (status != Status::Ok)
        return StatusOfChange(status);
    // The block takes the definitions before `after` is moved from below; the other order would
    // hand it an emptied dictionary.
    TakeDefinitions(block, after);
    FitBuffers(block);
    if (!cb)
        *block.dictionary = std::move(after);
    return Status::Ok;
}

} // namespace kn::datafile
