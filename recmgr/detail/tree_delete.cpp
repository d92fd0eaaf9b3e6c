// Removing a record. Nodes are never merged or balanced; with `reclaim_on_delete`, one that is left empty
// leaves the tree, and its range of keys goes to the node on its right.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/space.h"
#include "recmgr/detail/tree.h"

#include <algorithm>
#include <optional>

namespace kn::recmgr {
namespace {

class Reclaimer {
public:
    Reclaimer(ixf_control_block& cb, Path& path) : cb_(cb), path_(path) {}

    // Takes a node that is empty, and not the root, out of the tree.
    int Remove(int32_t block, const Node& node)
    {
        if (const int result = Unlink(block, node))
            return result;
        Node parent;
        int place = 0;
        if (const int result = FindParent(cb_, path_, node.level + 1, block, parent, place))
            return result;
        return place == 0 ? RemoveLeftmost(parent) : RemoveChild(parent, place);
    }

private:
    int Unlink(int32_t block, const Node& node)
    {
        if (const int result = FreeBlock(cb_, block))
            return result;
        path_.blocks[node.level] = node.next;
        if (const int result = Relink(cb_, node.next, node.level, &Node::prev, node.prev))
            return result;
        if (const int result = Relink(cb_, node.prev, node.level, &Node::next, node.next))
            return result;
        if (node.IsLeaf() || node.next != kNoBlock)
            return kOk;
        return ChangeLeftSibling(node, [](Node& left) { left.Remove(left.count - 1); });
    }

    // The left sibling's last entry leads to this node's leftmost child, and has to follow it.
    int ChangeLeftSibling(const Node& node, auto change)
    {
        if (node.prev == kNoBlock)
            return kOk;
        Node left;
        if (const int result = CopyNode(cb_, node.prev, node.level, left))
            return result;
        if (left.count == 0 || left.Child(left.count) != node.leftmost)
            return kDamagedTree;
        change(left);
        return Pool().Store(cb_, node.prev, left);
    }

    int RemoveLeftmost(Node& parent)
    {
        const bool wasOnlyChild = parent.OwnChildren() == 1;
        if (parent.count > 0) {
            const int32_t heir = parent.Child(1);
            if (const int result =
                    ChangeLeftSibling(parent, [&](Node& left) { left.SetChild(left.count, heir); }))
                return result;
            parent.leftmost = heir;
            parent.Remove(0);
        }
        if (!wasOnlyChild)
            return StoreParent(parent);
        return IsRoot(parent) ? EmptyRoot() : Remove(BlockOf(parent), parent);
    }

    int RemoveChild(Node& parent, int place)
    {
        if (place == parent.count) {
            parent.Remove(place - 1);
            return StoreParent(parent);
        }
        parent.SetChild(place, parent.Child(place + 1));
        parent.Remove(place);
        if (const int result = StoreParent(parent))
            return result;
        if (place < parent.OwnChildren())
            return kOk;
        return LowerSeparators(BlockOf(parent), parent.level, OwnedEntry(parent[place - 1]));
    }

    // A node has lost its last child, so the separator to its right must come down to its new bound.
    int LowerSeparators(int32_t changed, int changedLevel, OwnedEntry bound)
    {
        for (int level = changedLevel + 1; level <= path_.rootLevel; ++level) {
            Node parent;
            int place = 0;
            if (const int result = FindParent(cb_, path_, level, changed, parent, place))
                return result;
            if (place == parent.count)
                return kDamagedTree;
            const bool boundsParentToo = place + 1 == parent.OwnChildren();
            bound.SetChild(parent.Child(place + 1));
            parent.Remove(place);
            parent.Insert(place, bound.View());
            const bool splits = parent.free < 0;
            if (const int result = StoreSplitting(cb_, path_, parent); result != kOk || !boundsParentToo)
                return result;

            changed = path_.blocks[level];
            if (splits) {
                const Node* leftHalf = nullptr;
                if (const int result = FetchBlock(cb_, changed, level, leftHalf))
                    return result;
                changed = leftHalf->next;
            }
        }
        return kOk;
    }

