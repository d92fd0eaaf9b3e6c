// Opening and closing. A shared opener holds one of the file's user slots from the one to the other.
#include "platform/sys/files.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/cursor.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/rollback.h"

#include <memory>

namespace kn::recmgr {
namespace {

enum class Checks { None, All };

bool OpenHandle(ixf_control_block& cb, DWORD share)
{
    cb.handle = CreateFile(cb.path_name, CanUpdate(cb) ? kReadWrite : GENERIC_READ, share, OPEN_EXISTING);
    if (cb.handle == INVALID_HANDLE_VALUE)
        return false;
    OpenView(cb);
    return true;
}

bool OpenSharedHandle(ixf_control_block& cb)
{
    cb.no_other_writers = cb.share == kDenyWrite && CanUpdate(cb);
    if (OpenHandle(cb, cb.no_other_writers ? FILE_SHARE_READ : kShareAll))
        return true;
    cb.open_error = GetLastError();
    if (OpenExclusiveHandle(cb))
        return true;
    SetLastError(cb.open_error);
    return false;
}

// Every lock ends with the handle.
int ReleaseFile(ixf_control_block& cb)
{
    Pool().Drop(cb);
    ForgetRollback(cb);
    cb.state = kStateClosed;
    cb.user_slot = kNoSlot;
    cb.read_depth = cb.update_depth = 0;
    CloseView(cb);
    return CloseHandle(std::exchange(cb.handle, INVALID_HANDLE_VALUE)) ? kOk : kFailed;
}

// The open's own read bracket, which cannot compare change counts before it has a header.
int BeginFirstRead(ixf_control_block& cb)
{
    if (IsShared(cb) && (WaitWriterFree(cb) != kOk || SetBracketLock(cb, BracketLock::OwnReaderByte) != kOk))
        return kLockFailed;
    cb.read_depth = 1;
    Pool().Drop(cb);
    return cb.detail = ReadHeader(cb);
}

// A reader cannot remove the locks that a slot's dead holder has left, and must not bring them to life.
int TakeSlotAndBegin(ixf_control_block& cb, Checks checks)
{
    for (int slot = 0; slot < kUserSlots; ++slot) {
        if (!TryUserSlot(cb, slot))
            continue;
        if (const int result = BeginFirstRead(cb); result != kOk || CanUpdate(cb) || checks == Checks::None)
            return result;
        bool haunted = false;
        if (const int result = HasStaleLocks(cb, haunted))
            return FirstFailure(TestUpdateWord(cb), result);
        if (!haunted)
            return kOk;
        if (EndRead(cb) != kOk || ReleaseUserSlot(cb) != kOk)
            return kLockFailed;
    }
    return kNoFreeSlot;
}

int BeginAsUser(ixf_control_block& cb, Checks checks)
{
    if (IsShared(cb)) {
        const int result = TakeSlotAndBegin(cb, checks);
        if (result != kNoFreeSlot && result != kLockFailed)
            return result;
        ReleaseFile(cb);
        if (!OpenExclusiveHandle(cb))
            return kCannotShare;
    }
    return BeginFirstRead(cb);
}

// A change of someone who was killed has left the word set. The opener puts the file back as soon as it
// holds it alone: then it opens as if nothing had happened.
int RestoreAtOpen(ixf_control_block& cb)
{
    if (const int tested = TestUpdateWord(cb); tested != kUpdateInterrupted || !CanUpdate(cb))
        return tested;
    if (IsShared(cb) && (SetBracketLock(cb, BracketLock::None) != kOk || TakeWriterByte(cb) != kOk ||
                         SetBracketLock(cb, BracketLock::AllReaderBytes) != kOk)) {
        SetBracketLock(cb, BracketLock::None);
        ReleaseWriterByte(cb);
        return kLockFailed;
    }
    int result = RestoreInterrupted(cb);
    Pool().Drop(cb);
    if (IsShared(cb)) {
        const int locked = SetBracketLock(cb, BracketLock::OwnReaderByte);
        if (FirstFailure(ReleaseWriterByte(cb), locked) != kOk)
            result = FirstFailure(result, kLockFailed);
    }
    return result != kOk ? result : cb.detail = ReadHeader(cb);
}

// Success leaves a read bracket open.
int OpenAndBegin(ixf_control_block& cb, const char* path, char share, int access, Checks checks)
{
    ResetControlBlock(cb, TextOrEmpty(path), share, access);
    if (!path)
        return kBadArgument;
    if (const int result = Pool().Build())
        return result;
    if (!(IsShared(cb) ? OpenSharedHandle(cb) : OpenExclusiveHandle(cb)))
        return kFailed;
    int result = BeginAsUser(cb, checks);
    if (result == kOk) {
        // An unchecked opener takes a file that cannot be put back as it is.
        const int restored = RestoreAtOpen(cb);
        if (checks == Checks::All || restored != kUpdateInterrupted)
            result = restored;
    }
    if (result != kOk) {
        const KeepLastError keep;
        ReleaseFile(cb);
        return result;
    }
    cb.commit_mode = IsShared(cb) ? kCommitHeader : kCommitBlocks;
    cb.state = kStateOpen;
    return kOk;
}

int FinishOpen(ixf_control_block& cb, int result)
{
    result = FirstFailure(result, EndRead(cb));
    if (result == kOk && !IsShared(cb))
        result = FlushWrites(cb);
    if (result != kOk) {
        const KeepLastError keep;
        CloseForGood(cb);
    }
    return result;
}

int MatchKeyTypes(ixf_control_block& cb, const ixf_key_spec* table)
{
    const auto typeOf = [&](int index) { return cb.key_types[index] & kKeyTypeMask; };
    int result = kOk;
    for (int index = 1; !table && index <= kLastUserIndex; ++index) {
        if (typeOf(index) != kTextKey)
            result = kBadKeyType;
    }
    for (const ixf_key_spec& spec : RowsOf(table)) {
        if (const int refused = CheckKeySpec(spec))
            result = refused;
        else if (spec.type != typeOf(spec.index))
            result = kBadKeyType;
        else if (!HasValidDescriptors(spec))
            result = kBadDescriptors;
        else
            cb.descriptors[spec.index] = spec.descriptors;
    }
    return result;
}

// Inside an update bracket that the caller has left open, this leaves the update word set, with nothing
// to put back: that is how a file is marked as damaged.
int WriteBackForClose(ixf_control_block& cb)
{
    if (!CanUpdate(cb))
        return kOk;
    // A lock that stays behind dies with the user slot.
    for (int index = 1; index <= kLastIndex; ++index)
        ReleaseOwnLock(cb, index);
    cb.detail = kOk;
    const int result = AsTransferFailure(cb, WriteBackAll(cb));
    if (result == kOk && cb.update_depth > 1 && cb.marker_written)
        RemoveRollback(cb);
    return result;
}

} // namespace

void ResetControlBlock(ixf_control_block& cb, std::string_view path, char share, int access)
{
    const std::string name(path); // it may lie in the block
    Pool().Drop(cb);
    ForgetRollback(cb);
    cb = {};
    std::ranges::copy(kFirstGuards, cb.first_guards);
    std::ranges::copy(kLastGuards, cb.last_guards);
    std::ranges::fill(cb.cursors, kUnusedCursor);
    CopyText(cb.path_name, name);
    cb.state = kStateClosed;
    cb.share = share;
    cb.access = access == kUpdateAccess ? kUpdateAccess : kReadAccess;
    cb.user_slot = kNoSlot;
    cb.bracket_lock = BracketLock::None;
}

bool OpenExclusiveHandle(ixf_control_block& cb)
{
    cb.share = kExclusive;
    return OpenHandle(cb, kShareNone);
}

int CloseForGood(ixf_control_block& cb)
{
    const int result = ixf_close(&cb);
    if (cb.handle != INVALID_HANDLE_VALUE) {
        const KeepLastError keep;
        ReleaseFile(cb);
    }
    return result;
}

} // namespace kn::recmgr

