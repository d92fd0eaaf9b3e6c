// The byte locks by which the users of a shared file keep out of each other's way. An exclusive opener
// takes none.
#pragma once

#include "recmgr/internal/control_block.h"

namespace kn::recmgr {

inline constexpr int kNoSlot = -1;

inline bool IsShared(const ixf_control_block& cb)
{
    return cb.share != kExclusive;
}

bool TryUserSlot(ixf_control_block& cb, int slot);
int ReleaseUserSlot(ixf_control_block& cb);
// Whether another opener holds the slot.
bool IsUserAlive(const ixf_control_block& cb, int slot);

// Releases the reader bytes held, then waits for those wanted.
int SetBracketLock(ixf_control_block& cb, BracketLock wanted);
int TakeWriterByte(ixf_control_block& cb);
int ReleaseWriterByte(ixf_control_block& cb);
// New readers queue behind a writer, so that a stream of them cannot starve it.
int WaitWriterFree(ixf_control_block& cb);

} // namespace kn::recmgr
