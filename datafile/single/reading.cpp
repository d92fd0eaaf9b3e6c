// Reading records. By the primary key a read is one move of the record type's index. By an alternate key it
// is a move of the key's index, and then a search for the primary key that the entry holds.
#include "datafile/detail/file_table.h"
#include "datafile/detail/keys.h"

using namespace kn;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

enum class Move { Exact, Current, First, Last, Next, Previous, AtOrAfter, After };

// How often a read moves on, or searches again, because the record that it was about to lock has been deleted
// or has left the key.
constexpr int kMostVanishedRecords = 16;

// A file without alternate keys takes any key for the primary one.
bool IsPrimary(const knio_file_block& block, short key)
{
    return key == kPrimaryKey || block.keys.empty();
}

short WithKey(short file, short recordType, short key, auto work)
{
    return WithRecordType(file, recordType, [&](knio_file_block& block) -> short {
        if (IsPrimary(block, key))
            return work(block, Definitions::RecordIndex(recordType));
        if (!block.HasKey(key) || block.Key(key).record_type != recordType)
            return Status::BadKeyNumber;
        return work(block, block.KeyIndex(key));
    });
}

// About twenty records' worth, within bounds that suit a move along the primary key that may move on.
int ReadAheadFor(int length, Move move)
{
    constexpr int kBytesPerBuffer = 972;
    const int wanted = (length * 20 + kBytesPerBuffer / 2) / kBytesPerBuffer;
    return move == Move::Previous ? std::clamp(wanted, 1, 2)
                                  : std::clamp(wanted, 2, move == Move::Next ? 10 : 5);
}

// One read of one record type, along one index.
class Reader {
public:
    Reader(knio_file_block& block, short recordType, short key, int index, Move move, bool lock)
        : block_(block), cb_(block.engine.get()), recordType_(recordType), key_(key), index_(index),
          move_(move), primary_(IsPrimary(block, key)), locking_(lock && !IsExclusive(cb_)),
          length_(block.RecordType(recordType).length)
    {}

    short Read() { return BuildKey() ? Fetch() : +Status::NotFound; }

    short Read(std::string_view keyText)
    {
        text_ = keyText;
        return Fetch();
    }

    short Find()
    {
        const ReadAhead ahead(block_);
        return BuildKey() ? MoveIndex(nullptr, 0) : +Status::NotFound;
    }

private:
    short Fetch()
    {
        short status = Attempt();
        // A search by a key with duplicates may find another record that still has the key.
        for (int tries = 0; vanished_ && move_ != Move::Current && tries < kMostVanishedRecords; ++tries)
            status = Attempt();
        if (status != Status::Ok)
            return status == Status::NotFound ? EndStatus() : status;
        return ExpandStored(block_, block_.recordBuffers[recordType_]);
    }

    // False when the record that is asked for cannot have an entry.
    bool BuildKey()
    {
        if (move_ != Move::Exact && move_ != Move::AtOrAfter && move_ != Move::After)
            return true;
        if (!primary_)
            return knio_build_alt_key(&block_, key_, text_) || move_ != Move::Exact;
        text_ = knio_build_record_key(&block_, recordType_);
        return true;
    }

    bool CanMoveOn() const { return move_ != Move::Exact && move_ != Move::Current; }

    short EndStatus() const
    {
        if (!CanMoveOn())
            return Status::NotFound;
        return move_ == Move::First || move_ == Move::Previous ? Status::AtStart : Status::AtEnd;
    }

    int ReadAheadBuffers() const
    {
        if (locking_ || move_ == Move::First || move_ == Move::Last)
            return ReadAhead::kOff;
        return !primary_ || !CanMoveOn() ? 0 : ReadAheadFor(length_, move_);
    }

    short MoveIndex(void* buffer, int length)
    {
        switch (move_) {
        case Move::Current: return StatusOf(ixf_read_current(cb_, index_, buffer, length));
        case Move::First: return StatusOf(ixf_first(cb_, index_, buffer, length));
        case Move::Last: return StatusOf(ixf_last(cb_, index_, buffer, length));
        case Move::Next: return StatusOf(ixf_next(cb_, index_, buffer, length));
        case Move::Previous: return StatusOf(ixf_prev(cb_, index_, buffer, length));
        default: break;
        }
        const int result =
            ixf_find(cb_, index_, text_.c_str(), move_ == Move::After ? INT32_MAX : 0, buffer, length);
        const bool nearEnough = result == kGreaterNumber || (result == kGreaterKey && move_ != Move::Exact);
        return nearEnough ? +Status::Ok : StatusOf(result);
    }

