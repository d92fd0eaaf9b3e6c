#include "recmgr/detail/node.h"

#include <algorithm>
#include <array>

namespace kn::recmgr {
namespace {

constexpr size_t kNodeHead = offsetof(Node, area);
static_assert(kNodeHead + kEntryArea == kBlockSize);

// Every segment but a record's last is full: its key and data take all the room that a segment has.
constexpr int kFullSegment = kEntryHead + kSegmentRoom;

// Whether a leaf entry may be of that size, as its segment byte tells.
bool SizeFits(const uint8_t* entry, int size)
{
    return size >= kEntryHead && size <= kFullSegment && (size == kFullSegment || (entry[2] & kLastSegment));
}

void ReverseHeader(uint8_t* block)
{
    constexpr size_t kFieldBounds[] = {offsetof(Node, leftmost),
                                       offsetof(Node, next),
                                       offsetof(Node, prev),
                                       offsetof(Node, level),
                                       offsetof(Node, count),
                                       offsetof(Node, free),
                                       kNodeHead};
    for (size_t field = 1; field < std::size(kFieldBounds); ++field)
        std::reverse(block + kFieldBounds[field - 1], block + kFieldBounds[field]);
}

} // namespace

OwnedEntry::OwnedEntry(Entry entry) : swapped_(entry.Swapped())
{
    std::ranges::copy(entry.Bytes(), bytes_);
}

OwnedEntry::OwnedEntry(int index, int segmentByte, int32_t number, ByteView key, ByteView tail, bool swapped)
    : swapped_(swapped)
{
    bytes_[0] = static_cast<uint8_t>(kEntryHead - 1 + key.size() + tail.size());
    bytes_[1] = static_cast<uint8_t>(index);
    bytes_[2] = static_cast<uint8_t>(segmentByte);
    Store<int32_t>(bytes_ + 3, Ordered(number, swapped));
    std::ranges::copy(tail, std::ranges::copy(key, bytes_ + kEntryHead).out);
}

void OwnedEntry::SetChild(int32_t child)
{
    Store<int32_t>(bytes_ + View().Size() - sizeof child, Ordered(child, swapped_));
}

Node Node::Empty(int level, bool swapped)
{
    return {.next = kNoBlock,
            .prev = kNoBlock,
            .level = static_cast<int16_t>(level),
            .free = kEntryArea,
            .swapped = swapped};
}

void Node::Decode(bool fileIsSwapped)
{
    swapped = fileIsSwapped;
    if (swapped)
        ReverseHeader(reinterpret_cast<uint8_t*>(this));
    FindEntries();
}

void Node::Encode(uint8_t (&block)[kBlockSize]) const
{
    std::memcpy(block, this, kBlockSize);
    if (swapped)
        ReverseHeader(block);
}

void Node::ReadAsLeaf(const EntryOrder& inOrder)
{
    const int used = kEntryArea - free;
    std::array<uint8_t, kEntryArea> stored;
    std::copy_n(area, kEntryArea, stored.begin());
    const bool mended = ReadUsedPart(used, inOrder);
    // Entries that do not hold together in the used part that the free space gives may have had the free
    // space changed as well as a length byte, and a mend by the free space may have changed a byte inside an
    // entry: then the entries are read again as stored, up to the zeros after the used part. What that reads
    // stands only where it holds together.
    const int zeros = UsedBeforeZeros();
    if (zeros == used || HoldsTogether(!mended && Used() == used, inOrder))
        return;
    std::copy(stored.begin(), stored.end(), area);
    if (MendOneLength(zeros, inOrder)) {
        FindEntries(kEntryHead, count);
        if (HoldsTogether(false, inOrder))
            return;
        std::copy(stored.begin(), stored.end(), area);
    }
    ReadUsedPart(used, inOrder);
}

bool Node::ReadUsedPart(int used, const EntryOrder& inOrder)
{
    FindEntries(kEntryHead, kMaxEntries);
    // Entries that fill the used part in another number than the count may run through a changed length byte
    // into bytes inside entries and out again at the end of one, or swallow whole entries in one. Those that
    // fill it in order and in a greater number are the leaf's, whatever the count says; in a smaller number,
    // a mend that makes the count in order wins, since it loses no entry.
    const bool garbled = Used() == used && readable != count && (readable < count || !RunsInOrder(inOrder));
    if (Used() != used)
        FindEntries(kEntryHead, count);
    if ((Used() == used && !garbled) || !MendOneLength(used, inOrder))
        return false;
    FindEntries(kEntryHead, count);
    return true;
}

// Where the zeros that follow the used part begin.
int Node::UsedBeforeZeros() const
{
    int end = kEntryArea;
    while (end > 0 && area[end - 1] == 0)
        --end;
    return end;
}

// At least as many entries as the count says, each of a size that its segment allows, in order, and followed
// by zeros alone, unless they fill the used part as they were stored: a byte changed in those zeros leaves
// them as they are.
bool Node::HoldsTogether(bool fillAsStored, const EntryOrder& inOrder) const
{
    return readable >= count && FitTheirSegments() && RunsInOrder(inOrder) &&
           (fillAsStored ||
            std::all_of(area + Used(), area + kEntryArea, [](uint8_t byte) { return byte == 0; }));
}

bool Node::FitTheirSegments() const
{
    for (int slot = 0; slot < readable; ++slot)
        if (!SizeFits(area + starts[slot], (*this)[slot].Size()))
            return false;
    return true;
}

bool Node::RunsInOrder(const EntryOrder& inOrder) const
{
    for (int slot = 0; slot + 1 < readable; ++slot)
        if (!inOrder((*this)[slot], (*this)[slot + 1]))
            return false;
    return true;
}

// The last entry has no entries after it to tell where it ends, but the zeros that follow the used part do:
// its length byte is belied when it runs on over zeros, or stops short of bytes that are not. Otherwise the
// free space may be what was changed, and the entry is as it reads.
bool Node::LastLengthBelied(int stated, int used) const
{
    if (stated > kEntryArea)
        return true;
    const bool zeros = std::all_of(area + std::min(stated, used), area + std::max(stated, used),
                                   [](uint8_t byte) { return byte == 0; });
    return stated > used ? zeros : !zeros;
}

// An entry whose length byte was changed swallows the entries after it, or ends inside its own bytes. When
// the entries that follow it fill the rest of the used part exactly, in the number that the count leaves, by
// one end alone, that end is its own: its length byte is set to it. Nothing else is guessed. The entries run
// in the order of entries: bytes inside entries, such as keys of digits, can read as runs of other entries,
// but hardly as runs in order.
bool Node::MendOneLength(int used, const EntryOrder& inOrderOfFile)
{
    if (count < 1 || count > kMaxEntries || used < kEntryHead || used > kEntryArea)
        return false;
    const auto inOrder = [&](int at, int next) {
        return next == used || inOrderOfFile(Entry(area + at, swapped), Entry(area + next, swapped));
    };
    // after[at]: how many entries from `at` on end exactly where the used part does, or -1.
    std::array<int16_t, kEntryArea + 1> after;
    after.fill(-1);
    after[used] = 0;
    for (int at = used - kEntryHead; at >= 0; --at) {
        const int end = at + area[at] + 1;
        if (SizeFits(area + at, end - at) && end <= used && after[end] >= 0 &&
            Entry(area + at, swapped).HasValidIndex() && inOrder(at, end))
            after[at] = static_cast<int16_t>(after[end] + 1);
    }
    // The changed entry as it reads with the length that makes it end there.
    const auto endsInOrder = [&](int start, int end) {
        const uint8_t stated = area[start];
        area[start] = static_cast<uint8_t>(end - start - 1);
        const bool ordered = inOrder(start, end);
        area[start] = stated;
        return ordered;
    };
    // The entries up to the changed one read as they were stored.
    for (int slot = 0, start = 0; slot < count && start + kEntryHead <= used; ++slot) {
        int found = -1;
        for (int end = start + kEntryHead; end <= std::min(used, start + kMaxEntrySize); ++end) {
            if (after[end] != count - slot - 1 || !SizeFits(area + start, end - start) ||
                !endsInOrder(start, end))
                continue;
            if (found >= 0)
                return false;
            found = end;
        }
        if (found >= 0) {
            const int stated = start + area[start] + 1;
            if (found == stated || (slot == count - 1 && !LastLengthBelied(stated, used)))
                return false;
            area[start] = static_cast<uint8_t>(found - start - 1);
            return true;
        }
        start += area[start] + 1;
    }
    return false;
}

void Node::FindEntries()
{
    FindEntries(IsLeaf() ? kEntryHead : kEntryHead + int(sizeof(int32_t)), count);
}

void Node::FindEntries(int smallest, int wanted)
{
    wanted = std::min(wanted, kMaxEntries);
    int found = 0;
    int start = 0;
    for (; found < wanted && start < kEntryArea; ++found) {
        const int size = area[start] + 1;
        if (size < smallest || start + size > kEntryArea)
            break;
        starts[found] = static_cast<uint16_t>(start);
        start += size;
    }
    starts[found] = static_cast<uint16_t>(start);
    readable = static_cast<int16_t>(found);
}

void Node::Recount(int entries)
{
    count = readable = static_cast<int16_t>(entries);
    free = static_cast<int16_t>(kEntryArea - Used());
}

void Node::SetChild(int place, int32_t child)
{
    if (place == 0)
        leftmost = child;
    else
        Store<int32_t>(area + starts[place] - sizeof child, Ordered(child, swapped));
}

void Node::Insert(int slot, Entry entry)
{
    const int size = entry.Size();
    uint8_t* place = area + starts[slot];
    std::memmove(place + size, place, Used() - starts[slot]);
    std::ranges::copy(entry.Bytes(), place);
    for (int moved = count; moved >= slot; --moved)
        starts[moved + 1] = static_cast<uint16_t>(starts[moved] + size);
    Recount(count + 1);
}

void Node::Remove(int slot)
{
    const int size = (*this)[slot].Size();
    uint8_t* end = std::copy(area + starts[slot + 1], area + Used(), area + starts[slot]);
    std::fill_n(end, size, 0);
    for (int moved = slot; moved < count; ++moved)
        starts[moved] = static_cast<uint16_t>(starts[moved + 1] - size);
    Recount(count - 1);
}

Node Node::Split()
{
    // The rightmost node stays full, so that keys added in order leave no gaps behind.
    const int limit = next == kNoBlock ? kEntryArea : kEntryArea / 2;
    int kept = 0;
    while (starts[kept + 1] <= limit || Used() - starts[kept] > kEntryArea)
        ++kept;

    Node right = Empty(level, swapped);
    for (int slot = kept; slot < count; ++slot)
        right.Insert(right.count, (*this)[slot]);
    if (!IsLeaf())
        right.leftmost = Child(kept);
    std::fill(area + starts[kept], std::end(area), 0);
    Recount(kept);
    return right;
}

} // namespace kn::recmgr
