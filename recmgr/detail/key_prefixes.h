// Four bytes of each key of a branch node, from where the node's keys first differ, as numbers that run in
// the order of the keys: a find on its way down compares these in place of the keys, and the keys
// themselves only where two such numbers are equal. A node in the pool keeps them in the room after its
// entry area, which only a node between an insert and its split uses; the pool makes them again whenever it
// takes or stores the node.
#pragma once

#include "recmgr/detail/tree.h"

#include <bit>

namespace kn::recmgr {

class KeyPrefixes {
public:
    static constexpr int kMostEntries = kMaxEntrySize / sizeof(uint32_t);

    // None where the node is a leaf, holds more entries than there is room for, mixes indexes or has a key
    // too short for four bytes after those that all its keys share.
    void Make(Node& node);
    void Clear() { from_ = kNone; }
    bool Usable() const { return from_ != kNone; }

    // The slot of the first entry for which `before` is false, as a search by the whole entries would find
    // it, even in a node out of order; or -1 where the target is not a text of the node's index that
    // reaches past the four bytes. Written out where it is used: a find takes it at every branch node.
    [[gnu::always_inline]] int Search(const Node& node, const SortKey& target, auto before) const
    {
        if (target.index != index_ || target.key.size() < static_cast<size_t>(from_) + kWidth)
            return -1;
        // No key of the node holds a zero among the bytes that all of them share. The first entry of a sound
        // node starts the area.
        const uint8_t* shared = node.area + kEntryHead;
        for (int at = 0; at < from_; ++at) {
            if (target.key[at] != shared[at])
                return target.key[at] < shared[at] ? 0 : node.count;
        }
        const uint32_t wanted = PrefixOf(target.key.data() + from_);
        const uint8_t* prefixes = node.area + kEntryArea;
        const auto prefixAt = [&](int slot) { return Load<uint32_t>(prefixes + slot * kWidth); };
        // Where the numbers rise and none equals the wanted one where they first reach it, they alone tell
        // the slot: that search takes the same steps whatever the key, so the processor need not guess them.
        if (rising_) {
            int first = 0;
            for (int length = node.count; length > 1;) {
                const int half = length / 2;
                first = prefixAt(first + half) < wanted ? first + half : first;
                length -= half;
            }
            first += prefixAt(first) < wanted;
            if (first == node.count || prefixAt(first) != wanted)
                return first;
        }
        int low = 0;
        for (int high = node.count; low < high;) {
            const int middle = (low + high) / 2;
            const uint32_t prefix = prefixAt(middle);
            if (prefix != wanted ? prefix < wanted : before(node[middle]))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

private:
    static constexpr int kWidth = sizeof(uint32_t);
    static constexpr int16_t kNone = -1;

    // The bytes first to last as the high to the low end of the number; those from a text's end on count as
    // zeros, as a comparison of texts never reaches past it.
    static uint32_t PrefixOf(const uint8_t* bytes)
    {
        constexpr uint32_t kLowBits = 0x7F7F7F7F;
        const uint32_t stored = Load<uint32_t>(bytes);
        const uint32_t word = std::endian::native == std::endian::little ? Ordered(stored, true) : stored;
        const uint32_t zeros = ~(((word & kLowBits) + kLowBits) | word | kLowBits);
        return word & ~static_cast<uint32_t>(uint64_t{0xFFFFFFFF} >> std::countl_zero(zeros));
    }

    int16_t from_ = kNone;
    uint8_t index_ = 0;
    bool rising_ = false; // the numbers never fall from one entry to the next
};

} // namespace kn::recmgr
