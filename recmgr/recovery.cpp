// Recovery believes nothing in a damaged file but its leaves. It reads them block by block and inserts their
// entries into a new file; the sequence repair then removes what came twice or in part.
#include "platform/sys/errors.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/long_pass.h"
#include "recmgr/detail/tree.h"
#include "recmgr/detail/untold_keys.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string_view>
#include <unordered_map>

using namespace kn::recmgr;

namespace {

constexpr int kUnrecoveredIndex = 53;

// The damaged file, held alone and for update so that nobody writes it meanwhile; only its blocks are read.
// An update that a killed writer left with its rollback file is put back first, as an open would put it
// back: its blocks are then read as they were before that update, not half written.
class DamagedFile {
public:
    explicit DamagedFile(const char* path)
    {
        ixf_restore_interrupted(path);
        ResetControlBlock(*cb_, kn::TextOrEmpty(path), kExclusive, kUpdateAccess);
        open_ = OpenExclusiveHandle(*cb_);
    }
    DamagedFile(const DamagedFile&) = delete;
    DamagedFile& operator=(const DamagedFile&) = delete;
    ~DamagedFile()
    {
        if (open_)
            ixf_close_exclusive_handle(cb_.get());
    }

    explicit operator bool() const { return open_; }
    ixf_control_block& operator*() const { return *cb_; }

private:
    const std::unique_ptr<ixf_control_block> cb_ = std::make_unique<ixf_control_block>();
    bool open_ = false;
};

void CopyApplicationWords(const ixf_header& from, ixf_header& to)
{
    to.serial_counter = from.serial_counter;
    to.reserved16 = from.reserved16;
    to.app_word = from.app_word;
    to.app_len = from.app_len;
    std::ranges::copy(from.app_data, to.app_data);
}

// An entry that the salvage takes and can put in order among the others.
bool Comparable(Entry entry)
{
    return entry.HasValidIndex() && entry.Index() != kUnrecoveredIndex;
}

// Whether two entries whose keys can be read stand in the new file's order of entries, one before the other.
bool InOrder(ixf_control_block& cb, Entry before, Entry after)
{
    return Comparable(before) && Comparable(after) && KeyLengthOf(cb, before) && KeyLengthOf(cb, after) &&
           Order(cb, before, after) < 0;
}

// Whether the second entry is the segment after the first in one record.
bool Continues(ixf_control_block& cb, Entry first, Entry second)
{
    return !first.EndsRecord() && second.Segment() == first.Segment() + 1 && SameRecord(cb, first, second);
}

// The entry with the key of `owner`, all else its own.
OwnedEntry WithKeyOf(Entry entry, Entry owner, size_t keyLength)
{
    return {owner.Index(),
            entry.SegmentByte(),
            owner.Number(),
            owner.Body().first(keyLength),
            entry.Body().subspan(keyLength),
            entry.Swapped()};
}

// Whether an entry goes on from the one before it, whose key so bears out its own.
bool BearsOut(ixf_control_block& cb, const Entry* before, Entry entry)
{
    return before && Comparable(*before) && Comparable(entry) && Continues(cb, *before, entry);
}

// A segment whose key copy was changed but still lies in order, as a record's last one made higher or its
// first one made lower does, is told by the segments around it: its record's segment before it, whose own
// key the entry before that one bears out, or its record's two segments after it. Then the entry beside
// them, of another key, can only be the changed one: a change of theirs would leave them out of step with
// each other.
std::optional<OwnedEntry> PlaceInOrder(ixf_control_block& cb, Entry entry, const Entry* beforeBefore,
                                       const Entry* before, const Entry* after, const Entry* beyond)
{
    const auto keyLengthFits = [&](Entry owner) {
        const std::optional<size_t> length = KeyLengthOf(cb, owner);
        return length && entry.Body().size() >= *length ? length : std::nullopt;
    };
    if (before && BearsOut(cb, beforeBefore, *before) && !before->EndsRecord() &&
        entry.Segment() == before->Segment() + 1 && !SameRecord(cb, *before, entry) &&
        !(after && Continues(cb, entry, *after))) {
        if (const std::optional<size_t> length = keyLengthFits(*before))
            return WithKeyOf(entry, *before, *length);
    }
    if (entry.Segment() == 0 && !entry.EndsRecord() && after && beyond && Comparable(*beyond) &&
        after->Segment() == 1 && !SameRecord(cb, entry, *after) && Continues(cb, *after, *beyond)) {
        if (const std::optional<size_t> length = keyLengthFits(*after))
            return WithKeyOf(entry, *after, *length);
    }
    return std::nullopt;
}

// A record in two segments, one of whose key copies was changed, reads as a first segment followed by a last
// one of another key, and no segment of its own beside them tells which. The key that was theirs puts both
// in order between the entries around them, which are sound: where only one of the two keys does, it is
// theirs. Where both do, the pair is either's.
bool IsPair(ixf_control_block& cb, Entry first, Entry second)
{
    return first.Segment() == 0 && !first.EndsRecord() && second.Segment() == 1 && second.EndsRecord() &&
           first.Index() == second.Index() && first.Number() == second.Number() &&
           !SameRecord(cb, first, second);
}

enum class PairKey { Neither, First, Second, Either };

PairKey KeyOfPair(ixf_control_block& cb, const Entry* outerBefore, Entry first, Entry second,
                  const Entry* outerAfter)
{
    const auto fits = [&](Entry owner) {
        const std::optional<size_t> length = KeyLengthOf(cb, owner);
        if (!length || first.Body().size() < *length || second.Body().size() < *length)
            return false;
        const OwnedEntry one = WithKeyOf(first, owner, *length);
        const OwnedEntry other = WithKeyOf(second, owner, *length);
        return (!outerBefore || !Comparable(*outerBefore) || Order(cb, *outerBefore, one.View()) < 0) &&
               (!outerAfter || !Comparable(*outerAfter) || Order(cb, other.View(), *outerAfter) < 0);
    };
    const bool byFirst = fits(first);
    const bool bySecond = fits(second);
    return byFirst && bySecond ? PairKey::Either
           : byFirst           ? PairKey::First
           : bySecond          ? PairKey::Second
                               : PairKey::Neither;
}

// A segment whose key copy was changed lies out of order between its neighbours. When it is the segment that
// one of them lacks, next to it in the same record, it is that record's and gets its key back; a segment of
// a longer record that belongs to none is left out, so that the rest of its record goes to the rejects and
// takes nothing of another. A sound segment whose next one was changed, where `beyond`, the entry after that
// one, is a segment of its own record two on, is as it was: the changed one between them is the segment that
// the record lacks. So is an entry between neighbours out of order themselves, and one in order that the
// segments around it do not tell (above). `beforeBefore` is the entry that went in before `before`. A pair
// takes the key that order gives it; one that is either's, of an index whose data do not tell the key, waits
// for the caller's rule (`Paired`), and `mended` is then the entry under the other's key.
enum class Placing { AsItIs, Mended, LeftOut, Paired };

Placing Place(ixf_control_block& cb, Entry entry, const Entry* beforeBefore, const Entry* before,
              const Entry* after, const Entry* beyond, std::optional<OwnedEntry>& mended)
{
    if (!Comparable(entry) || (before && !Comparable(*before)) || (after && !Comparable(*after)))
        return Placing::AsItIs;
    const bool first = after && IsPair(cb, entry, *after);
    if (first || (before && IsPair(cb, *before, entry))) {
        const Entry& one = first ? entry : *before;
        const Entry& other = first ? *after : entry;
        const PairKey key = KeyOfPair(cb, first ? before : beforeBefore, one, other, first ? beyond : after);
        const Entry* owner = key == PairKey::First ? &one : key == PairKey::Second ? &other : nullptr;
        if (owner == &entry)
            return Placing::AsItIs;
        if (owner) {
            mended = WithKeyOf(entry, *owner, *KeyLengthOf(cb, *owner));
            return Placing::Mended;
        }
        if (key == PairKey::Either && KeyUntoldByData(cb, entry.Index()) && KeyLengthOf(cb, entry)) {
            const Entry& partner = first ? *after : *before;
            mended = WithKeyOf(entry, partner, *KeyLengthOf(cb, partner));
            return Placing::Paired;
        }
    }
    if ((!before || Order(cb, *before, entry) < 0) && (!after || Order(cb, entry, *after) < 0)) {
        mended = PlaceInOrder(cb, entry, beforeBefore, before, after, beyond);
        if (mended && ((before && Order(cb, *before, mended->View()) >= 0) ||
                       (after && Order(cb, mended->View(), *after) >= 0)))
            mended.reset();
        return mended ? Placing::Mended : Placing::AsItIs;
    }
    if (before && after && Order(cb, *before, *after) >= 0)
        return Placing::AsItIs;
    const bool ofBefore = before && !before->EndsRecord() && entry.Segment() == before->Segment() + 1;
    // An entry of its own record after it that does not go on from it, while this one lies in order after the
    // one before and is not the segment that that one lacks, had its segment byte changed: it is judged in
    // its turn.
    if (!ofBefore && after && SameRecord(cb, entry, *after) && (!before || Order(cb, *before, entry) < 0))
        return Placing::AsItIs;
    const bool ofAfter = after && !entry.EndsRecord() && after->Segment() == entry.Segment() + 1;
    const Entry* owner = ofBefore ? before : ofAfter ? after : nullptr;
    if (ofBefore && ofAfter && !SameRecord(cb, *before, *after))
        owner = nullptr;
    if (owner == after && beyond && beyond->Segment() == entry.Segment() + 2 &&
        SameRecord(cb, entry, *beyond))
        return Placing::AsItIs;
    const std::optional<size_t> keyLength = owner ? KeyLengthOf(cb, *owner) : std::nullopt;
    if (!keyLength || entry.Body().size() < *keyLength)
        return entry.Segment() == 0 && entry.EndsRecord() ? Placing::AsItIs : Placing::LeftOut;
    mended = WithKeyOf(entry, *owner, *keyLength);
    // Where the other neighbour is the very segment that the mend would make, the owner has it already: the
    // owner is the one whose key copy was changed, and this one is as it was.
    if ((before && Order(cb, *before, mended->View()) >= 0) ||
        (after && Order(cb, mended->View(), *after) >= 0)) {
        mended.reset();
        return Placing::AsItIs;
    }
    return Placing::Mended;
}

// A changed segment byte leaves a record's entry with its key and number, but with the mark of its last
// segment gained, or read as another of its segments. Its record's segments beside it tell what it is: the
// one after its record's segment before it, unless it repeats that one or the entry after it goes on from it
// as it reads; and not the last where its record's next segment follows it. Else a record would come back
// cut short, or as its last segment alone.
std::optional<OwnedEntry> WithOwnSegment(ixf_control_block& cb, Entry entry, const Entry* before,
                                         const Entry* after)
{
    if (!Comparable(entry))
        return std::nullopt;
    int segmentByte = entry.SegmentByte();
    if (before && Comparable(*before) && !before->EndsRecord() && before->Segment() + 1 < kMaxSegments &&
        entry.Segment() != before->Segment() + 1 && SameRecord(cb, *before, entry) &&
        !std::ranges::equal(entry.Bytes(), before->Bytes()) && !(after && Continues(cb, entry, *after)))
        segmentByte = (segmentByte & kLastSegment) | (before->Segment() + 1);
    const int segment = segmentByte & ~kLastSegment;
    if ((segmentByte & kLastSegment) != 0 && after && Comparable(*after) && after->Segment() == segment + 1 &&
        SameRecord(cb, entry, *after))
        segmentByte = segment;
    if (segmentByte == entry.SegmentByte())
        return std::nullopt;
    return OwnedEntry(entry.Index(), segmentByte, entry.Number(), entry.Body(), {}, entry.Swapped());
}

// A record in one segment that its salvage keeps as it is, though it lies out of order between neighbours in
// order with each other, had its own key copy changed, unless the entry past the neighbour whose order it
// breaks lies in order with it: then that neighbour may be the changed one. Its key may be a sound record's,
// which lies in order elsewhere: that one is the record, and this one gives way to it. So does one that reads
// the key of the record in several segments after it, whose first two segments bear each other out. Two
// records in one segment of one key side by side are not told apart so.
bool LiesAstray(ixf_control_block& cb, Entry entry, const Entry* beforeBefore, const Entry* before,
                const Entry* after, const Entry* beyond)
{
    const auto comparable = [](const Entry* other) { return !other || Comparable(*other); };
    if (entry.Segment() != 0 || !entry.EndsRecord() || !Comparable(entry) || !comparable(before) ||
        !comparable(after) || (before && after && Order(cb, *before, *after) >= 0))
        return false;
    if (const int order = before ? Order(cb, *before, entry) : -1; order >= 0)
        return order > 0 &&
               (!beforeBefore || !Comparable(*beforeBefore) || Order(cb, *beforeBefore, entry) >= 0);
    const int order = after ? Order(cb, entry, *after) : -1;
    if (order > 0)
        return !beyond || !Comparable(*beyond) || Order(cb, entry, *beyond) >= 0;
    return order == 0 && beyond && BearsOut(cb, after, *beyond);
}

// The index comes first in the order of entries: one whose key lies in order between two of one index is of
// that index, whatever its own index byte says. So is every entry of the one leaf of a tree that holds a
// single index.
std::optional<OwnedEntry> WithOwnIndex(ixf_control_block& cb, Entry entry, const Entry* before,
                                       const Entry* after, int treesIndex)
{
    const bool between = before && after && before->Index() == after->Index() && Comparable(*before);
    const int index = treesIndex != 0 ? treesIndex : between ? before->Index() : 0;
    if (index == 0 || entry.Index() == index)
        return std::nullopt;
    OwnedEntry reindexed(index, entry.SegmentByte(), entry.Number(), entry.Body(), {}, entry.Swapped());
    if ((before && before->Index() == index && Order(cb, *before, reindexed.View()) >= 0) ||
        (after && after->Index() == index && Order(cb, reindexed.View(), *after) >= 0))
        return std::nullopt;
    return reindexed;
}

// Whether the header gives the index a tree that holds no other.
bool HasTreeOfItsOwn(const ixf_header& header, int index)
{
    const int tree = header.index_trees[index];
    if (tree < 1 || tree > kLastTree || header.tree_heights[tree] == 0)
        return false;
    return std::ranges::count(std::span(header.index_trees).subspan(1, kLastIndex), tree) == 1;
}

// Entries of two indexes lie in one leaf only in a tree that holds both.
bool MayShareLeaf(const ixf_header& header, Entry one, Entry other)
{
    return one.Index() == other.Index() ||
           (!HasTreeOfItsOwn(header, one.Index()) && !HasTreeOfItsOwn(header, other.Index()));
}

// The index of the tree whose one leaf, its root, the block is, when the tree holds that index alone; else 0.
// A block that the header names as the root of two trees is of neither.
int IndexOfRootLeaf(const ixf_header& header, int32_t block)
{
    if (header.root0 == block)
        return 0;
    int only = 0;
    for (int tree = 1; tree <= kLastTree; ++tree) {
        if (header.tree_roots[tree] != block || header.tree_heights[tree] == 0)
            continue;
        if (only != 0 || header.tree_heights[tree] != 1)
            return 0;
        for (int index = 1; index <= kLastIndex; ++index) {
            if (header.index_trees[index] == tree)
                only = only == 0 ? index : -1;
        }
        if (only < 0)
            return 0;
    }
    return only;
}

// A block's neighbours on its level, those that link back to it: a damaged link leads elsewhere.
struct Siblings {
    std::optional<Node> left;
    std::optional<Node> right;
};

// A sibling past the end of the file is none. A read that fails tells nothing of damage, and ends the work.
int ReadSibling(ixf_control_block& damaged, int32_t block, int32_t sibling, int32_t Node::*back,
                std::optional<Node>& node)
{
    if (sibling == kNoBlock || sibling == block || sibling < 0 || sibling >= kMaxBlocks)
        return kOk;
    node.emplace();
    const int result = ReadBlock(damaged, sibling, *node);
    if (result != kOk || (*node).*back != block)
        node.reset();
    return result == kOk || result == kShortRead ? kOk : result;
}

int ReadSiblings(ixf_control_block& damaged, int32_t block, const Node& node, Siblings& siblings)
{
    if (const int result = ReadSibling(damaged, block, node.prev, &Node::next, siblings.left))
        return result;
    return ReadSibling(damaged, block, node.next, &Node::prev, siblings.right);
}

// A block of zeros, written ahead of the file's growth, holds nothing. A leaf whose head alone reads as zeros
// is no such block.
bool IsZeroBlock(const Node& node)
{
    return node.level == 0 && node.count == 0 && node.free == 0 && node.leftmost == 0 && node.next == 0 &&
           node.prev == 0 &&
           std::ranges::all_of(std::span(node.area, kEntryArea), [](uint8_t byte) { return byte == 0; });
}

// A leftmost child of 0 is a leaf's mark, but for the branch above block 0, the first leaf of tree 0. That
// branch's first entry repeats the sort key of the leaf's last one.
bool IsAboveBlockZero(ixf_control_block& target, const Node& node, const std::optional<Node>& blockZero)
{
    if (!blockZero || node.readable == 0 || !blockZero->IsLeaf() || blockZero->readable == 0)
        return false;
    const Entry first = node[0];
    const Entry last = (*blockZero)[blockZero->readable - 1];
    return Comparable(first) && Comparable(last) && Order(target, first, last) == 0;
}

// Whether a block is a leaf, by all that the file tells of it: its own level and leftmost child, the levels
// of the siblings that link back to it, and the heights of the trees whose root it is. A changed byte of the
// block does not make a leaf pass for a branch, whose records would be lost unnamed, nor a branch for a leaf,
// whose keys would pass for records.
bool IsLeafToSalvage(ixf_control_block& target, const ixf_header& header, int32_t block, const Node& node,
                     const Siblings& siblings, const std::optional<Node>& blockZero)
{
    int leaf = 0;
    int branch = 0;
    const auto vote = [&](int level) {
        if (level == 0)
            ++leaf;
        else if (level > 0 && level < kMaxLevels)
            ++branch;
    };
    vote(node.level);
    vote(node.leftmost == 0 && (block == 0 || !IsAboveBlockZero(target, node, blockZero)) ? 0 : 1);
    for (const std::optional<Node>* sibling : {&siblings.left, &siblings.right})
        if (*sibling)
            vote((*sibling)->level);
    for (int tree = 0; tree <= kLastTree; ++tree) {
        const int height = tree == 0 ? header.height0 : header.tree_heights[tree];
        if ((tree == 0 ? header.root0 : header.tree_roots[tree]) == block && height > 0)
            vote(height - 1);
    }
    return leaf != branch ? leaf > branch : node.IsLeaf();
}

// Whether a leaf, as read, holds every entry that its head gives it.
bool ReadsWhole(const Node& node)
{
    return node.IsSound() && node.IsLeaf() && node.Used() == kEntryArea - node.free &&
           node.FitTheirSegments();
}

// The last entry of the left sibling as its own salvage takes it, as far as its neighbours tell, and the one
// that went in before it; `last` tells whether it is the sibling's last entry, or one before that one, which
// was left out.
struct Taken {
    OwnedEntry entry;
    std::optional<OwnedEntry> before;
    bool last = true;
};

std::optional<Taken> LastTaken(ixf_control_block& target, const Node& left, Entry next,
                               const std::optional<Entry>& beyond)
{
    const auto at = [&](int fromEnd) {
        return left.readable >= fromEnd ? std::optional(OwnedEntry(left[left.readable - fromEnd]))
                                        : std::nullopt;
    };
    std::optional<OwnedEntry> before = at(2);
    std::optional<OwnedEntry> beforeThat = at(3);
    const std::optional<Entry> beforeView = before ? std::optional(before->View()) : std::nullopt;
    const std::optional<Entry> beforeThatView = beforeThat ? std::optional(beforeThat->View()) : std::nullopt;
    const std::optional<OwnedEntry> segmented =
        WithOwnSegment(target, left[left.readable - 1], beforeView ? &*beforeView : nullptr, &next);
    const Entry last = segmented ? segmented->View() : left[left.readable - 1];
    std::optional<OwnedEntry> mended;
    const Placing placing =
        last.HasValidIndex()
            ? Place(target, last, beforeThatView ? &*beforeThatView : nullptr,
                    beforeView ? &*beforeView : nullptr, &next, beyond ? &*beyond : nullptr, mended)
            : Placing::AsItIs;
    if (placing == Placing::LeftOut)
        return before ? std::optional(Taken{std::move(*before), std::move(beforeThat), false}) : std::nullopt;
    return Taken{placing == Placing::Mended ? std::move(*mended) : OwnedEntry(last), std::move(before)};
}

// The leaf's entries, but those whose keys cannot be read; `sound` tells whether its head was, and
// `treesIndex` is the index of all of them, when the file says so. Those whose keys the data do not tell
// and order cannot either join `held`; those that lie astray join `astray`, to go in after the others.
int CopyLeaf(const Node& leaf, bool sound, const Siblings& siblings, int treesIndex, const ixf_header& header,
             ixf_control_block& target, std::vector<HeldEntry>& held, std::vector<OwnedEntry>& astray)
{
    const auto usable = [](const std::optional<Node>& node) {
        return node && node->IsLeaf() && node->readable > 0 ? &*node : nullptr;
    };
    const Node* left = usable(siblings.left);
    const Node* right = usable(siblings.right);
    // What tells the index of an entry: the leaf's other entries, the nearest entries of its siblings, which
    // are of its tree, and the header, when it names the leaf as the root of a tree that holds one index.
    std::array<int, kLastIndex + 1> ofIndex{};
    int witnesses = 0;
    const auto witness = [&](Entry entry) {
        if (Comparable(entry)) {
            ++ofIndex[entry.Index()];
            ++witnesses;
        }
    };
    for (int slot = 0; slot < leaf.readable; ++slot)
        witness(leaf[slot]);
    if (left)
        witness((*left)[left->readable - 1]);
    if (right)
        witness((*right)[0]);
    // The index that all the others are of, when the header names it, or when two of them at least are of it
    // and it has a tree of its own. One other alone may be the changed one. A root that the header names
    // wrongly holds entries of another index.
    const auto indexOfLeaf = [&](int slot) {
        const Entry entry = leaf[slot];
        const int own = Comparable(entry) ? entry.Index() : 0;
        const int others = witnesses - (own != 0);
        if (others == 0)
            return treesIndex;
        for (int index = 1; index <= kLastIndex; ++index) {
            if (ofIndex[index] - (index == own) == others)
                return index == treesIndex || (others >= 2 && HasTreeOfItsOwn(header, index)) ? index : 0;
        }
        return 0;
    };
    const UntoldKeys untold(target, leaf, left, right);
    bool leftOut = false;
    // The neighbour before an entry is the last one neither left out for its order nor held for the caller's
    // rule, as it went in: one out of order itself would make its sound successor look so too, and a record
    // would go without a trace.
    // `previousAsTaken` holds it where it went in otherwise than the leaf holds it, mended or restored, and
    // `previousBefore` the one before it, as it went in.
    int previous = -1;
    std::optional<OwnedEntry> previousAsTaken;
    std::optional<OwnedEntry> previousBefore;
    // The entries after this leaf's are the right sibling's, where this leaf reads as sound: else its last
    // entry read may not be the last it holds.
    const auto entryAt = [&](int place) -> std::optional<Entry> {
        if (place < leaf.readable)
            return leaf[place];
        place -= leaf.readable;
        return right && sound && place < right->readable ? std::optional((*right)[place]) : std::nullopt;
    };
    for (int slot = 0; slot < leaf.readable; ++slot) {
        const std::optional<Entry> after = entryAt(slot + 1);
        const std::optional<Entry> beyond = entryAt(slot + 2);
        const std::optional<Taken> lastOfLeft =
            previous < 0 && left ? LastTaken(target, *left, leaf[slot], after) : std::nullopt;
        const std::optional<Entry> before = previous >= 0 && previousAsTaken ? previousAsTaken->View()
                                            : previous >= 0                  ? std::optional(leaf[previous])
                                            : lastOfLeft ? std::optional(lastOfLeft->entry.View())
                                                         : std::nullopt;
        const std::optional<OwnedEntry>& beforeThat = previous >= 0 ? previousBefore
                                                      : lastOfLeft  ? lastOfLeft->before
                                                                    : std::nullopt;
        const std::optional<Entry> beforeBefore =
            beforeThat ? std::optional(beforeThat->View()) : std::nullopt;
        // Moves on from this slot, which went in as `taken` where that is not as the leaf holds it.
        std::optional<OwnedEntry> beforeOwned = before ? std::optional(OwnedEntry(*before)) : std::nullopt;
        const auto passed = [&](std::optional<OwnedEntry> taken) {
            previous = slot;
            previousAsTaken = std::move(taken);
            previousBefore = std::move(beforeOwned);
        };
        std::optional<OwnedEntry> restored = WithOwnIndex(target, leaf[slot], before ? &*before : nullptr,
                                                          after ? &*after : nullptr, indexOfLeaf(slot));
        // Only the entry right before it tells its segment: one held or left out between them, this leaf's
        // or the left sibling's, or one of the left sibling's that cannot be read after its last read, may be
        // its record's.
        const bool besideBefore = previous >= 0
                                      ? previous == slot - 1
                                      : slot == 0 && lastOfLeft && lastOfLeft->last && ReadsWhole(*left);
        if (std::optional<OwnedEntry> segmented =
                WithOwnSegment(target, restored ? restored->View() : leaf[slot],
                               before && besideBefore ? &*before : nullptr, after ? &*after : nullptr))
            restored = std::move(segmented);
        const Entry entry = restored ? restored->View() : leaf[slot];
        if (entry.Index() == kUnrecoveredIndex) {
            passed(std::nullopt);
            continue;
        }
        // One whose index was changed, between neighbours of two indexes, is left out, and the leaf's other
        // entries are still taken.
        if (!entry.HasValidIndex()) {
            leftOut = true;
            passed(std::nullopt);
            continue;
        }
        // A record in one segment whose key its data do not tell is judged by the run of its index; one whose
        // key runs on is held for the caller's rule.
        const std::optional<Standing> standing = restored ? std::nullopt : untold.StandingOf(slot);
        if (standing && (standing != Standing::InOrder || !KeyLengthOf(target, entry))) {
            held.push_back(untold.Held(slot));
            continue;
        }
        std::optional<OwnedEntry> mended;
        const Placing placing = standing ? Placing::AsItIs
                                         : Place(target, entry, beforeBefore ? &*beforeBefore : nullptr,
                                                 before ? &*before : nullptr, after ? &*after : nullptr,
                                                 beyond ? &*beyond : nullptr, mended);
        if (placing == Placing::LeftOut) {
            leftOut = true;
            continue;
        }
        // One of a pair that is either's is held with the other for the caller's rule, and the next entry is
        // judged against it as the leaf holds it.
        if (placing == Placing::Paired) {
            HeldEntry pair{OwnedEntry(entry), Standing::InOrder, {}, std::move(mended)};
            pair.rivals.emplace_back(entry.Segment() == 0 ? *after : *before);
            held.push_back(std::move(pair));
            passed(restored);
            continue;
        }
        passed(placing == Placing::Mended ? std::move(mended) : restored);
        const Entry taken = previousAsTaken ? previousAsTaken->View() : entry;
        if (placing == Placing::AsItIs && !standing &&
            LiesAstray(target, taken, beforeBefore ? &*beforeBefore : nullptr, before ? &*before : nullptr,
                       after ? &*after : nullptr, beyond ? &*beyond : nullptr)) {
            astray.emplace_back(taken);
            continue;
        }
        const int result = InsertCopy(target, taken);
        if (result == kDamagedTree)
            leftOut = true;
        else if (result != kOk)
            return result;
    }
    return sound && !leftOut ? kOk : kDamagedTree;
}

// The leaves read so far, by a hash of their bytes, to tell a block that another's bytes were written over.
class LeavesRead {
public:
    // Whether the leaf read from `block` is byte for byte one read before; notes it otherwise.
    int Repeats(ixf_control_block& damaged, int32_t block, const Node& node, bool& copy)
    {
        copy = false;
        const auto bytes = [](const Node& leaf) {
            return std::string_view(reinterpret_cast<const char*>(&leaf), kBlockSize);
        };
        const auto [first, last] = blocks_.equal_range(std::hash<std::string_view>{}(bytes(node)));
        for (auto earlier = first; earlier != last && !copy; ++earlier) {
            Node other;
            if (const int result = ReadBlock(damaged, earlier->second, other))
                return result;
            copy = bytes(other) == bytes(node);
        }
        if (!copy)
            blocks_.emplace(std::hash<std::string_view>{}(bytes(node)), block);
        return kOk;
    }

private:
    std::unordered_multimap<size_t, int32_t> blocks_;
};

// A damaged leaf gives what can be read of it, and is noted. Any other failure ends the work and is its
// result: the caller must not give up the damaged file for a copy that lacks records which are still there.
int CopyLeaves(ixf_control_block& damaged, ixf_control_block& target, Progress progress,
               std::vector<HeldEntry>& held, std::vector<OwnedEntry>& astray)
{
    int damage = kOk;
    Node node;
    std::optional<Node> blockZero;
    LeavesRead leaves;
    for (int32_t block = 0; block < kMaxBlocks; ++block) {
        if (const int result = ReadBlock(damaged, block, node)) {
            if (result != kShortRead)
                return AsTransferFailure(target, result);
            // The end of the file. One that comes before a block handed out was cut off, with that block.
            return block < damaged.blocks_used ? kDamagedTree : damage;
        }
        if (const int stop = progress.Report(damaged))
            return stop;
        if (block == 0)
            blockZero = node;
        Siblings siblings;
        if (const int result = ReadSiblings(damaged, block, node, siblings))
            return AsTransferFailure(target, result);
        // A block handed out holds a node: one that reads as zeros, or as a copy of a leaf read before, lost
        // what it held. Past them lies free space, which may hold anything that was once written.
        const bool handedOut = block < damaged.blocks_used;
        if (IsZeroBlock(node)) {
            if (handedOut)
                damage = kDamagedTree;
            continue;
        }
        if (!IsLeafToSalvage(target, damaged, block, node, siblings, blockZero))
            continue;
        // Empty leaves, such as the roots of trees that hold nothing, are alike.
        if (handedOut && node.readable > 0) {
            bool copy = false;
            if (const int result = leaves.Repeats(damaged, block, node, copy))
                return AsTransferFailure(target, result);
            if (copy) {
                damage = kDamagedTree;
                continue;
            }
        }
        const EntryOrder inOrder = [&](Entry before, Entry after) {
            return InOrder(target, before, after) && MayShareLeaf(damaged, before, after);
        };
        bool sound = ReadsWhole(node);
        if (!sound)
            node.ReadAsLeaf(inOrder);
        else if (node.ReadsOneMore(inOrder))
            sound = false;
        const int result =
            CopyLeaf(node, sound, siblings, IndexOfRootLeaf(damaged, block), damaged, target, held, astray);
        if (result == kDamagedTree)
            damage = result;
        else if (result != kOk)
            return result;
    }
    return damage;
}

// Each entry that lay astray goes in after the record of its key, so that the sequence repair keeps the one
// that lay in order and moves this one out. The last found go first, as an insert among equals puts them.
int InsertAstray(ixf_control_block& target, const std::vector<OwnedEntry>& astray)
{
    int damage = kOk;
    for (const OwnedEntry& entry : std::views::reverse(astray)) {
        const int result = InsertCopy(target, entry.View(), Among::AfterItsRecord);
        if (result == kDamagedTree)
            damage = result;
        else if (result != kOk)
            return result;
    }
    return damage;
}

// Damage found on the way gives way to a failure of the close, which would leave the new file unfinished.
int FillAndClose(ixf_control_block& damaged, ixf_control_block& target, Progress progress)
{
    const int result = InUpdateBracket(target, [&] {
        std::vector<HeldEntry> held;
        std::vector<OwnedEntry> astray;
        int copied = CopyLeaves(damaged, target, progress, held, astray);
        if (copied != kOk && copied != kDamagedTree)
            return copied;
        if (const int placed = InsertAstray(target, astray); placed != kOk) {
            if (placed != kDamagedTree)
                return placed;
            copied = placed;
        }
        // Once every other entry is in, the owners of their keys can be looked for.
        const int settled = SettleHeld(target, held);
        return settled == kOk ? copied : settled;
    });
    const int closed = CloseForGood(target);
    return result == kDamagedTree ? FirstFailure(closed, result) : FirstFailure(result, closed);
}

int CopyIndexTrees(const ixf_header& from, ixf_control_block& to)
{
    for (int index = 1; index <= kLastIndex; ++index) {
        const int tree = from.index_trees[index];
        if (const int result = tree >= 2 && tree <= kLastTree ? ixf_add_index(&to, index, tree) : kOk)
            return result;
    }
    return kOk;
}

} // namespace

