// A header is a single record. All headers share one index, and so one place and one lock.
#include "datafile/detail/file_table.h"
#include "datafile/detail/values.h"

using namespace kn;
using namespace kn::datafile;

namespace {

bool Find(knio_file_block& block, short header)
{
    block.lockedHeader = 0;
    return ixf_find(block.engine.get(), kHeaderIndex, kHeaderKey, header, nullptr, 0) == recmgr::kOk;
}

short Free(knio_file_block& block, short header)
{
    block.headerBuffers[header].clear();
    if (block.lockedHeader != header)
        return Status::Ok;
    block.lockedHeader = 0;
    return StatusOf(ixf_unlock_record(block.engine.get(), kHeaderIndex));
}

// Any move of the header index gives up the lock that it holds. A read without lock, of another header or of
// the held one, keeps that lock all along instead, and puts the index back on the held header. Should the
// header not be found again, it is no longer held, and its lock ends with the file's close.
class HeldHeaderKept {
public:
    HeldHeaderKept(knio_file_block& block, bool keep)
        : block_(block), held_(keep && block.engine->index_lock[kHeaderIndex] ? block.lockedHeader : 0)
    {
        if (held_ != 0)
            block_.engine->index_lock[kHeaderIndex] = false;
    }
    HeldHeaderKept(const HeldHeaderKept&) = delete;
    HeldHeaderKept& operator=(const HeldHeaderKept&) = delete;
    ~HeldHeaderKept()
    {
        if (held_ == 0 || !Find(block_, held_))
            return;
        block_.engine->index_lock[kHeaderIndex] = true;
        block_.lockedHeader = held_;
    }

private:
    knio_file_block& block_;
    short held_;
};

short Read(knio_file_block& block, short header, bool lock)
{
    const ReadAhead ahead(block, lock ? ReadAhead::kOff : 0);
    const HeldHeaderKept kept(block, !lock);
    if (!Find(block, header))
        return Status::HeaderMissing;
    if (lock) {
        if (const short status = knio_lock_with_retry(&block, kHeaderIndex))
            return status;
        block.lockedHeader = header;
    }
    const int length = block.Header(header).length;
    Bytes& buffer = block.headerBuffers[header];
    buffer.assign(length, 0);
    return StatusOf(ixf_read_current(block.engine.get(), kHeaderIndex, buffer.data(), length));
}

short Write(knio_file_block& block, short header)
{
    ixf_control_block* cb = block.engine.get();
    if (!Holds(cb, kHeaderIndex, kHeaderKey, header)) {
        if (!IsExclusive(cb)) {
            // Refused, but the header that is held stays so.
            const HeldHeaderKept kept(block, true);
            return Find(block, header) ? Status::HeaderNotHeld : Status::HeaderMissing;
        }
        if (!Find(block, header))
            return Status::HeaderMissing;
    }
    const knio_head_entry& entry = block.Header(header);
    uint8_t* record = block.headerBuffers[header].data();
    StampFields(block, FieldsOf(entry), record);
    const short status =
        InUpdate(cb, [&] { return StatusOf(ixf_rewrite_current(cb, kHeaderIndex, record, entry.length)); });
    if (status == Status::Ok)
        return Free(block, header);
    return status == Status::WriteProtected ? status : +Status::IoFailure;
}

short WithReadHeader(short file, short header, short (*work)(knio_file_block&, short))
{
    return WithHeader(file, header, [&](knio_file_block& block) {
        return block.headerBuffers[header].empty() ? short{Status::HeaderNotRead} : work(block, header);
    });
}

} // namespace

short knio_rd_header(short file, short header, short lock)
{
    return WithHeader(file, header, [&](knio_file_block& block) {
        const short status = Read(block, header, lock);
        if (status != Status::Ok)
            Free(block, header);
        return status;
    });
}

short knio_wr_header(short file, short header)
{
    return WithReadHeader(file, header, Write);
}

short knio_free_header(short file, short header)
{
    return WithReadHeader(file, header, Free);
}
