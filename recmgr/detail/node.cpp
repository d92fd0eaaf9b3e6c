#include "recmgr/detail/node.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kn::recmgr {
namespace {

constexpr size_t kNodeHead = offsetof(Node, area);
static_assert(kNodeHead + kEntryArea == kBlockSize);

// Every segment but a record's last is full: its key and data take all the room that a segment has.
constexpr int kFullSegment = kEntryHead + kSegmentRoom;
// How far past the zeros after the used part the last entry may end: a data file's record ends in at most
// the four bytes of a key serial, and a list of file links in one zero.
constexpr int kMaxTrailingZeros = 4;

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
    Node node;
    std::memset(static_cast<void*>(&node), 0, sizeof node);
    node.entries = node.area;
    node.next = node.prev = kNoBlock;
    node.level = static_cast<int16_t>(level);
    node.free = kEntryArea;
    node.swapped = swapped;
    return node;
}

void Node::Decode(bool fileIsSwapped)
{
    entries = area;
    swapped = fileIsSwapped;
    if (swapped)
        ReverseHeader(reinterpret_cast<uint8_t*>(this));
    FindEntries();
}

void Node::DecodeInPlace(const uint8_t* block, bool fileIsSwapped)
{
    std::memcpy(static_cast<void*>(this), block, kNodeHead);
    entries = block + kNodeHead;
    swapped = fileIsSwapped;
    if (swapped)
        ReverseHeader(reinterpret_cast<uint8_t*>(this));
    // Each entry's length tells where the next one starts: the lines of the part in use are asked for
    // together first, rather than one after the other as the entries are found.
    constexpr int kCacheLine = 64;
    const int used = std::clamp(kEntryArea - free, 0, kEntryArea);
    for (int at = kCacheLine; at < int(kNodeHead) + used; at += kCacheLine)
        __builtin_prefetch(block + at);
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
    const int16_t stated = count;
    const bool mended = ReadUsedPart(used, inOrder);
    // Entries that do not hold together in the used part that the free space gives may have had the free
    // space changed as well as a length byte, and a mend by the free space may have changed a byte inside an
    // entry: then the entries are read again as stored, up to the zeros after the used part. What that reads
    // stands only where it holds together in the count as stored: a reading of fewer entries, one of them run
    // on over the rest, may have mended a length by a free space that was changed too. Nor does a free space
    // that agrees with those zeros prove more: the last entry may end in a zero of its own, as a list of file
    // links does, so that a free space one more than stored ends the used part where the zeros begin.
    const int zeros = UsedBeforeZeros();
    const bool asZerosTell =
        zeros == used && Used() == used && RunsInOrderButForOneIndex(inOrder) && FitTheirSegments();
    if ((asZerosTell || HoldsTogether(!mended && Used() == used, inOrder)) && readable >= stated)
        return;
    std::copy(stored.begin(), stored.end(), area);
    count = stated;
    // Entries that, as they were stored, fill the leaf up to those zeros in the count and in order, but for
    // one whose index byte was changed, are the leaf's: a mend by the free space would have had one of them
    // swallow another. The last may end in a few zeros of its own.
    FindEntries(kEntryHead, count);
    if (count > 0 && readable == count && Used() >= zeros && Used() <= zeros + kMaxTrailingZeros &&
        FitTheirSegments() && RunsInOrderButForOneIndex(inOrder))
        return;
    if (const int entries = MendOneLength(zeros, inOrder); entries > 0) {
        FindEntries(kEntryHead, entries);
        if (HoldsTogether(false, inOrder))
            return;
        std::copy(stored.begin(), stored.end(), area);
    }
    // The last entry may end in zeros of its own, as a list of file links or the serial of a key with
    // duplicates does: the used part then ends a few bytes past where the zeros begin. Only one such end that
    // holds together is taken.
    int held = -1;
    for (int end = zeros + 1; end <= std::min(kEntryArea, zeros + kMaxTrailingZeros) && held != -2; ++end) {
        if (const int entries = MendOneLength(end, inOrder); entries > 0) {
            FindEntries(kEntryHead, entries);
            if (HoldsTogether(false, inOrder))
                held = held == -1 ? end : -2;
        }
        std::copy(stored.begin(), stored.end(), area);
    }
    if (held >= 0) {
        FindEntries(kEntryHead, MendOneLength(held, inOrder));
        return;
    }
    ReadUsedPart(used, inOrder);
}

