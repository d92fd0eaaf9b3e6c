// Giving an index a tree of its own, and dropping a tree with all that it holds.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/cursor.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/space.h"

using namespace kn::recmgr;

namespace {

// What a tree of one leaf needs to split.
constexpr int kSpareForNewTree = 2;

int PlantTree(ixf_control_block& cb, int tree)
{
    // The leaf itself needs a block when the free list is empty: 3 are asked for then, otherwise
    // 2.
    if (const int result = GrowFile(cb, kSpareForNewTree + (cb.free_head == kNoBlock ? 1 : 0)))
        return result;
    int32_t root = kNoBlock;
    if (const int result = AllocBlock(cb, tree, root))
        return result;
    if (const int result = Pool().Store(cb, root, Node::Empty(0, IsSwapped(cb))))
        return result;
    // The root is entered only once its empty leaf is stored, so a failure above leaves no root
    // that leads to an unwritten block. Height 1 is a leaf alone.
    SetTreeRoot(cb, tree, root, 1);
    return kOk;
}

void MapIndex(ixf_control_block& cb, int position, int tree)
{
    // The table has 59 positions, but cursors are marked only up to index 57.
    if (position <= kLastIndex)
        cb.cursors[position].stale = true;
    cb.index_trees[position] = static_cast<uint8_t>(tree);
}

int AddIndex(ixf_control_block& cb, int position, int tree)
{
    // The range check also keeps the tree number within the byte that MapIndex stores it in.
    if (tree < 1 || tree > kLastTree || position < 1 || position > kTableSize)
        return kBadArgument;
    // Several positions may share a tree, so one that exists is taken as it is.
    if (!TreeExists(cb, tree)) {
        if (const int result = PlantTree(cb, tree))
            return result;
    }
    MapIndex(cb, position, tree);
    return NoteHeaderChange(cb);
}

// A circular chain ends at the block that is already free.
int FreeLevel(ixf_control_block& cb, int32_t block, int level)
{
    while (block != kNoBlock) {
        const Node* node = nullptr;
        if (const int result = FetchBlock(cb, block, level, node))
            return result == kDamagedTree ? kUnreadableNode : result;
        // Read before the block is freed, as `node` may point into the pool's copy of it.
        const int32_t next = node->next;
        if (const int result = NoteIfTorn(cb, FreeBlock(cb, block)))
            return result;
        block = next;
    }
    return kOk;
}

// Root and left edge are checked before anything changes. The edge also gives the first block of
// each level, from which FreeLevel follows the `next` links, so no branch has to be read for its
// children once freeing starts.
int DropTree(ixf_control_block& cb, int tree)
{
    const Node* root = nullptr;
    if (FetchBlock(cb, TreeRoot(cb, tree), TreeHeight(cb, tree) - 1, root) != kOk)
        return kBadRoot;
    Path edge;
    if (DescendLeftEdge(cb, tree, edge) != kOk)
        return kUnreadableNode;

    SetTreeRoot(cb, tree, 0, 0);
    for (int position = 1; position <= kTableSize; ++position) {
        if (cb.index_trees[position] == tree)
            MapIndex(cb, position, 0);
    }
    // A tree of height 3 is freed at levels 2, 1 and 0.
    for (int level = edge.rootLevel; level >= 0; --level) {
        if (const int result = FreeLevel(cb, edge.blocks[level], level))
            return result;
    }
    return kOk;
}

} // namespace

int ixf_add_index(ixf_control_block* cb, int position, int tree)
{
    return OnWritableFile(
        cb, [&] { return InUpdateBracket(*cb, [&] { return AddIndex(*cb, position, tree); }); });
}

int ixf_drop_tree(ixf_control_block* cb, int tree)
{
    return OnWritableFile(cb, [&]() -> int {
        // DropTree does not check the number itself, and a bad one is turned away before the
        // update bracket opens.
        if (tree < 1 || tree > kLastTree)
            return kBadArgument;
        return InUpdateBracket(*cb, [&] { return DropTree(*cb, tree); });
    });
}
