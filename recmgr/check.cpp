// The structural check. It visits every node of every tree from the top, left to right, and holds the chain
// of each level against the order in which the parents name its nodes. It stops at the first damage.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/long_pass.h"

using namespace kn::recmgr;

namespace {

bool IsConsistent(const ixf_header& header, int tree)
{
    const auto isPlausible = [&](int one) {
        return TreeExists(header, one) && TreeHeight(header, one) < kMaxLevels &&
               TreeRoot(header, one) <= header.blocks_used;
    };
    const auto isUsable = [&](int one) {
        return one == 0 || (isPlausible(one) && header.tree_heights[one] > 0);
    };
    return isPlausible(tree) && header.free_head >= kNoBlock && header.blocks_written >= header.blocks_used &&
           std::ranges::all_of(header.index_trees, isUsable);
}

int EntryDamage(ixf_control_block& cb, const Node& node, Entry entry)
{
    if (!entry.HasValidIndex())
        return kBadNodeEntry;
    if (node.IsLeaf())
        return KeyLengthOf(cb, entry) ? kOk : kBadKeyLength;
    return entry.Child() >= 0 && entry.Child() < cb.blocks_used ? kOk : kBadIndexPointer;
}

int NodeDamage(ixf_control_block& cb, const Node& node)
{
    if (node.free < 0 || node.free > kEntryArea)
        return kBadNodeSpace;
    if (node.count < 0 || node.count > kMaxEntries)
        return kBadNodeCount;
    if (node.next == node.prev && node.next != kNoBlock)
        return kCircularNode;
    if (node.next < kNoBlock)
        return kBadForwardPointer;
    if (node.prev < kNoBlock)
        return kBadReversePointer;
    for (int slot = 0; slot < node.readable; ++slot) {
        if (const int damage = EntryDamage(cb, node, node[slot]))
            return damage;
    }
    const kn::ByteView rest(node.area + node.Used(), node.area + kEntryArea);
    if (node.readable < node.count)
        return !rest.empty() && rest[0] < rest.size() ? kBadNodeEntry : kBadNodeCount;
    return std::ranges::all_of(rest, [](uint8_t byte) { return byte == 0; }) ? kOk : kBadNodeCount;
}

bool IsCleanFreeBlock(const Node& node)
{
    return node.leftmost == kNoBlock && node.prev == kNoBlock && node.level == kFreeLevel &&
           node.count == 0 && node.free == kEntryArea;
}

class Checker {
public:
    Checker(ixf_control_block& cb, Progress progress) : cb_(cb), progress_(progress) {}

    int CheckFile()
    {
        cb_.stop_code = cb_.check_block = cb_.check_code = 0;
        for (tree_ = 0; tree_ <= kLastTree; ++tree_) {
            if (const int result = TreeExists(cb_, tree_) ? CheckTree() : kOk)
                return result;
        }
        return CheckFreeChain();
    }

private:
    // The node that was visited last on a level.
    struct Visited {
        int32_t block = kNoBlock;
        int32_t next = kNoBlock;
    };

    int Found(int damage, int32_t block)
    {
        cb_.check_code = damage;
        cb_.check_block = block;
        return kDamageFound;
    }

    bool Read(int32_t block, Node& copy)
    {
        const Node* node = nullptr;
        if (Pool().Fetch(cb_, block, node) != kOk)
            return false;
        copy = *node;
        return true;
    }

    int CheckTree()
    {
        if (!IsConsistent(cb_, tree_))
            return Found(kCorruptHeader, kNoBlock);
        const int32_t block = TreeRoot(cb_, tree_);
        Node root;
        if (!Read(block, root) || root.level < 0 || root.level + 1 != TreeHeight(cb_, tree_))
            return Found(kBadRoot, block);

        sequence_ = {};
        std::ranges::fill(visited_, Visited{});
        if (const int result = CheckSubtree(block, root))
            return result;
        for (const Visited& last : visited_) {
            if (last.next != kNoBlock)
                return WrongLink(last);
        }
        return sequence_.InsideRecord() ? Found(kBadKeySequence, visited_[0].block) : kOk;
    }

    int CheckSubtree(int32_t block, const Node& node)
    {
        if (const int damage = NodeDamage(cb_, node))
            return Found(damage, block);
        Visited& last = visited_[node.level];
        if (node.prev != last.block)
            return Found(kBadReversePointer, block);
        if (last.block != kNoBlock && last.next != block)
            return WrongLink(last);
        last = {block, node.next};
        if (node.IsLeaf())
            return CheckLeaf(block, node);

        for (int place = 0; place < node.OwnChildren(); ++place) {
            Node child;
            if (!Read(node.Child(place), child))
                return Found(kUnreadableNode, node.Child(place));
            if (child.level != node.level - 1)
                return Found(kBadLevelPointer, node.Child(place));
            if (const int result = CheckSubtree(node.Child(place), child))
                return result;
        }
        return kOk;
    }

    // The node's `next` does not lead to the node that follows it.
    int WrongLink(const Visited& from)
    {
        if (from.next == kNoBlock)
            return Found(kBadForwardPointer, from.block);
        Node node;
        return Found(Read(from.next, node) ? kBadReversePointer : kUnreadableNode, from.next);
    }

    int CheckLeaf(int32_t block, const Node& leaf)
    {
        if (const int stop = progress_.Report(cb_); stop != kOk || leaf.count == 0)
            return stop;
        for (int slot = 0; slot < leaf.count; ++slot) {
            if (!KeyRules(cb_, leaf[slot].Index()).CanCompare())
                return kBadDescriptors;
            if (!sequence_.Admits(cb_, leaf[slot]))
                return Found(kBadKeySequence, block);
            sequence_.Accept(leaf[slot]);
        }
        Path path;
        const bool reached = DescendTo(cb_, tree_, SortKeyOf(leaf[leaf.count - 1]), path) == kOk &&
                             path.blocks[0] == block && path.slots[0] == leaf.count - 1;
        return reached ? kOk : Found(kBadNodeEntry, block);
    }

    int CheckFreeChain()
    {
        int32_t left = LongestChain(cb_);
        Node node;
        for (int32_t block = cb_.free_head; block != kNoBlock; block = node.next) {
            if (const int stop = progress_.Report(cb_))
                return stop;
            if (!Read(block, node))
                return Found(kUnreadableNode, block);
            if (!IsCleanFreeBlock(node) || left-- == 0)
                return Found(kBadFreeNode, block);
        }
        return kOk;
    }

    ixf_control_block& cb_;
    Progress progress_;
    int tree_ = 0;
    EntrySequence sequence_;
    Visited visited_[kMaxLevels];
};

} // namespace

int ixf_check_file(ixf_control_block* cb, ixf_progress_fn progress, intptr_t data)
{
    return OnOpenFile(cb, [&] {
        const int result = InOwnBracket(*cb, [&] { return Checker(*cb, {progress, data}).CheckFile(); });
        // A failed call of the system has the number of damage; only damage names its code.
        return result == kDamageFound && cb->check_code == 0 ? AsTransferFailure(*cb, kFailed) : result;
    });
}

int ixf_check_file_quiet(ixf_control_block* cb)
{
    return ixf_check_file(cb, nullptr, 0);
}
