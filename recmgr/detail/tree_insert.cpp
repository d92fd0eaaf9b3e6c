// Inserting an entry, and splitting the nodes that overflow, up to the root.
#include "platform/sys/errors.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/space.h"
#include "recmgr/detail/tree.h"

namespace kn::recmgr {
namespace {

// The separator between a node and its new right sibling, still without its child.
std::optional<OwnedEntry> MakeBranchEntry(ixf_control_block& cb, const Node& left)
{
    const Entry last = left[left.count - 1];
    if (!left.IsLeaf())
        return OwnedEntry(last);
    const std::optional<size_t> keyLength = KeyLengthOf(cb, last);
    if (!keyLength)
        return {};
    constexpr uint8_t kChildRoom[sizeof(int32_t)]{};
    return OwnedEntry(last.Index(), last.SegmentByte(), last.Number(), last.Body().first(*keyLength),
                      kChildRoom, last.Swapped());
}

// A tree as high as the file takes may not grow: a split that would reach its root finds no room, as a file
// that may not grow finds none. kOk when a node above the level takes a separator of any length, so that the
// splits from the level stop there.
int StopsBelowRoot(ixf_control_block& cb, const Path& path, int level)
{
    for (int above = level + 1; above <= path.rootLevel; ++above) {
        const Node* node = nullptr;
        if (const int result = FetchBlock(cb, path.blocks[above], above, node))
            return result;
        if (node->free >= kMaxEntrySize)
            return kOk;
    }
    SetLastError(ERROR_DISK_FULL);
    return kWriteFailed;
}

int StoreHalves(ixf_control_block& cb, int32_t leftBlock, Node& left, int32_t rightBlock, Node& right)
{
    right.next = left.next;
    right.prev = leftBlock;
    left.next = rightBlock;
    if (const int result = right.IsLeaf() ? Pool().StoreSplitOff(cb, rightBlock, right)
                                          : Pool().Store(cb, rightBlock, right))
        return result;
    if (const int result = Pool().Store(cb, leftBlock, left))
        return result;
    return Relink(cb, right.next, right.level, &Node::prev, rightBlock);
}

int AddRoot(ixf_control_block& cb, Path& path)
{
    Node root = Node::Empty(path.rootLevel + 1, IsSwapped(cb));
    root.leftmost = path.blocks[path.rootLevel];
    int32_t& block = path.blocks[++path.rootLevel];
    if (const int result = AllocBlock(cb, path.tree, block))
        return result;
    SetTreeRoot(cb, path.tree, block, root.level + 1);
    if (const int result = Pool().Store(cb, block, root))
        return AsTransferFailure(cb, result);
    return AsTransferFailure(cb, NoteHeaderChange(cb));
}

// Afterwards the node is the parent, with the new separator in it and not yet stored.
int SplitIntoParent(ixf_control_block& cb, Path& path, Node& node)
{
    const int level = node.level;
    const int32_t block = path.blocks[level];
    Node right = node.Split();
    std::optional<OwnedEntry> separator = MakeBranchEntry(cb, node);
    if (!separator)
        return kDamagedTree;

    int32_t rightBlock = kNoBlock;
    if (const int result = AllocBlock(cb, path.tree, rightBlock))
        return result;
    if (const int result = StoreHalves(cb, block, node, rightBlock, right))
        return result;
    if (level == path.rootLevel) {
        if (const int result = AddRoot(cb, path))
            return result;
    }
    int place = 0;
    if (const int result = FindParent(cb, path, level + 1, block, node, place))
        return result;
    separator->SetChild(rightBlock);
    node.Insert(place, separator->View());
    return kOk;
}

} // namespace

int StoreSplitting(ixf_control_block& cb, Path& path, Node& node)
{
    // Decided before anything changes.
    if (node.free < 0 && !MaySplitRoot(path))
        if (const int result = StopsBelowRoot(cb, path, node.level))
            return result;
    for (bool first = true; node.free < 0; first = false) {
        // The first growth leaves room for all of the splits, and for a new root; later ones only top it up,
        // if they can.
        if (const int result = GrowFile(cb, path.rootLevel + 2);
            result != kOk && (first || result != kWriteFailed))
            return first ? result : NoteIfTorn(cb, result);
        if (const int result = SplitIntoParent(cb, path, node))
            return NoteIfTorn(cb, result);
    }
    return NoteIfTorn(cb, Pool().Store(cb, path.blocks[node.level], node));
}

int InsertEntry(ixf_control_block& cb, Path& path, Entry entry)
{
    MakeCursorsStale(cb, path.tree);
    Node leaf;
    if (const int result = CopyNode(cb, path.blocks[0], 0, leaf))
        return result;
    leaf.Insert(path.slots[0], entry);
    return StoreSplitting(cb, path, leaf);
}

int InsertCopy(ixf_control_block& cb, Entry entry, Among among)
{
    std::optional<size_t> keyLength = KeyLengthOf(cb, entry);
    // A text key whose end mark was changed runs on to the end of its entry, when no zero follows in its
    // data. The entry is kept with an end mark after all of it, so that whoever reads its key can still tell
    // whose it is; the copy counts as damaged all the same.
    const ByteView body = entry.Body();
    const bool endless = !keyLength && entry.HasValidIndex() && KeyRules(cb, entry.Index()).HasTextKeys() &&
                         KeyRules(cb, entry.Index()).Length(body) == body.size() + 1 &&
                         body.size() < size_t(std::min(kSegmentRoom, kMaxKeyLength));
    if (!keyLength && !endless)
        return kDamagedTree;
    static constexpr uint8_t kEndMark[] = {0};
    OwnedEntry copy(entry.Index(), entry.SegmentByte(), entry.Number(), body,
                    endless ? ByteView(kEndMark) : ByteView(), IsSwapped(cb));
    if (endless)
        keyLength = body.size() + 1;
    if (entry.Swapped() != IsSwapped(cb))
        KeyRules(cb, entry.Index()).Reverse(copy.Key(*keyLength));
    SortKey target = SortKeyOf(copy.View());
    // No entry has this segment number: no separator equals the target, which lies past the whole record.
    if (among == Among::AfterItsRecord)
        target.segment = kMaxSegments;
    Path path;
    if (const int result = DescendTo(cb, target, path))
        return result;
    const int result = InsertEntry(cb, path, copy.View());
    return result == kOk && endless ? kDamagedTree : result;
}

int Relink(ixf_control_block& cb, int32_t sibling, int level, int32_t Node::*link, int32_t block)
{
    if (sibling == kNoBlock)
        return kOk;
    Node node;
    if (const int result = CopyNode(cb, sibling, level, node))
        return result;
    node.*link = block;
    return Pool().Store(cb, sibling, node);
}

void MakeCursorsStale(ixf_control_block& cb, int tree)
{
    for (int index = 1; index <= kLastIndex; ++index) {
        if (cb.index_trees[index] == tree)
            cb.cursors[index].stale = true;
    }
}

int NoteIfTorn(ixf_control_block& cb, int result)
{
    cb.torn_by = FirstFailure(cb.torn_by, result);
    return result;
}

} // namespace kn::recmgr
