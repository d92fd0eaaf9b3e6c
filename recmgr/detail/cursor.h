// Moving through the records of one index.
//
// Where an index stands is its key and number. Leaf and slot are a short cut, which any change to the tree
// makes stale; the place is then found again by key, whatever became of the record. A move that fails with
// anything but kNotFound leaves the index where it was.
#pragma once

#include "platform/sys/internal/short_copy.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/tree.h"

#include <optional>

namespace kn::recmgr {

inline constexpr int kNeverPositioned = -1;
inline constexpr ixf_cursor kUnusedCursor = {
    .leaf_block = kNoBlock, .found_index = kNeverPositioned, .stale = true};

inline bool StandsOnRecord(const ixf_cursor& place, int index)
{
    return place.found_index == index && !place.deleted;
}

struct ReadSizes {
    int delivered = 0;
    int stored = 0;
};

// Where an index stood before a move in the pool alone, kept where the read that follows may yet fail for a
// block not there: when the record goes on past the entry reached.
struct Departure {
    ixf_cursor place; // left as it is until kept, for it costs a copy
    bool kept = false;
};

// Lives for one call, during which nothing else uses the pool.
class Cursor {
public:
    Cursor(ixf_control_block& cb, int index, ixf_cursor& place, Source source = Source::File,
           Departure* departed = nullptr)
        : cb_(cb), rules_(cb, index), index_(index), place_(place), source_(source), departed_(departed)
    {}
    Cursor(ixf_control_block& cb, int index) : Cursor(cb, index, cb.cursors[index]) {}

    // The first entry at or after the target: kOk, a near result or kNotFound.
    int Find(const SortKey& target);
    int First();
    int Last();
    int Next();
    int Previous();
    // kNoCurrentRecord when another user has deleted it.
    int Current();
    // The record that has an entry in that slot.
    int MoveTo(int32_t block, int slot);

    // The rest is for after a move that has reached a record.

    // As the leaf holds it: a copy taken from the index's own would wait for the writing of that one.
    ByteView Key() const { return Here().Body().first(keyLength_); }
    // Ends the cursor's use.
    int Read(std::span<uint8_t> buffer, ReadSizes& sizes)
    {
        // Most records lie in one entry.
        if (const Entry entry = Here();
            !buffer.empty() && entry.SegmentByte() == kLastSegment && entry.Body().size() >= keyLength_) {
            const ByteView data = entry.Body().subspan(keyLength_);
            const size_t fitting = std::min(data.size(), buffer.size());
            std::memcpy(buffer.data(), data.data(), fitting);
            sizes = {static_cast<int>(fitting), static_cast<int>(data.size())};
            return kOk;
        }
        return ReadSegments(buffer, sizes);
    }

private:
    Entry Here() const { return (*leaf_)[slot_]; }
    SortKey OwnPlace(int segment) const { return {index_, place_.key, place_.number, segment}; }

    int Enter(int32_t block);
    int Descend(const SortKey& target);
    int Resume();
    int Cross(int32_t block, int direction);
    int SkipToEntry();
    int StepForward();
    int StepBack();
    int BackToFirstSegment(int result);
    int ReadSegments(std::span<uint8_t> buffer, ReadSizes& sizes);
    // Whether two entries are segments of one record: the same index, key and number.
    bool SameRecord(Entry one, Entry other) const;
    // Whether the entry is a segment of the record that the index stands on.
    bool OfPlacedRecord(Entry entry) const;
    int Arrive(int result, int direction);
    int Settle(int result, int direction);

    ixf_control_block& cb_;
    const KeyRules rules_;
    const int index_;
    ixf_cursor& place_;
    const Source source_;

    const Node* leaf_ = nullptr;
    int32_t block_ = kNoBlock;
    int slot_ = 0;
    int32_t leavesCrossed_ = 0;
    size_t keyLength_ = 0;
    // The leaf is the one the index stood in at the call's start, in the same place in the pool.
    bool leafKept_ = false;
    Departure* const departed_;
};

// Sets an index on a record that is yet to be found by key.
void PlaceByKey(ixf_cursor& place, const SortKey& record);

// A record that a step of Cursor::Next reaches, found without the cursor: the leaf, the slot and the length
// of the key.
struct NextInLeaf {
    const Node* leaf = nullptr;
    int slot = 0;
    size_t keyLength = 0;
    int32_t block = kNoBlock; // of the leaf, where the step crosses into it

    Entry Here() const { return (*leaf)[slot]; }
};

// The record in that slot, where it is one of the index in one entry: a segment 0 that is also the last,
// so that whatever the index stood on ends before it.
[[gnu::always_inline]] inline std::optional<NextInLeaf> RecordAt(ixf_control_block& cb, int index,
                                                                 const Node* leaf, int slot)
{
    const Entry entry = (*leaf)[slot];
    const size_t keyLength = KeyRules(cb, index).Length(entry.Body());
    if (entry.Index() != index || entry.SegmentByte() != kLastSegment ||
        keyLength > std::min(entry.Body().size(), sizeof ixf_cursor::key))
        return std::nullopt;
    return NextInLeaf{leaf, slot, keyLength};
}

// The step that most steps of a scan take: to the next entry of the leaf that the index stands in, which
// the pool still holds where it did, when that entry is such a record. It changes nothing; none where the
// step goes further or meets anything else.
[[gnu::always_inline]] inline std::optional<NextInLeaf> FindNextInLeaf(ixf_control_block& cb, int index)
{
    const ixf_cursor& place = cb.cursors[index];
    if (place.found_index != index || place.stale)
        return std::nullopt;
    const Node* leaf = Pool().Recall(cb, place.leaf_block, {place.leaf_pool, place.leaf_buffer});
    const int slot = place.entry_slot + 1;
    if (!leaf || !leaf->IsSound() || !leaf->IsLeaf() || place.entry_slot < 0 || slot >= leaf->count)
        return std::nullopt;
    return RecordAt(cb, index, leaf, slot);
}

// The same step where the index stands on the last entry of its leaf, to the first entry of the next one:
// the leaf is read and the one beyond it brought near, as a walk of the cursor does. A caller that may read
// the file (inside a bracket, or holding the file alone) reads it from there where the pool lacks it; the
// read-ahead path takes it from the pool or not at all. It changes nothing but what the pool and the buffer
// beside it hold.
std::optional<NextInLeaf> FindNextAcross(ixf_control_block& cb, int index,
                                         Source source = Source::FileLending);
// Moves the index into that leaf, before it stands on the entry.
void CrossInto(ixf_cursor& place, const NextInLeaf& next);

// Sets the index on the record found.
inline void StandOn(ixf_cursor& place, const NextInLeaf& next)
{
    const Entry entry = next.Here();
    CopyShort(place.key, entry.Body().data(), next.keyLength);
    place.number = entry.Number();
    place.segment = static_cast<uint8_t>(entry.SegmentByte());
    place.entry_slot = next.slot;
    place.deleted = false;
}

} // namespace kn::recmgr