bool Node::ReadUsedPart(int used, const EntryOrder& inOrder)
{
    FindEntries(kEntryHead, kMaxEntries);
    // Entries that fill the used part in another number than the count may run through a changed length byte
    // into bytes inside entries and out again at the end of one, or swallow whole entries in one. Those that
    // fill it in order and in a greater number, each of a size that its segment allows, are the leaf's,
    // whatever the count says, even where one index byte was changed as well; in a smaller number, a mend
    // that makes the count in order wins, since it loses no entry.
    const bool garbled = Used() == used && readable != count &&
                         (readable < count || !RunsInOrderButForOneIndex(inOrder) || !FitTheirSegments());
    if (Used() != used)
        FindEntries(kEntryHead, count);
    if (Used() == used && !garbled) {
        if (readable != count || (RunsInOrder(inOrder) && FitTheirSegments()))
            return false;
        // An entry of a size that its segment does not allow is none of the file's: a changed length ran
        // through bytes inside the next entry, and out again at the start of a sound one.
        return MendForOneMore(used, inOrder) || (!FitTheirSegments() && MendInCount(used, inOrder));
    }
    const int read = readable;
    const int asStored =
        Used() == used && RunsInOrderButForOneIndex(inOrder) && FitTheirSegments() ? readable : 0;
    std::array<uint8_t, kEntryArea> stored;
    std::copy_n(area, kEntryArea, stored.begin());
    int entries = MendOneLength(used, inOrder);
    // A count that reads one more than the entries leaves no mend that fills the used part in it.
    if (entries == 0 && count > 1) {
        --count;
        entries = MendOneLength(used, inOrder);
        ++count;
    }
    // A count that no mend fills the used part in was changed too, and so was one whose mend swallows a whole
    // entry: the entries tell how many there are. A mend that does not fill the used part in order, but for
    // one index, tells nothing.
    FindEntries(kEntryHead, std::max(entries, 0));
    const bool holds = entries > 0 && readable == entries && Used() == used &&
                       RunsInOrderButForOneIndex(inOrder) && FitTheirSegments();
    if (entries >= 0 && (!holds || entries > count || SwallowsAnEntry(stored, inOrder))) {
        if (const int told =
                MendAsTheEntriesTell(stored, used, inOrder, std::max(holds ? entries : 0, asStored));
            told > 0)
            entries = told;
    }
    FindEntries(kEntryHead, entries > 0 ? entries : read);
    return entries > 0;
}

// Whether the length that a mend changed now runs over entries as stored, in order after the mended one: the
// next one, whole and of a size that its segment allows, or running on past the mend's end where its own
// length was changed; or entries that run whole from inside the mended one to its end, where it was the
// mended one's own length that was changed.
bool Node::SwallowsAnEntry(const std::array<uint8_t, kEntryArea>& stored, const EntryOrder& inOrder) const
{
    const auto changed = std::ranges::mismatch(stored, std::span(area, kEntryArea)).in1 - stored.begin();
    if (changed == kEntryArea)
        return false;
    const int start = static_cast<int>(changed);
    const int end = start + area[start] + 1;
    const Entry mended(area + start, swapped);
    const auto follows = [&](Entry before, int at) {
        const Entry entry(area + at, swapped);
        return entry.HasValidIndex() && inOrder(before, entry);
    };
    const auto fits = [&](int at) {
        const int size = area[at] + 1;
        return at + size <= end && SizeFits(area + at, size);
    };
    const int next = start + stored[size_t(start)] + 1;
    if (next + kEntryHead <= end && (fits(next) || next + area[next] + 1 > end) && follows(mended, next))
        return true;
    for (int from = start + kEntryHead; from + kEntryHead <= end; ++from) {
        Entry before = mended;
        int at = from;
        for (; at < end && fits(at) && follows(before, at); at += area[at] + 1)
            before = Entry(area + at, swapped);
        if (at == end)
            return true;
    }
    return false;
}

