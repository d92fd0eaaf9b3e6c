/*
 * Walks the linked leaves of the tree to move an index from record to record. A move starts either
 * with a descent by key or, while the place is not stale, in the leaf and slot remembered from the
 * last call; it then steps over entries and ends in Settle. The steps change only the cursor's own
 * members and Settle alone writes the shared place, so a move that breaks off earlier leaves the
 * index where it stood. The free functions at the end work on the place directly, without a
 * cursor.
 */
#include "recmgr/detail/cursor.h"

#include "recmgr/detail/buffer_pool.h"

#include <algorithm>

namespace kn::recmgr {
namespace {

// Both the sign with which a crossed leaf is counted and the offset that marks an index as past
// one of its ends.
constexpr int kForward = 1;
constexpr int kBackward = -1;

} // namespace

int Cursor::Find(const SortKey& target)
{
    if (const int result = Descend(target))
        return result;
    // Arriving comes before the comparison, for Key() needs the length that Settle finds. The
    // index therefore stands on the entry reached after a near result too.
    if (const int result = Arrive(SkipToEntry(), kForward))
        return result;
    if (rules_.Compare(Key(), target.key) != 0)
        return kGreaterKey;
    return place_.number == target.number && Here().Segment() == target.segment ? kOk : kGreaterNumber;
}

int Cursor::First()
{
    if (const int result = Descend({.index = index_, .bias = Bias::BeforeFirst}))
        return result;
    return Arrive(SkipToEntry(), kForward);
}

int Cursor::Last()
{
    if (const int result = Descend({.index = index_, .bias = Bias::AfterLast}))
        return result;
    // The descent ends just after the index's last entry, so one step back reaches it. In an empty
    // index that step meets another index's entry or none, and Settle gives kNotFound.
    return Arrive(BackToFirstSegment(StepBack()), kBackward);
}

int Cursor::Next()
{
    // An index past an end holds a neighbour's number. For index 3, a 4 means past the last
    // record, so this gives kNotFound and Previous goes to Last; a 2 means before the first, and
    // this goes to First. A never positioned index, at -1, also starts with First.
    if (place_.found_index != index_)
        return place_.found_index < index_ ? First() : kNotFound;
    if (place_.stale) {
        // No segment number reaches kMaxSegments, so the descent passes all segments of the old
        // record, and works even if that record is gone.
        if (const int result = Descend(OwnPlace(kMaxSegments)))
            return result;
        return Arrive(SkipToEntry(), kForward);
    }
    if (const int result = Resume())
        return result;
    for (;;) {
        const int segment = Here().Segment();
        const bool endsRecord = Here().EndsRecord();
        const int result = StepForward();
        // The result is tested first, for after a failed step there may be no entry to look at. A
        // segment number that does not rise ends the record even where its last segment is
        // lacking.
        if (result != kOk || endsRecord || Here().Segment() <= segment || !OfPlacedRecord(Here()))
            return Settle(result, kForward);
    }
}

int Cursor::Previous()
{
    if (place_.found_index != index_)
        return place_.found_index > index_ ? Last() : kNotFound;
    if (const int result = place_.stale ? Descend(OwnPlace(0)) : Resume())
        return result;
    return Arrive(BackToFirstSegment(StepBack()), kBackward);
}

int Cursor::Current()
{
    if (!StandsOnRecord(place_, index_))
        return kNotFound;
    if (!place_.stale)
        return Arrive(Resume(), kForward);
    const SortKey own = OwnPlace(0);
    if (const int result = Descend(own))
        return result;
    const int result = SkipToEntry();
    // Returning without Settle keeps the place stale with its old key, so Next and Previous can
    // still go on from where the deleted record was.
    if (result == kNotFound || (result == kOk && CompareEntry(rules_, Here(), own) != 0))
        return kNoCurrentRecord;
    return Arrive(result, kForward);
}

int Cursor::MoveTo(int32_t block, int slot)
{
    if (const int result = Enter(block))
        return result;
    slot_ = slot;
    return Arrive(BackToFirstSegment(SkipToEntry()), kForward);
}

int Cursor::ReadSegments(std::span<uint8_t> buffer, ReadSizes& sizes)
{
    sizes = {};
    if (buffer.empty()) {
        sizes.delivered = static_cast<int>(Here().Body().size() - keyLength_);
        return kOk;
    }
    bool inSequence = true;
    for (int expected = 0; expected < kMaxSegments; ++expected) {
        const Entry entry = Here();
        if (entry.Body().size() < keyLength_)
            break;
        inSequence &= entry.Segment() == expected;
        const ByteView data = entry.Body().subspan(keyLength_);
        // The walk goes on when the buffer is full, so that stored counts the whole record:
        // segments of 60 and 70 bytes read into 100 copy 60 and then 40, giving 100 delivered and
        // 130 stored.
        const size_t fitting = std::min(data.size(), buffer.size() - sizes.delivered);
        std::memcpy(buffer.data() + sizes.delivered, data.data(), fitting);
        sizes.delivered += static_cast<int>(fitting);
        sizes.stored += static_cast<int>(data.size());
        if (entry.EndsRecord())
            return inSequence ? kOk : kSegmentsOutOfSequence;
        if (const int result = StepForward())
            return result == kNotFound ? kSegmentsOutOfSequence : result;
        // A record that lacks its last segment ends where another begins: it takes nothing of that one.
        if (!OfPlacedRecord(Here()))
            return kSegmentsOutOfSequence;
    }
    return kSegmentsOutOfSequence;
}

int Cursor::Enter(int32_t block)
{
    block_ = block;
    leafKept_ = false;
    return FetchBlock(cb_, block, 0, leaf_, source_);
}

// May end just after a leaf's last entry.
int Cursor::Descend(const SortKey& target)
{
    Path path;
    if (const int result = DescendTo(cb_, target, path, source_))
        return result;
    leaf_ = path.leaf;
    block_ = path.blocks[0];
    slot_ = path.slots[0];
    leafKept_ = false;
    return kOk;
}

// A step within the leaf that the last call stood in finds it where it was in the pool, while it is there.
[[gnu::always_inline]] inline int Cursor::Resume()
{
    // The place in the pool is only a hint. If it no longer holds this block, or not as a sound
    // leaf, the leaf is fetched by its number.
    const Node* kept = Pool().Recall(cb_, place_.leaf_block, {place_.leaf_pool, place_.leaf_buffer});
    if (kept && kept->IsSound() && kept->IsLeaf()) {
        leaf_ = kept;
        block_ = place_.leaf_block;
        leafKept_ = true;
    } else if (const int result = Enter(place_.leaf_block)) {
        return result;
    }
    slot_ = place_.entry_slot;
    // The count carries over from call to call, so a scan that takes one record per call is
    // bounded as well.
    leavesCrossed_ = place_.leaves_crossed;
    return slot_ < leaf_->count ? kOk : kDamagedTree;
}

namespace {

// A walk that crosses into a leaf will likely cross out of it too: the leaf beyond, where the pool lacks it,
// is on its way from memory while the walk reads this one.
void BringNear(const ixf_control_block& cb, int32_t beyond)
{
    // Holds, unlike Peek, leaves the order of replacement alone, as befits a leaf that may not be
    // read after all.
    if (beyond != kNoBlock && cb.view && !Pool().Holds(cb, beyond))
        HintBlock(cb, beyond);
}

} // namespace

int Cursor::Cross(int32_t block, int direction)
{
    if (block == kNoBlock)
        return kNotFound;
    // Steps back cancel steps forward, so a scan may turn round freely, but leaves linked in a
    // circle soon exceed the longest chain instead of being walked for ever.
    leavesCrossed_ += direction;
    if (std::abs(leavesCrossed_) > LongestChain(cb_))
        return kDamagedTree;
    if (const int result = Enter(block))
        return result;
    BringNear(cb_, direction == kForward ? leaf_->next : leaf_->prev);
    return kOk;
}

int Cursor::SkipToEntry()
{
    // A loop, for a leaf may be empty: slot 0 is then already past its count of 0, and the walk
    // crosses again.
    for (; slot_ >= leaf_->count; slot_ = 0) {
        if (const int result = Cross(leaf_->next, kForward))
            return result;
    }
    return kOk;
}

int Cursor::StepForward()
{
    ++slot_;
    return SkipToEntry();
}

int Cursor::StepBack()
{
    for (--slot_; slot_ < 0; slot_ = leaf_->count - 1) {
        if (const int result = Cross(leaf_->prev, kBackward))
            return result;
    }
    return kOk;
}

// Takes the result of the step before it, so that calls can be nested; a failure passes through
// unchanged.
int Cursor::BackToFirstSegment(int result)
{
    while (result == kOk && Here().Index() == index_ && Here().Segment() != 0) {
        // A copy, for the step back may cross into another leaf, and the node that holds this
        // entry is valid only until the next call to the pool.
        const OwnedEntry later(Here());
        result = StepBack();
        // A record that lacks its first segment begins with the first one that it has.
        if (result == kOk && !SameRecord(Here(), later.View()))
            return StepForward();
    }
    return result;
}

bool Cursor::SameRecord(Entry one, Entry other) const
{
    // The lengths are checked before first() is called, so a key that seems to run past its entry
    // gives false. Keys must match byte for byte, whatever the index's rules hold equal.
    const size_t length = rules_.Length(one.Body());
    return one.Index() == other.Index() && one.Number() == other.Number() && length <= one.Body().size() &&
           rules_.Length(other.Body()) == length && length <= other.Body().size() &&
           std::ranges::equal(one.Body().first(length), other.Body().first(length));
}

bool Cursor::OfPlacedRecord(Entry entry) const
{
    const ByteView body = entry.Body();
    // Until Settle runs, this is still the key of the record being left, which is what Next
    // compares with; in ReadSegments it is the one being read.
    const ByteView key(place_.key, rules_.Length(ByteView(place_.key, sizeof place_.key)));
    return entry.Index() == index_ && entry.Number() == place_.number && key.size() <= body.size() &&
           rules_.Length(body) == key.size() && std::ranges::equal(body.first(key.size()), key);
}

// Makes the outcome of a walk the index's place: on the entry reached, or past that end of the index.
int Cursor::Arrive(int result, int direction)
{
    return Settle(result, direction);
}

// Written out in the cursor's own step to the next record.
[[gnu::always_inline]] inline int Cursor::Settle(int result, int direction)
{
    if (result == kNotFound || (result == kOk && Here().Index() != index_)) {
        place_ = kUnusedCursor;
        place_.found_index = index_ + direction;
        return kNotFound;
    }
    if (result != kOk)
        return result;

    const Entry entry = Here();
    keyLength_ = rules_.Length(entry.Body());
    // The key must lie within the entry and fit the place; checked before the first write, so
    // damage leaves the place whole.
    if (keyLength_ > std::min(entry.Body().size(), sizeof place_.key))
        return kDamagedTree;
    // Must come before the copying below, which overwrites the old place.
    if (departed_ && !entry.EndsRecord())
        *departed_ = {place_, true};
    std::memcpy(place_.key, entry.Body().data(), keyLength_);
    place_.number = entry.Number();
    place_.segment = static_cast<uint8_t>(entry.SegmentByte());
    place_.entry_slot = slot_;
    // A kept leaf has the same block and pool place as before, so the search for them is saved.
    if (!leafKept_) {
        place_.leaf_block = block_;
        const BufferPool::Place inPool = Pool().PlaceOf(leaf_);
        place_.leaf_pool = inPool.build;
        place_.leaf_buffer = inPool.buffer;
    }
    place_.found_index = index_;
    place_.leaves_crossed = leavesCrossed_;
    place_.deleted = place_.stale = false;
    return kOk;
}

std::optional<NextInLeaf> FindNextAcross(ixf_control_block& cb, int index, Source source)
{
    const ixf_cursor& place = cb.cursors[index];
    if (place.found_index != index || place.stale)
        return std::nullopt;
    const Node* leaf = Pool().Recall(cb, place.leaf_block, {place.leaf_pool, place.leaf_buffer});
    // Applies the same bound on leaves crossed as Cross. Giving up changes nothing in the place,
    // so Cursor::Next can still make the step from there.
    if (!leaf || !leaf->IsSound() || !leaf->IsLeaf() || place.entry_slot + 1 != leaf->count ||
        leaf->next == kNoBlock || std::abs(place.leaves_crossed + kForward) > LongestChain(cb))
        return std::nullopt;
    // The leaf may take the buffer of the one it follows.
    const int32_t block = leaf->next;
    const Node* next = nullptr;
    if (FetchBlock(cb, block, 0, next, source) != kOk || next->count == 0)
        return std::nullopt;
    BringNear(cb, next->next);
    std::optional<NextInLeaf> found = RecordAt(cb, index, next, 0);
    if (found)
        found->block = block;
    return found;
}

// Call it while the leaf found is still valid in the pool. The slot stays that of the old leaf
// until StandOn sets it.
void CrossInto(ixf_cursor& place, const NextInLeaf& next)
{
    place.leaf_block = next.block;
    const BufferPool::Place inPool = Pool().PlaceOf(next.leaf);
    place.leaf_pool = inPool.build;
    place.leaf_buffer = inPool.buffer;
    place.leaves_crossed += kForward;
}

// The leaf and slot keep their old values, which are not read while stale is set: the next move
// descends by key. The key must fit the place, for the copy does not check its length.
void PlaceByKey(ixf_cursor& place, const SortKey& record)
{
    std::ranges::copy(record.key, place.key);
    place.number = record.number;
    place.segment = 0;
    place.found_index = record.index;
    place.deleted = false;
    place.stale = true;
}

} // namespace kn::recmgr