    short Attempt()
    {
        vanished_ = false;
        if (!primary_)
            return ThroughAlternateKey();
        const ReadAhead ahead(block_, ReadAheadBuffers());
        const short status = MoveIndex(block_.stored.data(), locking_ ? 0 : length_);
        return status == Status::Ok && locking_ ? LockAndRead() : status;
    }

    short LockAndRead()
    {
        const int index = Definitions::RecordIndex(recordType_);
        const short status = knio_lock_with_retry(&block_, index);
        vanished_ = status == Status::NotFound;
        return status != Status::Ok ? status
                                    : StatusOf(ixf_read_current(cb_, index, block_.stored.data(), length_));
    }

    short ThroughAlternateKey()
    {
        bool overtaken = false;
        if (const ReadAhead ahead(block_, ReadAheadBuffers()); ahead.IsOn()) {
            EntryData entry;
            const short moved = MoveIndex(entry.text, EntryData::kSize);
            // The entry and its record belong together unless the record came from a later state of the
            // file than the entry: only then can it have left the entry's key.
            const int32_t entryState = cb_->change_count;
            const short status = Follow(moved, entry);
            const bool oneState = cb_->change_count == entryState;
            if (status != Status::KeyWithoutRecord && (status != Status::Ok || oneState || HoldsEntryKey()))
                return status;
            // The entry came from the pool, and another user has since deleted its record or given it
            // another key.
            overtaken = true;
        }
        return InRead(cb_, [&] {
            EntryData entry;
            const bool stepped = overtaken && (move_ == Move::Next || move_ == Move::Previous);
            return Follow(stepped ? RetakeEntry(entry) : MoveIndex(entry.text, EntryData::kSize), entry);
        });
    }

    // Whether the record read still has the key of the entry that led to it. The record buffer is left as
    // it was, for a read that does not succeed leaves it alone.
    bool HoldsEntryKey()
    {
        Bytes& record = block_.recordBuffers[recordType_];
        const Bytes before = record;
        std::string text;
        const bool holds =
            ExpandStored(block_, record) != Status::Ok || // the read that follows reports it
            (knio_build_alt_key(&block_, key_, text) && text == cb_->cursors[index_].KeyText());
        record = before;
        return holds;
    }

    // The entry that the index stands on or, when that is gone, its neighbour in the direction of the move.
    short RetakeEntry(EntryData& entry)
    {
        const short status = StatusOf(ixf_read_current(cb_, index_, entry.text, EntryData::kSize));
        return status == Status::NotFound ? MoveIndex(entry.text, EntryData::kSize) : status;
    }

    short Follow(short moved, const EntryData& entry)
    {
        if (moved != Status::Ok)
            return moved;
        const short status = StatusOf(ixf_find(cb_, Definitions::RecordIndex(recordType_), entry.text, 0,
                                               block_.stored.data(), locking_ ? 0 : length_));
        if (status == Status::NotFound)
            return Status::KeyWithoutRecord;
        if (status != Status::Ok || !locking_)
            return status;
        const short read = LockAndRead();
        if (read != Status::Ok || HoldsEntryKey())
            return read;
        // Another user gave the record another key while this one waited for its lock: it has left this
        // place of the index as a deleted record would.
        ixf_unlock_record(cb_, Definitions::RecordIndex(recordType_));
        vanished_ = true;
        return Status::NotFound;
    }

    knio_file_block& block_;
    ixf_control_block* cb_;
    short recordType_;
    short key_;
    int index_;
    Move move_;
    bool primary_;
    bool locking_;
    int length_;
    std::string text_;
    bool vanished_ = false;
};

// A listing steps along the primary key without locks, once for every record that it shows: that step is
// the reader's without its choices.
short Step(knio_file_block& block, short recordType, int index, Move move)
{
    ixf_control_block* cb = block.engine.get();
    const int length = block.RecordType(recordType).length;
    Bytes& record = block.recordBuffers[recordType];
    // Within the leaves that read-ahead brought, a step forward is taken without switching it on, and the
    // record is unpacked from where the pool holds it.
    if (const uint8_t* data = nullptr;
        move == Move::Next && !block.skipReadAhead && ixf_next_in_leaf_in_place(cb, index, length, &data)) {
        const size_t stored = std::min<size_t>(cb->length, record.size());
        return knio_expand_record({data, stored}, record);
    }
    const int result = [&] {
        const ReadAhead ahead(block, ReadAheadFor(length, move));
        return move == Move::Next ? ixf_next(cb, index, block.stored.data(), length)
                                  : ixf_prev(cb, index, block.stored.data(), length);
    }();
    if (result != kOk) {
        const short status = StatusOf(result);
        return status != Status::NotFound ? status : move == Move::Next ? +Status::AtEnd : +Status::AtStart;
    }
    return ExpandStored(block, record);
}

