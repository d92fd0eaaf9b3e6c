// The 608 bytes at the start of the file, and the opener's copy of them.
#pragma once

#include "platform/sys/internal/file_view.h"
#include "recmgr/detail/byte_order.h"
#include "recmgr/internal/control_block.h"

namespace kn::recmgr {

inline constexpr int64_t kChangeCountOffset = 0;

// No sound file holds it. In a control block it means that the copy must be read again before any use.
inline constexpr int32_t kUnknownChangeCount = 0;

// Leaves the copy alone when the header cannot be read or its signature is wrong.
int ReadHeader(ixf_control_block& cb);
// Takes whatever is there, in the copy's own byte order unless told to believe the file's.
int ReadDamagedHeader(ixf_control_block& cb, bool believeByteOrder);
int WriteHeader(ixf_control_block& cb);
int WriteHeaderIfDirty(ixf_control_block& cb);
// Writes a changed header now or later, as the commit mode says.
int NoteHeaderChange(ixf_control_block& cb);
// kUnknownChangeCount when it cannot be read. In the same read, whether the update word is set.
int32_t ReadChangeCount(const ixf_control_block& cb, bool& marked);

// Whether nobody has changed the file since the opener's last bracket, as far as the map tells without a
// call of the system. The pool took its blocks inside brackets, where no writer writes, so they are of the
// committed state that the count names; outside a bracket only the pool is read, never the file. A writer
// whose blocks reach the file ahead of its count is still in its update, or was cut off and is put back to
// that same state: either way the pool's answer is the file's last committed one. Without a map, or once the
// count has moved, only a bracket can tell.
inline bool PoolIsCurrent(const ixf_control_block& cb)
{
    uint32_t count = 0;
    return cb.view && cb.view->LoadWord(kChangeCountOffset, count) &&
           cb.change_count != kUnknownChangeCount &&
           Ordered(static_cast<int32_t>(count), IsSwapped(cb)) == cb.change_count;
}

inline bool WritesHeaderAtOnce(const ixf_control_block& cb)
{
    return cb.commit_mode != kCommitDeferred && cb.commit_mode != kCommitGuarded;
}

// A tree other than 0 has no blocks while its root is 0.
inline bool TreeExists(const ixf_header& header, int tree)
{
    return tree == 0 || (tree <= kLastTree && header.tree_roots[tree] != 0);
}
inline int32_t TreeRoot(const ixf_header& header, int tree)
{
    return tree == 0 ? header.root0 : TreeExists(header, tree) ? header.tree_roots[tree] : kNoBlock;
}
inline int TreeHeight(const ixf_header& header, int tree)
{
    return tree == 0 ? header.height0 : header.tree_heights[tree];
}
void SetTreeRoot(ixf_header& header, int tree, int32_t root, int height);

} // namespace kn::recmgr