int ixf_recover_header(const char* damaged_path, ixf_control_block* cb, int byte_order_type,
                       ixf_progress_fn progress, intptr_t data)
{
    return OnWritableFile(cb, [&]() -> int {
        if (const int result = ixf_set_commit_mode(cb, kCommitDeferred))
            return result;
        ixf_header order;
        if (!SetByteOrder(order, byte_order_type))
            return kBadByteOrder;
        if (IsSwapped(order) != IsSwapped(*cb))
            return kByteOrderDiffers;
        const DamagedFile damaged(damaged_path);
        if (!damaged)
            return kCannotOpenDamaged;
        SetByteOrder(*damaged, byte_order_type);
        const int header = ReadDamagedHeader(*damaged, false);
        if (header == kFailed) {
            const kn::KeepLastError keep;
            CloseForGood(*cb);
            return AsTransferFailure(*cb, header);
        }
        if (header == kOk)
            CopyApplicationWords(*damaged, *cb);
        return FillAndClose(*damaged, *cb, {progress, data});
    });
}

int ixf_recover_header_quiet(const char* damaged_path, ixf_control_block* cb, int byte_order_type)
{
    return ixf_recover_header(damaged_path, cb, byte_order_type, nullptr, 0);
}

int ixf_salvage_file(const char* damaged_path, const char* new_path, const ixf_key_spec* key_specs)
{
    const DamagedFile damaged(damaged_path);
    if (!damaged)
        return kCannotOpenDamaged;
    if (const int result = ReadDamagedHeader(*damaged, true))
        return result;
    const auto target = std::make_unique<ixf_control_block>();
    if (ixf_create(target.get(), new_path, kExclusive, ByteOrderTypeAfter(*damaged),
                   key_specs ? key_specs : KeyTypesOf(*damaged).data(), damaged_path) != kOk)
        return kCannotCreateNew;
    ixf_set_commit_mode(target.get(), kCommitDeferred);
    CopyApplicationWords(*damaged, *target);
    if (const int result = CopyIndexTrees(*damaged, *target)) {
        CloseForGood(*target);
        return result;
    }
    return FillAndClose(*damaged, *target, {nullptr, 0});
}
