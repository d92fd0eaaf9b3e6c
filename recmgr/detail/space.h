// Where blocks come from: the chain of freed ones first, then the zeroed blocks written ahead at the end of
// the file. Growing ahead of need means that a full disk stops a change before it begins.
#pragma once

#include "recmgr/internal/control_block.h"

namespace kn::recmgr {

// Makes sure of that many zeroed blocks beyond those in use.
int GrowFile(ixf_control_block& cb, int spare);
int AppendZeroBlocks(ixf_control_block& cb, int count);
int AllocBlock(ixf_control_block& cb, int tree, int32_t& block);
int FreeBlock(ixf_control_block& cb, int32_t block);

} // namespace kn::recmgr
