/*
 * Cuts a four-byte number from each key of a branch node, all at the same offset, and stores them
 * after the entries for Search. Make clears the old state first and sets the offset last, so a
 * node that fails a test stays unusable.
 */
#include "recmgr/detail/key_prefixes.h"

namespace kn::recmgr {

void KeyPrefixes::Make(Node& node)
{
    Clear();
    if (node.IsLeaf() || !node.IsSound() || node.count == 0 || node.count > kMostEntries)
        return;
    const ByteView first = node[0].Body();
    // The bytes that all keys share, up to the first key's end, and the room that the shortest leaves.
    size_t shared = std::ranges::find(first, 0) - first.begin();
    size_t shortest = first.size();
    for (int slot = 1; slot < node.count; ++slot) {
        const Entry entry = node[slot];
        if (entry.Index() != node[0].Index())
            return;
        const ByteView body = entry.Body();
        shortest = std::min(shortest, body.size());
        shared = std::min<size_t>(shared, std::ranges::mismatch(first, body).in1 - first.begin());
    }
    if (shortest < kWidth)
        return;
    // Keys of 6 and 9 bytes that share 4 give min(4, 6 - 4) = 2, so the four bytes never run past
    // the shortest key.
    const size_t from = std::min(shared, shortest - kWidth);
    uint8_t* prefixes = node.area + kEntryArea;
    rising_ = true;
    uint32_t last = 0;
    for (int slot = 0; slot < node.count; ++slot) {
        const uint32_t prefix = PrefixOf(node[slot].Body().data() + from);
        Store<uint32_t>(prefixes + slot * kWidth, prefix);
        rising_ &= prefix >= last;
        last = prefix;
    }
    from_ = static_cast<int16_t>(from);
    index_ = static_cast<uint8_t>(node[0].Index());
}

} // namespace kn::recmgr
