// A node of a tree: an 18-byte header, then entries back to back.
//
//   leaf entry     length, index, segment byte, number (4), key, data
//   branch entry   length, index, segment byte, number (4), key, child (4)
//
// In memory the header is in the machine's byte order, and the entries stay as they are in the file.
#pragma once

#include "recmgr/detail/byte_order.h"

#include <functional>

namespace kn::recmgr {

inline constexpr int kEntryArea = 1006;
inline constexpr int kEntryHead = 7;
inline constexpr int kMaxEntrySize = 256;
inline constexpr int kMaxEntries = kEntryArea / kEntryHead;
inline constexpr int kLastSegment = 0x80;
inline constexpr int kFreeLevel = -1;

// A view of one entry.
class Entry {
public:
    Entry(const uint8_t* bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    int Size() const { return bytes_[0] + 1; }
    int Index() const { return bytes_[1]; }
    int SegmentByte() const { return bytes_[2]; }
    int Segment() const { return SegmentByte() & ~kLastSegment; }
    bool EndsRecord() const { return (SegmentByte() & kLastSegment) != 0; }
    int32_t Number() const { return Ordered(Load<int32_t>(bytes_ + 3), swapped_); }
    // The key and whatever follows it.
    ByteView Body() const { return Bytes().subspan(kEntryHead); }
    int32_t Child() const { return Ordered(Load<int32_t>(bytes_ + Size() - sizeof(int32_t)), swapped_); }

    ByteView Bytes() const { return {bytes_, static_cast<size_t>(Size())}; }
    bool Swapped() const { return swapped_; }
    bool HasValidIndex() const { return Index() >= 1 && Index() <= kLastIndex; }

private:
    const uint8_t* bytes_;
    bool swapped_;
};

// A block as the file holds it.
using BlockImage = std::array<uint8_t, kBlockSize>;

// An entry outside any node.
class OwnedEntry {
public:
    explicit OwnedEntry(Entry entry);
    // Key and tail must fit an entry together.
    OwnedEntry(int index, int segmentByte, int32_t number, ByteView key, ByteView tail, bool swapped);

    Entry View() const { return {bytes_, swapped_}; }
    std::span<uint8_t> Key(size_t length) { return {bytes_ + kEntryHead, length}; }
    void SetChild(int32_t child);

private:
    uint8_t bytes_[kMaxEntrySize];
    bool swapped_;
};

// Whether one entry may stand before another in a leaf, by the order of the file's entries.
using EntryOrder = std::function<bool(Entry before, Entry after)>;

// Its first kBlockSize bytes are the block. The area has room for one entry too many, until the split.
// A node read in place holds only the head itself, and finds its entries in the block where a mapped file
// shows it: it is only searched and read, and only while nobody can write the block (see ReadInPlace).
struct Node {
    Node() = default;
    // A copy holds its entries itself, wherever the other node finds them.
    Node(const Node& other) { *this = other; }
    Node& operator=(const Node& other)
    {
        if (this != &other) {
            std::memcpy(static_cast<void*>(this), &other, sizeof other);
            entries = area;
            if (other.entries != other.area)
                std::memcpy(area, other.entries, kEntryArea);
        }
        return *this;
    }

    int32_t leftmost;
    int32_t next;
    int32_t prev;
    int16_t level;
    int16_t count;
    int16_t free;
    uint8_t area[kEntryArea + kMaxEntrySize];

    bool swapped;
    int16_t readable;                 // the entries before the first malformed one
    uint16_t starts[kMaxEntries + 2]; // of these, and their end
    const uint8_t* entries = area;    // the area, or that of the block in place

    static Node Empty(int level, bool swapped);
    // After the block has been read into it.
    void Decode(bool fileIsSwapped);
    // After the head of the block has been read into it, with its entries left where they are.
    void DecodeInPlace(const uint8_t* block, bool fileIsSwapped);
    // Finds the entries again as those of a leaf, whatever the level says, and as many as fill the used part
    // that the free space gives when the count says fewer, with an entry's length byte mended that the
    // entries after it belie, in the order of entries: the salvage trusts no single field of a node. Nor does
    // it let a changed count make a mended entry swallow a sound one, or an index byte changed with a length
    // keep the entries after them out. Where the entries so read do not hold together, the zeros after the
    // used part tell where it ends instead.
    void ReadAsLeaf(const EntryOrder& inOrder);
    // Whether a leaf that reads as sound, but out of order, holds one entry more than its count says, and
    // reads it so: a changed length can run through bytes inside entries and out again at the end of the used
    // part, in the count, when the count was changed too.
    bool ReadsOneMore(const EntryOrder& inOrder);
    void Encode(uint8_t (&block)[kBlockSize]) const;

    bool IsLeaf() const { return level == 0; }
    // Whether a tree algorithm can work on it without leaving its bounds.
    bool IsSound() const { return readable == count && level >= 0 && level < kMaxLevels; }
    // Whether each of a leaf's entries is of a size that its segment byte allows: all but a record's last
    // segment are full.
    bool FitTheirSegments() const;
    Entry operator[](int slot) const { return {entries + starts[slot], swapped}; }
    int Used() const { return starts[readable]; }

    // Children count from 0, the leftmost; entry i lies between the children i and i + 1.
    int32_t Child(int place) const { return place == 0 ? leftmost : (*this)[place - 1].Child(); }
    // The last entry of a branch node with a right sibling leads to that sibling's leftmost child.
    int OwnChildren() const { return next == kNoBlock ? count + 1 : count; }
    void SetChild(int place, int32_t child);

    void Insert(int slot, Entry entry);
    void Remove(int slot);
    // Moves the upper entries to the new node, without linking the two.
    Node Split();

private:
    void FindEntries();
    void FindEntries(int smallest, int wanted);
    // Whether a length byte had to be mended for the entries to fill the used part.
    bool ReadUsedPart(int used, const EntryOrder& inOrder);
    bool MendForOneMore(int used, const EntryOrder& inOrder);
    bool MendInCount(int used, const EntryOrder& inOrder);
    bool MendAsIfMore(int used, const EntryOrder& inOrder, int more, bool (*wanted)(int entries, int count));
    bool SwallowsAnEntry(const std::array<uint8_t, kEntryArea>& stored, const EntryOrder& inOrder) const;
    int MendAsTheEntriesTell(const std::array<uint8_t, kEntryArea>& stored, int used,
                             const EntryOrder& inOrder, int fewer);
    int UsedBeforeZeros() const;
    bool HoldsTogether(bool fillAsStored, const EntryOrder& inOrder) const;
    bool RunsInOrder(const EntryOrder& inOrder) const;
    bool RunsInOrder(const EntryOrder& inOrder, int entries) const;
    bool RunsInOrderButForOneIndex(const EntryOrder& inOrder) const;
    int MendOneLength(int used, const EntryOrder& inOrder);
    bool LastLengthBelied(int stated, int used) const;
    bool SameKey(int at, int other) const;
    bool Witness(int at, int end, int before, int runFrom, int runTo) const;
    void Recount(int entries);
};

// The slot of the first entry of `node` for which `before` is false, by halving.
int LowerBound(const Node& node, auto before)
{
    int low = 0;
    for (int high = node.count; low < high;) {
        const int middle = (low + high) / 2;
        if (before(node[middle]))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace kn::recmgr
