// Finding the way down a tree, which may be damaged in any manner.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/tree.h"

namespace kn::recmgr {
namespace {

// The node's header and the start of its first entry.
constexpr size_t kLeafHead = 64;

// The pool is asked once: a block that it holds is found, and one that it would have to give up another
// for is read beside it.
[[gnu::always_inline]] inline int FetchOrLend(ixf_control_block& cb, int32_t block, int level,
                                              const Node*& node)
{
    node = Pool().Peek(cb, block);
    if (node)
        return kOk;
    if (!(level == 0 ? Pool().GivesUpBlockNext() : Pool().GivesUpBranchNext()))
        return Pool().FetchAbsent(cb, block, node);
    Node& lent = Pool().LendingBuffer();
    const int result = ReadInPlace(cb, block, lent);
    if (result == kOk)
        Pool().Lent(cb, block);
    node = &lent;
    return result;
}

// A find compares a dozen entries a node: where keys are texts in the order of their bytes, the rules are
// asked that once, and a walk down asks them once for all its nodes.
bool SearchesBytewise(const KeyRules& rules, const SortKey& target)
{
    return target.bias == Bias::None && rules.ComparesBytes();
}

// SearchNode and FetchBlock, written out in the walk down, which takes both at every level of the tree.
[[gnu::always_inline]] inline int Search(const KeyRules& rules, bool bytewise, const Node& node,
                                         const SortKey& target)
{
    if (!bytewise)
        return LowerBound(node, [&](Entry entry) { return CompareEntry(rules, entry, target) < 0; });
    const auto before = [&](Entry entry) { return BeforeBytewise(entry, target); };
    if (const KeyPrefixes* prefixes = Pool().PrefixesOf(node)) {
        if (const int slot = prefixes->Search(node, target, before); slot >= 0)
            return slot;
    }
    return LowerBound(node, before);
}

[[gnu::always_inline]] inline int Fetch(ixf_control_block& cb, int32_t block, int level, const Node*& node,
                                        Source source)
{
    int result = kOk;
    if (source == Source::PoolOnly) {
        node = Pool().Peek(cb, block);
        if (!node)
            return kNotCached;
    } else {
        result = source == Source::File ? Pool().Fetch(cb, block, node) : FetchOrLend(cb, block, level, node);
    }
    if (result != kOk) {
        // A failing disk says nothing about the tree, and a repair throws away what it takes for damaged.
        if (result == kFailed)
            return AsTransferFailure(cb, result);
        return result == kShortRead || result == kNegativeBlock ? kDamagedTree : result;
    }
    return node->IsSound() && (level == kAnyLevel || node->level == level) ? kOk : kDamagedTree;
}

} // namespace

int SearchNode(const KeyRules& rules, const Node& node, const SortKey& target)
{
    return Search(rules, SearchesBytewise(rules, target), node, target);
}

int FetchBlock(ixf_control_block& cb, int32_t block, int level, const Node*& node, Source source)
{
    return Fetch(cb, block, level, node, source);
}

namespace {

// Goes down from the root, asking `choose` for the slot in each node.
int WalkDown(ixf_control_block& cb, int tree, Path& path, Source source, bool movesRight, auto choose)
{
    int32_t block = TreeRoot(cb, tree);
    const Node* node = nullptr;
    if (const int result = Fetch(cb, block, kAnyLevel, node, source))
        return result;
    path.tree = tree;
    path.rootLevel = node->level;
    for (int32_t sidesteps = 0;;) {
        int level = node->level;
        const int slot = choose(*node);
        path.blocks[level] = block;
        path.slots[level] = slot;
        if (node->IsLeaf()) {
            path.leaf = node;
            return kOk;
        }
        if (movesRight && slot == node->OwnChildren()) {
            if (++sidesteps > LongestChain(cb))
                return kDamagedTree;
            block = node->next;
        } else {
            block = node->Child(slot);
            --level;
        }
        // A leaf that a find may read beside the pool is seldom in the processor's cache: the head of it
        // in the mapped file, which tells how much of it is in use, is on its way while the pool is asked.
        if (level == 0 && source == Source::FileLending)
            HintBlock(cb, block, kLeafHead);
        if (const int result = Fetch(cb, block, level, node, source))
            return result;
    }
}

} // namespace

std::optional<size_t> KeyLengthOf(ixf_control_block& cb, Entry entry)
{
    if (!entry.HasValidIndex())
        return {};
    const size_t length = KeyRules(cb, entry.Index()).Length(entry.Body());
    if (length > std::min<size_t>(entry.Body().size(), kSegmentRoom))
        return {};
    return length;
}

int CopyNode(ixf_control_block& cb, int32_t block, int level, Node& copy)
{
    const Node* node = nullptr;
    const int result = FetchBlock(cb, block, level, node);
    if (result == kOk)
        copy = *node;
    return result;
}

int32_t LongestChain(const ixf_header& header)
{
    return std::clamp(header.blocks_written, 1, kMaxBlocks);
}

int DescendTo(ixf_control_block& cb, int tree, const SortKey& target, Path& path, Source source)
{
    const KeyRules rules(cb, target.index);
    if (target.bias == Bias::None && !rules.CanCompare())
        return kBadDescriptors;
    const bool bytewise = SearchesBytewise(rules, target);
    return WalkDown(cb, tree, path, source, true,
                    [&](const Node& node) { return Search(rules, bytewise, node, target); });
}

int DescendLeftEdge(ixf_control_block& cb, int tree, Path& path)
{
    if (const int result = WalkDown(cb, tree, path, Source::File, false, [](const Node&) { return 0; }))
        return result;
    return path.rootLevel + 1 == TreeHeight(cb, tree) ? kOk : kDamagedTree;
}

int FindParent(ixf_control_block& cb, Path& path, int level, int32_t child, Node& parent, int& place)
{
    for (int32_t left = LongestChain(cb); left > 0; --left) {
        if (const int result = CopyNode(cb, path.blocks[level], level, parent))
            return result;
        for (place = 0; place < parent.OwnChildren(); ++place) {
            if (parent.Child(place) == child)
                return kOk;
        }
        path.blocks[level] = parent.next;
    }
    return kDamagedTree;
}

} // namespace kn::recmgr