// Of the readings of the leaf as stored, with one length mended or none, that fill the used part in order,
// whatever number of entries each gives, the one that reads the most swallows none of them; two that read as
// many but differ leave nothing to choose. Each entry of it must be one of the leaf's as far as the others
// tell. Answers the number of entries of that reading, where it reads more
// than `fewer`, and takes it for the count; otherwise 0, with the leaf as it was.
int Node::MendAsTheEntriesTell(const std::array<uint8_t, kEntryArea>& stored, int used,
                               const EntryOrder& inOrder, int fewer)
{
    // Only where the zeros after the used part tell the same end as the free space: otherwise it may be the
    // free space that was changed, and the entries are read up to those zeros instead.
    if (const int zeros = UsedBeforeZeros(); zeros > used || zeros < used - kMaxTrailingZeros)
        return 0;
    std::array<uint8_t, kEntryArea> before;
    std::copy_n(area, kEntryArea, before.begin());
    std::array<uint8_t, kEntryArea> best;
    int most = 0;
    bool rivals = false;
    const int16_t stated = count;
    for (int entries = 1; entries <= std::min(kMaxEntries, used / kEntryHead); ++entries) {
        std::copy(stored.begin(), stored.end(), area);
        count = static_cast<int16_t>(entries);
        // Entries that read as stored in that number, the last ending in a few zeros short of or past the
        // used part, are a reading too: a last length changed there reads just as a changed free space would.
        // Any further off, the head would have two fields changed as well as the count.
        const int mended = MendOneLength(used, inOrder);
        const int read = mended == -1 ? entries : mended;
        if (read <= fewer || read < most)
            continue;
        FindEntries(kEntryHead, read);
        if (readable != read || std::abs(Used() - used) > (mended > 0 ? 0 : kMaxTrailingZeros) ||
            !RunsInOrder(inOrder) || !FitTheirSegments())
            continue;
        bool witnessed = true;
        for (int slot = 0; slot < readable && witnessed; ++slot)
            witnessed = Witness(starts[slot], starts[slot + 1], Used(), 0, 0);
        if (!witnessed)
            continue;
        if (read == most) {
            rivals = rivals || !std::equal(best.begin(), best.end(), area);
            continue;
        }
        most = read;
        rivals = false;
        std::copy_n(area, kEntryArea, best.begin());
    }
    const bool found = most > 0 && !rivals;
    count = found ? static_cast<int16_t>(most) : stated;
    std::copy(found ? best.begin() : before.begin(), found ? best.end() : before.end(), area);
    return found ? most : 0;
}

bool Node::ReadsOneMore(const EntryOrder& inOrder)
{
    const int used = kEntryArea - free;
    if (!IsSound() || !IsLeaf() || Used() != used || RunsInOrder(inOrder))
        return false;
    return MendForOneMore(used, inOrder);
}

// Entries that fill the used part in the count, but out of order or of sizes that their segments do not
// allow, may run through a changed length into bytes inside entries and out again at its end, where the count
// was changed too: a mend that fills it in order with one entry more is taken.
bool Node::MendForOneMore(int used, const EntryOrder& inOrder)
{
    return count < kMaxEntries &&
           MendAsIfMore(used, inOrder, 1, [](int entries, int count) { return entries == count + 1; });
}

// Entries that fill the used part in the count, but of sizes that their segments do not allow: a mend that
// fills it with entries that fit their segments, in order, is taken.
bool Node::MendInCount(int used, const EntryOrder& inOrder)
{
    return MendAsIfMore(used, inOrder, 0, [](int entries, int count) { return entries >= count; });
}

