// What the public calls share: checking the control block, running inside a bracket, leaving the result.
#pragma once

#include "recmgr/detail/disk.h"
#include "recmgr/detail/lock_bytes.h"
#include "recmgr/internal/ixf.h"

namespace kn::recmgr {

inline constexpr std::string_view kFirstGuards = "VA";
inline constexpr std::string_view kLastGuards = "LIDATE";
inline constexpr char kStateOpen = 'O';
inline constexpr char kStateClosed = 'C';

inline bool IsOpen(const ixf_control_block* cb)
{
    return cb && cb->state == kStateOpen &&
           std::string_view(cb->first_guards, sizeof cb->first_guards) == kFirstGuards &&
           std::string_view(cb->last_guards, sizeof cb->last_guards) == kLastGuards;
}

int OnOpenFile(ixf_control_block* cb, auto body)
{
    if (!cb)
        return kNotOpen;
    return cb->result = IsOpen(cb) ? body() : kNotOpen;
}

int OnIndex(ixf_control_block* cb, int index, auto body)
{
    return OnOpenFile(cb, [&]() -> int { return index >= 1 && index <= kLastIndex ? body() : kBadArgument; });
}

int OnWritableFile(ixf_control_block* cb, auto body)
{
    return OnOpenFile(cb, [&]() -> int { return CanUpdate(*cb) ? body() : kReadOnly; });
}

int OnWritableIndex(ixf_control_block* cb, int index, auto body)
{
    return OnWritableFile(cb, [&] { return OnIndex(cb, index, body); });
}

int BeginRead(ixf_control_block& cb);
int EndRead(ixf_control_block& cb);
int BeginUpdate(ixf_control_block& cb);
int EndUpdate(ixf_control_block& cb);

// A failure of the bracket's end overrides the body's result.
int InBracket(ixf_control_block& cb, bool update, auto body)
{
    if (const int result = update ? BeginUpdate(cb) : BeginRead(cb))
        return result;
    const int result = body();
    return FirstFailure(update ? EndUpdate(cb) : EndRead(cb), result);
}

int InReadBracket(ixf_control_block& cb, auto body)
{
    return InBracket(cb, false, body);
}

int InUpdateBracket(ixf_control_block& cb, auto body)
{
    return InBracket(cb, true, body);
}

// The strongest bracket that the opener's access allows.
int InOwnBracket(ixf_control_block& cb, auto body)
{
    return InBracket(cb, CanUpdate(cb), body);
}

// The dirty header, then the dirty blocks, then a flush.
int WriteBackAll(ixf_control_block& cb);
// The flush that a file owes since it grew.
int FlushGrowth(ixf_control_block& cb);

// A record lock lasts only while its index stays on the record.
inline int ReleaseOwnLock(ixf_control_block& cb, int index)
{
    return !cb.index_lock[index] || ixf_unlock_record(&cb, index) == kOk ? kOk : kUnlockFailed;
}
// Whether a former holder of this opener's slot has left record locks behind.
int HasStaleLocks(ixf_control_block& cb, bool& found);
int RemoveStaleLocks(ixf_control_block& cb);

// Readies a block for an opener, closed and holding nothing.
void ResetControlBlock(ixf_control_block& cb, std::string_view path, char share, int access);
bool OpenExclusiveHandle(ixf_control_block& cb);
// Gives the file up if it cannot be closed in order.
int CloseForGood(ixf_control_block& cb);

} // namespace kn::recmgr