    int StoreParent(const Node& parent)
    {
        const int32_t block = BlockOf(parent);
        if (!IsRoot(parent) || parent.count > 0)
            return Pool().Store(cb_, block, parent);
        path_.blocks[--path_.rootLevel] = parent.leftmost;
        SetTreeRoot(cb_, path_.tree, parent.leftmost, parent.level);
        return FreeBlock(cb_, block);
    }

    int EmptyRoot()
    {
        const int32_t block = path_.blocks[path_.rootLevel];
        path_.rootLevel = 0;
        SetTreeRoot(cb_, path_.tree, block, 1);
        if (const int result = Pool().Store(cb_, block, Node::Empty(0, IsSwapped(cb_))))
            return result;
        return NoteHeaderChange(cb_);
    }

    bool IsRoot(const Node& node) const { return node.level == path_.rootLevel; }
    int32_t BlockOf(const Node& node) const { return path_.blocks[node.level]; }

    ixf_control_block& cb_;
    Path& path_;
};

// The segments of one record, as far as they are consistent. A record whose last segment lost its mark ends
// where another record's entries begin, as a reader ends it.
class SegmentRun {
public:
    explicit SegmentRun(ixf_control_block& cb) : cb_(cb) {}

    // Answers whether the record may go on in the next leaf.
    bool RemoveFrom(Node& leaf, int slot)
    {
        while (slot < leaf.count) {
            const Entry entry = leaf[slot];
            if (started_ && (entry.Segment() < previous_ || entry.Segment() == 0 || !OfRecord(entry)))
                return false;
            if (!started_) {
                first_.emplace(entry);
                rules_.emplace(cb_, entry.Index());
            }
            started_ = true;
            previous_ = entry.Segment();
            const bool last = entry.EndsRecord();
            leaf.Remove(slot);
            if (last)
                return false;
        }
        return true;
    }

private:
    bool OfRecord(Entry entry) const
    {
        const Entry first = first_->View();
        const size_t length = rules_->Length(first.Body());
        return entry.Index() == first.Index() && entry.Number() == first.Number() &&
               length <= first.Body().size() && length <= entry.Body().size() &&
               rules_->Length(entry.Body()) == length &&
               std::ranges::equal(entry.Body().first(length), first.Body().first(length));
    }

    ixf_control_block& cb_;
    std::optional<KeyRules> rules_;
    std::optional<OwnedEntry> first_;
    bool started_ = false;
    int previous_ = 0;
};

int RemoveSegments(ixf_control_block& cb, Path& path)
{
    SegmentRun run(cb);
    int32_t block = path.blocks[0];
    int slot = path.slots[0];
    for (int32_t left = LongestChain(cb); left > 0; --left, slot = 0) {
        Node leaf;
        if (const int result = CopyNode(cb, block, 0, leaf))
            return result;
        const bool goesOn = run.RemoveFrom(leaf, slot) && leaf.next != kNoBlock;
        const bool reclaims = cb.reclaim_on_delete == 1 && leaf.count == 0 && path.rootLevel > 0;
        const int result = reclaims ? Reclaimer(cb, path).Remove(block, leaf) : Pool().Store(cb, block, leaf);
        if (result != kOk || !goesOn)
            return result;
        block = leaf.next;
    }
    return kDamagedTree;
}

} // namespace

int DeleteRecordEntries(ixf_control_block& cb, Path& path)
{
    MakeCursorsStale(cb, path.tree);
    const int result = RemoveSegments(cb, path);
    // Damage met on the way, as a neighbour past the end of a file cut short, is told as a search tells it:
    // the system's last error would be about something else.
    const bool damage = result == kDamagedTree || result == kDamagedFreeChain;
    return NoteIfTorn(cb, damage ? result : AsTransferFailure(cb, result));
}

} // namespace kn::recmgr