// Mends one length as if the leaf held `more` entries than its count, and keeps the mend where `wanted` takes
// the number of entries that it gave and they fill the used part in order, each of a size its segment allows;
// otherwise the leaf is read as stored again.
bool Node::MendAsIfMore(int used, const EntryOrder& inOrder, int more, bool (*wanted)(int entries, int count))
{
    std::array<uint8_t, kEntryArea> stored;
    std::copy_n(area, kEntryArea, stored.begin());
    count = static_cast<int16_t>(count + more);
    const int entries = MendOneLength(used, inOrder);
    count = static_cast<int16_t>(count - more);
    if (wanted(entries, count)) {
        FindEntries(kEntryHead, entries);
        if (readable == entries && Used() == used && RunsInOrder(inOrder) && FitTheirSegments()) {
            // A mend that swallows an entry may have trusted a count that was changed as well.
            if (SwallowsAnEntry(stored, inOrder)) {
                const int told = MendAsTheEntriesTell(stored, used, inOrder, entries);
                FindEntries(kEntryHead, told > 0 ? told : entries);
            }
            return true;
        }
    }
    std::copy(stored.begin(), stored.end(), area);
    FindEntries(kEntryHead, count);
    return false;
}

// One entry whose index byte reads as no index may stand among them: its neighbours tell its order, or for
// the last, the one before it, with its index.
bool Node::RunsInOrder(const EntryOrder& inOrder, int entries) const
{
    bool skipped = false;
    for (int slot = 0; slot + 1 < entries; ++slot) {
        if (inOrder((*this)[slot], (*this)[slot + 1]))
            continue;
        const Entry next = (*this)[slot + 1];
        const OwnedEntry placed((*this)[slot].Index(), next.SegmentByte(), next.Number(), next.Body(), {},
                                swapped);
        const bool lone = !skipped && !next.HasValidIndex() &&
                          (slot + 2 < entries ? inOrder((*this)[slot], (*this)[slot + 2])
                                              : inOrder((*this)[slot], placed.View()));
        if (!lone)
            return false;
        skipped = true;
        ++slot;
    }
    return true;
}

// All in order but for one entry whose index byte reads as no index or as another: with the index of a
// neighbour it stands in order between them.
bool Node::RunsInOrderButForOneIndex(const EntryOrder& inOrder) const
{
    int slot = 0;
    while (slot + 1 < readable && inOrder((*this)[slot], (*this)[slot + 1]))
        ++slot;
    if (slot + 1 >= readable)
        return true;
    const auto inOrderAs = [&](int changed, int index) {
        const Entry entry = (*this)[changed];
        const OwnedEntry placed(index, entry.SegmentByte(), entry.Number(), entry.Body(), {}, swapped);
        const auto at = [&](int other) { return other == changed ? placed.View() : (*this)[other]; };
        for (int other = 0; other + 1 < readable; ++other)
            if (!inOrder(at(other), at(other + 1)))
                return false;
        return true;
    };
    for (const int changed : {slot, slot + 1})
        for (const int neighbour : {changed - 1, changed + 1})
            if (neighbour >= 0 && neighbour < readable && inOrderAs(changed, (*this)[neighbour].Index()))
                return true;
    return false;
}