// Out of line, so that a listing's step sets up nothing for it.
[[gnu::noinline]] short ReadBy(knio_file_block& block, short recordType, short key, int index, Move move,
                               short lock)
{
    const short status = Reader(block, recordType, key, index, move, lock).Read();
    if (move == Move::First && status == Status::Ok)
        block.skipReadAhead = false; // it has had its fresh look
    return status;
}

short Read(short file, short recordType, short key, short lock, Move move)
{
    return WithKey(file, recordType, key, [&](knio_file_block& block, int index) {
        if ((move == Move::Next || move == Move::Previous) && IsPrimary(block, key) &&
            (!lock || IsExclusive(block.engine.get())))
            return Step(block, recordType, index, move);
        return ReadBy(block, recordType, key, index, move, lock);
    });
}

// A shared index must still stand on the record, since finding it again would drop its lock.
bool RereadCurrent(knio_file_block& block, int index, const std::string& key, int32_t number, void* buffer,
                   int length)
{
    ixf_control_block* cb = block.engine.get();
    const ReadAhead ahead(block);
    if (IsExclusive(cb))
        ixf_find(cb, index, key.c_str(), number, nullptr, 0);
    return ixf_read_current(cb, index, buffer, length) == kOk && StandsOn(cb, index, key, number);
}

} // namespace

short knio_rd_record(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::Exact);
}

short knio_rd_by_key_text(short file, short record_type, std::string_view key, short lock)
{
    return WithKey(file, record_type, kPrimaryKey, [&](knio_file_block& block, int index) {
        return Reader(block, record_type, kPrimaryKey, index, Move::Exact, lock).Read(key);
    });
}

short knio_rd_current(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::Current);
}

short knio_rd_first(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::First);
}

short knio_rd_last(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::Last);
}

short knio_rd_next(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::Next);
}

short knio_rd_previous(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::Previous);
}

short knio_rd_ge(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::AtOrAfter);
}

short knio_rd_gt(short file, short record_type, short key, short lock)
{
    return Read(file, record_type, key, lock, Move::After);
}

short knio_find_record(short file, short record_type, short key)
{
    return WithKey(file, record_type, key, [&](knio_file_block& block, int index) {
        return Reader(block, record_type, key, index, Move::Exact, false).Find();
    });
}

short knio_clear_buffers(short file)
{
    return WithDataFile(file, [](knio_file_block& block) {
        block.skipReadAhead = true;
        return Status::Ok;
    });
}

short knio_set_relative_position(short file, short record_type, short key, short position)
{
    return WithKey(file, record_type, key, [&](knio_file_block& block, int index) {
        short status = StatusOf(ixf_set_position(block.engine.get(), index, position));
        if (status != Status::Ok && status != Status::NotFound)
            return status;
        // The estimate may land between two records or beyond the last.
        for (const Move move : {Move::Current, Move::Next, Move::Previous, Move::Current})
            if ((status = Reader(block, record_type, key, index, move, false).Read()) == Status::Ok)
                break;
        return status;
    });
}

short knio_get_relative_position(short file, short record_type, short key, short* position)
{
    *position = 0;
    const auto ask = [&](knio_file_block& block, int index) {
        const short status = StatusOf(ixf_get_position(block.engine.get(), index));
        *position = static_cast<short>(block.engine->rel_position);
        return status;
    };
    // The file check follows its way through the attachments as if they were one more record type.
    if (Definitions::RecordIndex(record_type) == kAttachmentIndex)
        return WithDataFile(file, [&](knio_file_block& block) { return ask(block, kAttachmentIndex); });
    return WithKey(file, record_type, key, ask);
}

short knio_rd_data_buffer(short file, short owner_kind, short owner, void* buffer)
{
    if (owner_kind == OwnerKind::Header)
        return WithHeader(file, owner, [&](knio_file_block& block) -> short {
            const bool read =
                RereadCurrent(block, kHeaderIndex, kHeaderKey, owner, buffer, block.Header(owner).length);
            return read ? Status::Ok : Status::HeaderMissing;
        });
    if (owner_kind != OwnerKind::Record)
        return knio_set_file_status(file, Status::Ok);
    return WithRecordType(file, owner, [&](knio_file_block& block) -> short {
        const int length = block.RecordType(owner).length;
        if (!RereadCurrent(block, Definitions::RecordIndex(owner), knio_build_record_key(&block, owner), 0,
                           block.stored.data(), length))
            return Status::RecordLost;
        return ExpandStored(block, {static_cast<uint8_t*>(buffer), static_cast<size_t>(length)});
    });
}