using namespace kn::recmgr;

int ixf_open(ixf_control_block* cb, const char* path, char share, int access, const ixf_key_spec* key_specs)
{
    int opened = OpenAndBegin(*cb, path, share, access, Checks::All);
    // A reader cannot write the file back: an updating opener does it on its behalf.
    if (opened == kUpdateInterrupted && access != kUpdateAccess) {
        const auto helper = std::make_unique<ixf_control_block>();
        if (ixf_open(helper.get(), path, share, kUpdateAccess, nullptr) == kOk &&
            CloseForGood(*helper) == kOk)
            opened = OpenAndBegin(*cb, path, share, access, Checks::All);
    }
    if (opened != kOk)
        return cb->result = opened;
    int result = MatchKeyTypes(*cb, key_specs);
    if (result == kOk && IsShared(*cb) && CanUpdate(*cb))
        result = RemoveStaleLocks(*cb);
    return cb->result = FinishOpen(*cb, result);
}

int ixf_open_unchecked(ixf_control_block* cb, const char* path, char share, int access)
{
    if (const int result = OpenAndBegin(*cb, path, share, access, Checks::None))
        return cb->result = result;
    return cb->result = FinishOpen(*cb, kOk);
}

int ixf_open_exclusive(ixf_control_block* cb, const char* path)
{
    return ixf_open(cb, path, kExclusive, kUpdateAccess, nullptr);
}

int ixf_restore_interrupted(const char* path)
{
    // Nothing of a file whose word is clear changes: a rollback file beside it is stale.
    uint16_t word = 0;
    if (!path || !HasRollbackFile(path) ||
        !kn::File(path, GENERIC_READ, kn::kShareAll).ReadAt(kUpdateWordOffset, &word, sizeof word) ||
        word == 0)
        return kOk;
    const auto cb = std::make_unique<ixf_control_block>();
    if (const int result = ixf_open_unchecked(cb.get(), path, kExclusive, kUpdateAccess))
        return result;
    return CloseForGood(*cb);
}

bool ixf_delete_file(const char* path)
{
    const std::string_view name = kn::TextOrEmpty(path);
    // The rollback file first: it is named after a file that exists.
    if (!DeleteRollbackFile(name) && ::GetFileAttributes(name) != INVALID_FILE_ATTRIBUTES)
        return false;
    return ::DeleteFile(name) || ::GetFileAttributes(name) == INVALID_FILE_ATTRIBUTES;
}

int ixf_close(ixf_control_block* cb)
{
    return OnOpenFile(cb, [&] {
        if (const int result = InOwnBracket(*cb, [&] { return WriteBackForClose(*cb); }))
            return result;
        if (CanUpdate(*cb) && cb->update_depth == 0)
            RemoveStaleRollback(*cb);
        return ReleaseFile(*cb);
    });
}

int ixf_close_exclusive_handle(ixf_control_block* cb)
{
    return ReleaseFile(*cb);
}

int ixf_close_shared_handle(ixf_control_block* cb)
{
    return ReleaseFile(*cb);
}

int ixf_check_block_size(size_t size)
{
    return size == sizeof(ixf_control_block) ? kOk : kFailed;
}
