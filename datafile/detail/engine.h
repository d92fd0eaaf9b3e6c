// The record manager as this layer uses it: results as statuses, and its paired calls as scopes.
#pragma once

#include "datafile/internal/file_block.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/internal/threads.h"
#include "recmgr/internal/ixf.h"

namespace kn::datafile {

// For a failed call of the operating system; never Ok.
short LastErrorStatus();

inline short StatusOf(int result)
{
    return result == recmgr::kOk ? +Status::Ok : knio_map_engine_status(result);
}
// For a call on the file as a whole, whose "not found" stands for whatever the operating system refused.
short StatusOfFileCall(int result);

constexpr short FirstFailure(short first, short second)
{
    return first != Status::Ok ? first : second;
}

// A new, exclusive file that writes late, with a tree for each index up to that one and for the attachments.
short CreateEngine(ixf_control_block* cb, const char* path, int lastIndex, const char* like = nullptr);
// The file is closed afterwards, whatever the status.
short CloseEngine(ixf_control_block* cb);
// Closes without writing anything.
void AbandonEngine(ixf_control_block* cb);

inline bool IsExclusive(const ixf_control_block* cb)
{
    return cb->share == recmgr::kExclusive;
}

// A flush that fails here must not pass for "not found" or "duplicate key".
inline short EndUpdate(ixf_control_block* cb)
{
    return StatusOfFileCall(ixf_end_update(cb));
}

short InUpdate(ixf_control_block* cb, auto work)
{
    if (const short status = StatusOf(ixf_begin_update(cb)))
        return status;
    const short status = work();
    return FirstFailure(status, EndUpdate(cb));
}

short InRead(ixf_control_block* cb, auto work)
{
    if (const short status = StatusOf(ixf_begin_read(cb)))
        return status;
    const short status = work();
    return FirstFailure(status, StatusOf(ixf_end_read(cb)));
}

// Repeats for as long as the file was opened to wait. An attempt opens and closes its own update bracket:
// while one is open, the holder of the lock cannot let go.
short RetryWhileInUse(const knio_file_block& block, auto attempt)
{
    short status = attempt();
    if (status != Status::InUse || block.lockWait <= 0)
        return status;
    const uint64_t deadline = GetTickCount64() + uint64_t{1000} * block.lockWait;
    do {
        Sleep(block.lockWait);
        status = attempt();
    } while (status == Status::InUse && GetTickCount64() < deadline);
    return status;
}

// Lets the reads of a scope be answered from the pool, unless the caller asked for a fresh look at the file.
// A read that goes to the file brings that many more leaves along, which only a scan has a use for.
class ReadAhead {
public:
    static constexpr int kOff = -1;

    explicit ReadAhead(knio_file_block& block, int buffers = 0);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    bool IsOn() const { return cb_ != nullptr; }

private:
    ixf_control_block* cb_ = nullptr;
};

// Puts an index back on its record, and its lock on that, when a scope that moves it ends.
class KeptPlace {
public:
    KeptPlace(ixf_control_block* cb, int index);
    KeptPlace(const KeptPlace&) = delete;
    KeptPlace& operator=(const KeptPlace&) = delete;
    ~KeptPlace();

private:
    ixf_control_block* cb_;
    int index_;
    ixf_cursor place_;
    bool locked_;
};

// Fills a record from what the last read has delivered into the block's `stored`.
short ExpandStored(const knio_file_block& block, std::span<uint8_t> record);

// Whether the index was left on that record. Asks nothing of the file.
bool StandsOn(const ixf_control_block* cb, int index, std::string_view key, int32_t number);
// Whether it stands there, this user has the record's lock, and the record is still in the file.
bool Holds(ixf_control_block* cb, int index, std::string_view key, int32_t number);

// Moves the index to that record or entry. Where it is not there, as when another user has deleted it, the
// index stands where it would be, as a delete leaves it: a step either way reaches its neighbours.
short FindOrStandAtPlace(ixf_control_block* cb, int index, const std::string& key, int32_t number);

// Gives emptied blocks back to the file, and leaves the index so that a step forward reaches the next record.
short DeleteEntry(ixf_control_block* cb, int index, const std::string& key, int32_t number);

} // namespace kn::datafile
