// The 608 bytes at the start of the file, and the opener's copy of them.
#pragma once

#include "recmgr/internal/control_block.h"

namespace kn::recmgr {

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
