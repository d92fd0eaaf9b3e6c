#include "recmgr/detail/records.h"

#include "recmgr/detail/space.h"

namespace kn::recmgr {
namespace {

size_t SegmentLength(const RecordName& name)
{
    return kSegmentRoom - name.Key().size();
}

int SegmentsFor(const RecordName& name, ByteView data)
{
    return data.empty() ? 1 : static_cast<int>((data.size() - 1) / SegmentLength(name) + 1);
}

// The path leads to the record's first entry or, with kNotFound, to where that belongs. `orRemains` takes
// what is left of a record that lost its start for the record.
int Locate(ixf_control_block& cb, const RecordName& name, Path& path, bool orRemains = false)
{
    const SortKey first = name.Segment(0);
    if (const int result = DescendTo(cb, first, path))
        return result;
    if (path.slots[0] >= path.leaf->count)
        return kNotFound;
    const Entry there = (*path.leaf)[path.slots[0]];
    SortKey wanted = first;
    if (orRemains)
        wanted.segment = there.Segment();
    return CompareEntry(KeyRules(cb, name.Index()), there, wanted) == 0 ? kOk : kNotFound;
}

// A write that is refused still moves the index, as a search for the record does.
int Refuse(ixf_control_block& cb, ixf_cursor& place, const RecordName& name)
{
    const int result = Cursor(cb, name.Index(), place).Find(name.Segment(0));
    return std::min<int>(result, kNotFound);
}

// Whether every new segment would fit where the old one of its number is.
bool FitsInPlace(ixf_control_block& cb, const RecordName& name, ByteView data)
{
    // Reclaiming may take the old leaves away.
    if (cb.reclaim_on_delete == 1)
        return false;
    ixf_cursor place = kUnusedCursor;
    Cursor cursor(cb, name.Index(), place);
    uint8_t firstByte[1];
    ReadSizes old;
    return cursor.Find(name.Segment(0)) == kOk && cursor.Read(firstByte, old) == kOk &&
           cursor.Key().size() == name.Key().size() && data.size() <= static_cast<size_t>(old.stored);
}

// Grow before deleting the old segments: a full disk must not cost us the record.
int MakeRoomToReplace(ixf_control_block& cb, const RecordName& name, ByteView data, int height)
{
    const int segments = SegmentsFor(name, data);
    const int worstCase = segments == 1 ? height + 1 : segments + 2 * (height + 2);
    if (int64_t{cb.blocks_written} - cb.blocks_used >= worstCase || FitsInPlace(cb, name, data))
        return kOk;
    return GrowFile(cb, worstCase);
}

int StoreSegment(ixf_control_block& cb, Path& path, const RecordName& name, ByteView data, int segment)
{
    const ByteView rest = data.subspan(segment * SegmentLength(name));
    const bool last = rest.size() <= SegmentLength(name);
    const OwnedEntry entry(name.Index(), last ? segment | kLastSegment : segment, name.Number(), name.Key(),
                           last ? rest : rest.first(SegmentLength(name)), IsSwapped(cb));
    return InsertEntry(cb, path, entry.View());
}

// The path leads to the place of the first segment.
int StoreSegments(ixf_control_block& cb, Path& path, const RecordName& name, ByteView data)
{
    int result = StoreSegment(cb, path, name, data, 0);
    for (int segment = 1; result == kOk && segment < SegmentsFor(name, data); ++segment) {
        result = DescendTo(cb, name.Segment(segment), path);
        if (result == kOk)
            result = StoreSegment(cb, path, name, data, segment);
    }
    return result;
}

int Add(ixf_control_block& cb, Path& path, const RecordName& name, ByteView data)
{
    const int result = StoreSegments(cb, path, name, data);
    if (result == kOk || cb.torn_by != kOk)
        return result;
    // No half record may stay.
    const int located = Locate(cb, name, path);
    if (located == kOk)
        return FirstFailure(DeleteRecordEntries(cb, path), result);
    if (located != kNotFound)
        NoteIfTorn(cb, located);
    return result;
}

// Whether storing the record could need a higher tree than the file takes. Each segment stored puts at most
// one separator into the root, and a new root holds this many before it may split, or be refused a split.
bool MayGrowTooHigh(const Path& path, const RecordName& name, ByteView data)
{
    constexpr int kSegmentsPerLevel = kEntryArea / kMaxEntrySize;
    const int levelsToGrow = kMaxLevels - 2 - path.rootLevel;
    return SegmentsFor(name, data) > kSegmentsPerLevel * levelsToGrow;
}

// The record's data, and the path back at its first entry.
int ReadWhole(ixf_control_block& cb, Path& path, const RecordName& name, std::vector<uint8_t>& data)
{
    ixf_cursor place = kUnusedCursor;
    Cursor cursor(cb, name.Index(), place);
    if (const int found = cursor.Find(name.Segment(0)))
        return found < kNotFound ? found : kDamagedTree;
    data.resize(kMaxSegments * kSegmentRoom);
    ReadSizes sizes;
    if (const int result = cursor.Read(data, sizes))
        return result;
    data.resize(sizes.delivered);
    const int located = Locate(cb, name, path);
    return located == kNotFound ? kDamagedTree : located;
}

// A new record that found no room in a tree that may grow no higher makes way for the old one again, which
// fits where it was.
int PutBack(ixf_control_block& cb, Path& path, const RecordName& name, ByteView old, int refused)
{
    const int located = Locate(cb, name, path);
    if (located != kOk && located != kNotFound)
        return NoteIfTorn(cb, located);
    if (located == kOk) {
        if (const int result = DeleteRecordEntries(cb, path))
            return NoteIfTorn(cb, result);
        if (const int result = DescendTo(cb, name.Segment(0), path))
            return NoteIfTorn(cb, result);
    }
    if (const int result = StoreSegments(cb, path, name, old))
        return NoteIfTorn(cb, result);
    return refused;
}

int Replace(ixf_control_block& cb, Path& path, const RecordName& name, ByteView data)
{
    if (const int result = MakeRoomToReplace(cb, name, data, path.rootLevel + 1))
        return result;
    std::optional<std::vector<uint8_t>> old;
    if (MayGrowTooHigh(path, name, data))
        if (const int result = ReadWhole(cb, path, name, old.emplace()))
            return result;
    if (const int result = DeleteRecordEntries(cb, path))
        return result;
    if (const int result = DescendTo(cb, name.Segment(0), path))
        return NoteIfTorn(cb, result);
    const int result = StoreSegments(cb, path, name, data);
    if (result == kWriteFailed && old && cb.torn_by == kOk && !MaySplitRoot(path))
        return PutBack(cb, path, name, *old, result);
    return NoteIfTorn(cb, result);
}

} // namespace

RecordName::RecordName(int index, ByteView key, int32_t number)
    : index_(index), number_(number), keyLength_(std::min(key.size(), sizeof key_))
{
    std::memcpy(key_, key.data(), keyLength_);
}

RecordName RecordName::FromCaller(ixf_control_block& cb, int index, const void* key, int32_t number)
{
    const KeyRules rules(cb, index);
    RecordName name(index, rules.CallersKey(key), number);
    if (rules.Swapped())
        rules.Reverse({name.key_, name.keyLength_});
    return name;
}

RecordName RecordName::AtCursor(ixf_control_block& cb, int index)
{
    const ixf_cursor& place = cb.cursors[index];
    const size_t length = std::min(KeyRules(cb, index).Length(place.key), sizeof place.key);
    return {index, {place.key, length}, place.number};
}

bool RecordName::CanHold(int length) const
{
    return keyLength_ <= kMaxKeyLength && length >= 0 &&
           static_cast<size_t>(length) <= kMaxSegments * SegmentLength(*this);
}

int UpdateRecord(ixf_control_block& cb, ixf_cursor& place, const RecordName& name, ByteView data,
                 Update update)
{
    Path path;
    const int located = Locate(cb, name, path);
    if (located != kOk && located != kNotFound)
        return located;
    const bool exists = located == kOk;
    if (update == (exists ? Update::Add : Update::Replace))
        return Refuse(cb, place, name);

    const int result = exists ? Replace(cb, path, name, data) : Add(cb, path, name, data);
    if (result == kOk)
        PlaceByKey(place, name.Segment(0));
    cb.detail = result == kTransferFailed ? cb.detail : result;
    return result;
}

int DeleteByKey(ixf_control_block& cb, ixf_cursor& place, const RecordName& name)
{
    Path path;
    // What is left of a record whose chain lost its start goes too: a record added under its name would
    // otherwise be read with its segments.
    if (const int result = Locate(cb, name, path, true))
        return result == kNotFound ? Refuse(cb, place, name) : result;
    // A compound key may name the record by a part of its key, and may be longer than any stored one.
    const Entry first = (*path.leaf)[path.slots[0]];
    PlaceByKey(place, {name.Index(), first.Body().first(std::min(first.Body().size(), sizeof place.key)),
                       name.Number()});
    const int result = DeleteRecordEntries(cb, path);
    place.deleted = result == kOk;
    return result;
}

void ClearFound(ixf_control_block& cb, int index)
{
    std::ranges::fill(cb.found_entry, 0);
    cb.index = index;
    cb.key = cb.found_entry;
    cb.number = cb.length = cb.record_size = 0;
}

} // namespace kn::recmgr
