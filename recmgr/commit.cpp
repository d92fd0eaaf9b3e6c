// Commit modes, and the words of the header that belong to the application.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/rollback.h"

using namespace kn::recmgr;

namespace {

int SetCommitMode(ixf_control_block& cb, int mode)
{
    if (mode < kCommitDeferred || mode > kCommitGuarded)
        return kFailed;
    if (IsShared(cb) && (mode == kCommitLeaves || mode == kCommitBlocks))
        mode = kCommitHeader;
    if (mode == cb.commit_mode)
        return kOk;
    // The guarded mode keeps nothing dirty between brackets, and flushes its rollback file: what was left
    // dirty, and unflushed images, are written here.
    if (mode == kCommitGuarded && CanUpdate(cb) && cb.update_depth == 0 &&
        (cb.header_dirty || cb.marker_written || Pool().HasDirty(cb))) {
        if (const int result = WriteBackAll(cb))
            return result;
        if (const int result = cb.marker_written ? EndRollback(cb) : kOk)
            return result;
    }
    // The other modes write without waiting for the readers first.
    if (cb.update_depth > 0) {
        if (const int result = SetBracketLock(cb, BracketLock::AllReaderBytes))
            return result;
    }
    cb.commit_mode = mode;
    return kOk;
}

int ChangeHeader(ixf_control_block& cb, auto change)
{
    return InUpdateBracket(cb, [&] {
        change();
        return NoteHeaderChange(cb);
    });
}

} // namespace

int ixf_set_commit_mode(ixf_control_block* cb, int mode)
{
    return OnOpenFile(cb, [&] { return SetCommitMode(*cb, mode); });
}

int ixf_commit(ixf_control_block* cb)
{
    return OnOpenFile(cb, [&] {
        cb->detail = kOk;
        return InUpdateBracket(*cb, [&] {
            const int result = WriteBackAll(*cb);
            return result != kOk ? result : FlushGrowth(*cb);
        });
    });
}

int ixf_next_serial(ixf_control_block* cb)
{
    return OnOpenFile(cb, [&] {
        return ChangeHeader(*cb, [&] {
            cb->number = cb->serial_counter;
            cb->serial_counter = static_cast<int32_t>(static_cast<uint32_t>(cb->number) + 1);
        });
    });
}

int ixf_set_serial(ixf_control_block* cb, int32_t value)
{
    return OnWritableFile(cb, [&] { return ChangeHeader(*cb, [&] { cb->serial_counter = value; }); });
}

int ixf_get_app_word(ixf_control_block* cb)
{
    return OnOpenFile(cb, [&] {
        return InReadBracket(*cb, [&] {
            cb->number = cb->app_word;
            return kOk;
        });
    });
}

int ixf_set_app_word(ixf_control_block* cb, int32_t value)
{
    return OnWritableFile(cb, [&] { return ChangeHeader(*cb, [&] { cb->app_word = value; }); });
}

int ixf_get_app_header(ixf_control_block* cb, void* buffer, int length)
{
    return OnOpenFile(cb, [&] {
        return InReadBracket(*cb, [&] {
            cb->length = cb->app_len;
            cb->record_size = std::clamp(length, 0, cb->app_len);
            std::copy_n(cb->app_data, cb->record_size, static_cast<uint8_t*>(buffer));
            return cb->record_size < cb->length ? kBufferTooShort : kOk;
        });
    });
}

int ixf_set_app_header(ixf_control_block* cb, const void* data, int length)
{
    return OnWritableFile(cb, [&]() -> int {
        if (length < 0 || length > kMaxAppData)
            return kBadArgument;
        return ChangeHeader(*cb, [&] {
            uint8_t* end = std::copy_n(static_cast<const uint8_t*>(data), length, cb->app_data);
            std::fill(end, std::end(cb->app_data), 0);
            cb->app_len = length;
        });
    });
}