// Whether the entry at `other` begins with the key of the one at `at`, its end mark and all.
bool Node::SameKey(int at, int other) const
{
    const Entry entry(area + at, swapped);
    const ByteView key = entry.Body();
    const auto end = std::ranges::find(key, uint8_t{0});
    if (end == key.end() || other + kEntryHead + (end - key.begin()) >= kEntryArea)
        return false;
    return std::equal(key.begin(), end + 1, area + other + kEntryHead);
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
    return RunsInOrder(inOrder, readable);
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

// Whether the entry at `at`, with the end given, is one of the leaf's as far as the others tell: of an index,
// and of a number that another entry of its index has, where any has, among the entries before `before` and
// those of the run from `runFrom` on to `runTo`. Bytes inside an entry that read as one seldom give a number
// of the file's.
bool Node::Witness(int at, int end, int before, int runFrom, int runTo) const
{
    if (!SizeFits(area + at, end - at))
        return false;
    const Entry entry(area + at, swapped);
    if (!entry.HasValidIndex())
        return false;
    bool others = false;
    bool matched = false;
    const auto look = [&](int from, int to) {
        for (int start = from;
             start < to && start + kEntryHead <= kEntryArea && area[start] + 1 >= kEntryHead;
             start += area[start] + 1) {
            const Entry other(area + start, swapped);
            if (start == at || other.Index() != entry.Index())
                continue;
            others = true;
            matched = matched || other.Number() == entry.Number();
        }
    };
    look(0, before);
    look(runFrom, runTo);
    return matched || !others;
}

// An entry whose length byte was changed swallows the entries after it, or ends inside its own bytes. When
// the entries that follow it fill the rest of the used part exactly, in the number that the count leaves, by
// one end alone, that end is its own: its length byte is set to it. The entries run in the order of entries:
// bytes inside entries, such as keys of digits, can read as runs of other entries, but hardly as runs in
// order. Answers the number of entries that the leaf then holds, 0 when nothing was mended, or -1 when the
// entries are the leaf's as they read.
//
// Entries that read as they are stored, in order and in the count, are the leaf's: only the free space or the
// last one's length can then have changed, and bytes inside one of them that would read as another run to
// the end do not make a mend. A run through a changed length that still reads in order up to the last entry
// is judged against the first mend that the entries allow: whichever of the two reads an entry that cannot
// be the file's loses. A mend that would swallow a whole entry in order between the changed one and the next
// takes it as one of the leaf's, whatever the count says; so does one of an entry whose index byte was
// changed too, where its neighbours vouch for its place.
int Node::MendOneLength(int used, const EntryOrder& inOrderOfFile)
{
    if (count < 1 || count > kMaxEntries || used < kEntryHead || used > kEntryArea)
        return 0;
    const auto inOrder = [&](int at, int next) {
        return next == used || inOrderOfFile(Entry(area + at, swapped), Entry(area + next, swapped));
    };
    // The stated entries before the last, and the last's own end.
    FindEntries(kEntryHead, count - 1);
    const bool prefixSound = readable == count - 1 && RunsInOrder(inOrderOfFile, readable);
    const int lastStart = Used();
    const int lastStated = lastStart + area[lastStart] + 1;
    const bool lastShaped = lastStated - lastStart >= kEntryHead && lastStated <= kEntryArea;
    // The last after the one before it, with that one's index where its own reads as none.
    const bool lastInOrder = prefixSound && lastStated - lastStart >= kEntryHead && [&] {
        const Entry last(area + lastStart, swapped);
        if (count < 2 || last.HasValidIndex())
            return last.HasValidIndex() && (count < 2 || inOrder(starts[count - 2], lastStart));
        const Entry previous(area + starts[count - 2], swapped);
        const OwnedEntry placed(previous.Index(), last.SegmentByte(), last.Number(), last.Body(), {},
                                swapped);
        return inOrderOfFile(previous, placed.View());
    }();
    if (prefixSound && lastShaped && lastStated != used && lastInOrder && !LastLengthBelied(lastStated, used))
        return -1;
    // The changed entry as it reads with the length that makes it end there, between the entry before it and
    // the one at its end. One whose index byte reads as no index is put in their order with theirs.
    const auto endsInOrder = [&](int previous, int start, int end) {
        const uint8_t stated = area[start];
        area[start] = static_cast<uint8_t>(end - start - 1);
        bool ordered = inOrder(start, end);
        const Entry entry(area + start, swapped);
        if (!entry.HasValidIndex()) {
            const int index = end < used ? area[end + 1] : previous >= 0 ? area[previous + 1] : 0;
            const OwnedEntry placed(index, entry.SegmentByte(), entry.Number(), entry.Body(), {}, swapped);
            ordered = index != 0 &&
                      (previous < 0 || inOrderOfFile(Entry(area + previous, swapped), placed.View())) &&
                      (end == used || inOrderOfFile(placed.View(), Entry(area + end, swapped)));
        }
        area[start] = stated;
        return ordered;
    };
    const bool lastMendable = prefixSound && SizeFits(area + lastStart, used - lastStart) &&
                              LastLengthBelied(lastStated, used) && lastInOrder;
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
    // The mend of the entry at `start` to `found`, unless a whole entry of the file's lies in order between
    // that end and a nearer one: then the entry ends there, and the leaf holds one more than the count says.
    // So it does when the entry ends as it reads, and the next, in order between it and `found`, is the one
    // that was changed. At the end of the used part nothing after such an entry tells its order, and bytes
    // inside the last entry may read as one: there only one under the same key, as the next segment of a
    // record or another kind of its notes is, passes for an entry.
    const auto mend = [&](int previous, int start, int found) {
        int nearer = -1;
        for (int end = start + kEntryHead; found < used && end + kEntryHead <= found; ++end) {
            if (end + area[end] + 1 != found || !SizeFits(area + start, end - start) ||
                !Witness(end, found, start, found, used) || !inOrder(end, found) ||
                !endsInOrder(previous, start, end))
                continue;
            nearer = nearer == -1 ? end : -2;
        }
        const int stated = start + area[start] + 1;
        if (nearer < 0 && stated - start >= kEntryHead && stated + kEntryHead <= found &&
            (found < used || SameKey(start, stated))) {
            const uint8_t next = area[stated];
            area[stated] = static_cast<uint8_t>(found - stated - 1);
            if (Witness(stated, found, start, found, used) && inOrder(start, stated) &&
                inOrder(stated, found))
                return count + 1;
            area[stated] = next;
        }
        const bool swallows = nearer >= 0;
        area[start] = static_cast<uint8_t>((swallows ? nearer : found) - start - 1);
        return count + (swallows ? 1 : 0);
    };
    // The entries up to the changed one read as they were stored.
    for (int slot = 0, start = 0, previous = -1; slot < count && start + kEntryHead <= used; ++slot) {
        // Of two ends, one whose run reads an entry that cannot be the file's is none.
        const auto runSound = [&](int end) {
            for (int at = end; at < used; at += area[at] + 1)
                if (!Witness(at, at + area[at] + 1, start, end, used))
                    return false;
            return true;
        };
        int found = -1;
        bool foundSound = false;
        for (int end = start + kEntryHead; end <= std::min(used, start + kMaxEntrySize); ++end) {
            if (after[end] != count - slot - 1 || !SizeFits(area + start, end - start) ||
                !endsInOrder(previous, start, end))
                continue;
            const bool sound = runSound(end);
            if (found >= 0 && sound == foundSound)
                return 0;
            if (found < 0 || sound) {
                found = end;
                foundSound = sound;
            }
        }
        if (found >= 0) {
            const int stated = start + area[start] + 1;
            if (found == stated || (slot == count - 1 && !LastLengthBelied(stated, used)))
                return 0;
            // The stated run that reads in order up to the last entry, against this mend: the entries that
            // each reads and the other does not.
            if (lastMendable && slot < count - 1) {
                const bool mendSound = foundSound;
                // The last, whose order was judged already, may be one whose index byte was changed too.
                bool statedSound = true;
                for (int at = stated; at < lastStart; at += area[at] + 1)
                    statedSound = statedSound && Witness(at, at + area[at] + 1, start, stated, lastStart + 1);
                if (Entry(area + lastStart, swapped).HasValidIndex())
                    statedSound = statedSound && Witness(lastStart, used, start, stated, lastStart + 1);
                if (statedSound && !mendSound)
                    return mend(count < 2 ? -1 : starts[count - 2], lastStart, used);
            }
            return mend(previous, start, found);
        }
        previous = start;
        start += area[start] + 1;
    }
    return 0;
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
    // Where the entries fill the area, no length byte follows them: in place, that would be the next block's.
    for (; found < wanted && start < kEntryArea; ++found) {
        const int size = entries[start] + 1;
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
