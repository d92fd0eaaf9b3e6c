// The B+trees. Entries are ordered by index, key, number and segment. A separator is the sort key of the
// last entry to its left, so an equal target goes left; the nodes of each level are chained both ways.
#pragma once

#include "recmgr/detail/disk.h"
#include "recmgr/detail/keys.h"

#include <optional>

namespace kn::recmgr {

// What a search that may only look into the pool answers when that is not enough. Callers never see it.
inline constexpr int kNotCached = -303;

// Where a walk takes its nodes from. A find lands on a leaf that it seldom comes back to before the pool
// would let it go, so `FileLending` reads a leaf that the pool lacks, where the pool has no free buffer,
// into a buffer of its own, in place where the map shows it: it costs no other block its place, and stands
// until the next such read or as BufferPool::LendingBuffer tells. So does a branch node where the pool
// would give up another branch node for it: on a tree whose branches outgrow the pool, those that it holds
// then stay. Only a call that reads, inside a bracket, may ask for it.
enum class Source { File, PoolOnly, FileLending };

enum class Bias {
    BeforeFirst = -1, // of the index, whatever the key
    None = 0,
    AfterLast = 1,
};

// A place in the order of a tree. The key's bytes must not lie in the pool.
struct SortKey {
    int index;
    ByteView key;
    int32_t number = 0;
    int segment = 0;
    Bias bias = Bias::None;
};

inline SortKey SortKeyOf(Entry entry)
{
    return {entry.Index(), entry.Body(), entry.Number(), entry.Segment()};
}

// None when the entry names no index, or holds no whole key of it.
std::optional<size_t> KeyLengthOf(ixf_control_block& cb, Entry entry);
// Negative, 0 or positive as the entry lies before, at or after the target. Inline, for a search makes
// a score of them on its way down.
inline int CompareEntry(const KeyRules& rules, Entry entry, const SortKey& target)
{
    if (entry.Index() != target.index)
        return entry.Index() - target.index;
    if (target.bias != Bias::None)
        return -static_cast<int>(target.bias);
    if (const int order = rules.Compare(entry.Body(), target.key))
        return order;
    if (entry.Number() != target.number)
        return entry.Number() < target.number ? -1 : 1;
    return entry.Segment() - target.segment;
}
// Whether the entry lies before the target, for keys that are texts in the order of their bytes and a target
// without a bias.
inline bool BeforeBytewise(Entry entry, const SortKey& target)
{
    if (entry.Index() != target.index)
        return entry.Index() < target.index;
    if (const int order = CompareBytewise(entry.Body(), target.key))
        return order < 0;
    if (entry.Number() != target.number)
        return entry.Number() < target.number;
    return entry.Segment() < target.segment;
}
// The slot of the first entry that is not before the target.
int SearchNode(const KeyRules& rules, const Node& node, const SortKey& target);

// The way that a search took from the root.
struct Path {
    int tree;
    int rootLevel;
    int32_t blocks[kMaxLevels]; // by level
    int slots[kMaxLevels];
    const Node* leaf; // valid until the next call to the pool
};

inline constexpr int kAnyLevel = -1;

// Whether the root of a tree may split: a tree higher than the file takes is one that no opener could walk.
inline bool MaySplitRoot(const Path& path)
{
    return path.rootLevel + 2 < kMaxLevels;
}

// A sound node of that level; one that is not, or lies outside the file, is kDamagedTree.
int FetchBlock(ixf_control_block& cb, int32_t block, int level, const Node*& node,
               Source source = Source::File);
// The same as a copy, to be changed and stored.
int CopyNode(ixf_control_block& cb, int32_t block, int level, Node& copy);
// A chain of more nodes than this runs in a circle.
int32_t LongestChain(const ixf_header& header);

int DescendTo(ixf_control_block& cb, int tree, const SortKey& target, Path& path,
              Source source = Source::File);
inline int DescendTo(ixf_control_block& cb, const SortKey& target, Path& path, Source source = Source::File)
{
    return DescendTo(cb, cb.index_trees[target.index], target, path, source);
}
// The leftmost node of each level.
int DescendLeftEdge(ixf_control_block& cb, int tree, Path& path);

// Changes. Both make every cursor in the tree stale. A failure that leaves the tree half changed is noted
// in `torn_by`, and the bracket's end then marks the file.

// At the place that the path leads to.
int InsertEntry(ixf_control_block& cb, Path& path, Entry entry);
// The record whose first entry the path leads to.
int DeleteRecordEntries(ixf_control_block& cb, Path& path);
// Where a copy goes among the entries that sort as it does: before them, as any insert puts an entry, or
// after every segment of its index, key and number.
enum class Among { BeforeEqual, AfterItsRecord };
// Wherever it belongs, unchecked, from a file of either byte order.
int InsertCopy(ixf_control_block& cb, Entry entry, Among among = Among::BeforeEqual);

// For the algorithms that change trees.

// Stores the path's node of that level, splitting it and its ancestors where they overflow.
int StoreSplitting(ixf_control_block& cb, Path& path, Node& node);
// Finds the parent at or to the right of the path's node on that level, and moves the path there.
int FindParent(ixf_control_block& cb, Path& path, int level, int32_t child, Node& parent, int& place);
// Points a link of a sibling, if there is one, to another block.
int Relink(ixf_control_block& cb, int32_t sibling, int level, int32_t Node::*link, int32_t block);
void MakeCursorsStale(ixf_control_block& cb, int tree);
int NoteIfTorn(ixf_control_block& cb, int result);

} // namespace kn::recmgr
