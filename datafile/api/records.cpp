// The xio_ calls on headers, records and fields.
#include "datafile/detail/dispatch.h"
#include "datafile/detail/record_fields.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/hooks.h"
#include "platform/sys/internal/clock.h"

#include <atomic>

using namespace kn;
using namespace kn::datafile;

namespace {

constexpr uint64_t kPositionLifetimeSeconds = 1;

std::atomic<xio_read_fn> readCallback;

short Noticed(short file, short kind, short number, short status)
{
    if (const xio_read_fn callback = readCallback; callback && status == Status::Ok)
        callback(file, kind, number);
    return status;
}

// Null for a merged set, and for numbers that name nothing.
PositionCache* PositionOf(short file, short recordType)
{
    knio_file_block* block = nullptr;
    if (IsMergedSet(file) || knio_get_file(file, 0, 0, &block) != Status::Ok ||
        !block->HasRecordType(recordType))
        return nullptr;
    return &block->positions[recordType];
}

// A step hardly moves the scroll bar; any other read may.
enum class Jump { No, Yes };
using ReadCall = LayerCall<short, short, short>;

// One for each read, so that it calls its layer directly.
template <ReadCall single, ReadCall merged, Jump jump>
short Read(short file, short recordType, short key, short lock)
{
    const short status = WithGuard([&] {
        if (PositionCache* cache = jump == Jump::Yes ? PositionOf(file, recordType) : nullptr)
            *cache = {};
        return Route(single, merged, file, recordType, key, lock);
    });
    return Noticed(file, OwnerKind::Record, recordType, Checked(file, status));
}

short AskPosition(short file, short recordType, short key, short* position)
{
    PositionCache* cache = PositionOf(file, recordType);
    if (!cache)
        return knio_get_relative_position(file, recordType, key, position);

    short status = Status::Ok;
    const uint64_t now = GetTickCount64() / 1000;
    if (cache->position < 0 ||
        (cache->uses >= cache->useLimit && now - cache->askedAt > kPositionLifetimeSeconds)) {
        status = knio_get_relative_position(file, recordType, key, position);
        if (std::exchange(cache->position, *position) != *position)
            cache->useLimit = std::exchange(cache->uses, 0);
        cache->askedAt = now;
    }
    cache->uses += cache->uses < INT32_MAX;
    *position = cache->position;
    return status;
}

// Out of line, so that the plain gets of a scan keep nothing for it.
[[gnu::noinline]] short GetAnyField(short file, short owner, short field, x_value_def* value)
{
    short shortForm = 0;
    Unguarded(knio_get_field, kniom_get_field, file, owner, field, value, &shortForm);
    return shortForm;
}

} // namespace

void xio_set_read_callback(xio_read_fn callback)
{
    readCallback = callback;
}

void xio_get_read_callback(xio_read_fn* callback)
{
    *callback = readCallback;
}

short xio_rd_header(short file, short header, short lock)
{
    return Noticed(file, OwnerKind::Header, header, Guarded(knio_rd_header, kSingleOnly, file, header, lock));
}

short xio_wr_header(short file, short header)
{
    return Guarded(knio_wr_header, kSingleOnly, file, header);
}

void xio_free_header(short file, short header)
{
    Guarded(knio_free_header, kSingleOnly, file, header);
}

void xio_clr_record(short file, short record_type)
{
    Unguarded(knio_clr_record, kniom_clr_record, file, record_type);
}

void xio_init_record(short file, short record_type)
{
    Unguarded(knio_init_record, kniom_init_record, file, record_type);
}

void xio_put_field(short file, short owner, short field, const x_value_def* value)
{
    Unguarded(knio_put_field, kniom_put_field, file, owner, field, value);
}

short xio_get_field(short file, short owner, short field, x_value_def* value)
{
    if (short shortForm = 0; GetPlainRecordField(file, owner, field, *value, shortForm))
        return shortForm;
    return GetAnyField(file, owner, field, value);
}

short xio_num(short file, short owner_kind, short owner, const char* name)
{
    short field = 0;
    Unguarded(knio_num, kniom_num, file, owner_kind, owner, name, &field);
    return field;
}

void xio_move_record(short from, short from_type, short to, short to_type)
{
    Checked(0, IsMergedSet(to) ? +Status::NotAvailable
                               : Route(knio_move_record, kSingleOnly, from, from_type, to, to_type));
}

short xio_rd_record(short file, short record_type, short key, short lock)
{
    return Read<knio_rd_record, kniom_rd_record, Jump::Yes>(file, record_type, key, lock);
}

short xio_rd_current(short file, short record_type, short key, short lock)
{
    return Read<knio_rd_current, kniom_rd_current, Jump::Yes>(file, record_type, key, lock);
}

short xio_rd_first(short file, short record_type, short key, short lock)
{
    return Read<knio_rd_first, kniom_rd_first, Jump::Yes>(file, record_type, key, lock);
}

short xio_rd_previous(short file, short record_type, short key, short lock)
{
    return Read<knio_rd_previous, kniom_rd_previous, Jump::No>(file, record_type, key, lock);
}

short xio_rd_last(short file, short record_type, short key, short lock)
{
    return Read<knio_rd_last, kniom_rd_last, Jump::Yes>(file, record_type, key, lock);
}

short xio_rd_next(short file, short record_type, short key, short lock)
{
    StopIfAsked(); // a scan is where a background task spends its time
    return Read<knio_rd_next, kniom_rd_next, Jump::No>(file, record_type, key, lock);
}

short xio_rd_ge(short file, short record_type, short key, short lock)
{
    return Read<knio_rd_ge, kniom_rd_ge, Jump::Yes>(file, record_type, key, lock);
}

short xio_rd_gt(short file, short record_type, short key, short lock)
{
    return Read<knio_rd_gt, kniom_rd_gt, Jump::Yes>(file, record_type, key, lock);
}

short xio_find_record(short file, short record_type, short key)
{
    return Guarded(knio_find_record, kniom_find_record, file, record_type, key);
}

void xio_clear_buffers(short file)
{
    Unguarded(knio_clear_buffers, kniom_clear_buffers, file);
}

short xio_set_relative_position(short file, short record_type, short key, short position)
{
    if (!IsMergedSet(file) && (position < 0 || position > 100))
        return Status::NotFound;
    return Guarded(knio_set_relative_position, kSingleOnly, file, record_type, key, position);
}

short xio_get_relative_position(short file, short record_type, short key)
{
    short position = 0;
    Guarded(AskPosition, kSingleOnly, file, record_type, key, &position);
    return position;
}

short xio_wr_record(short file, short record_type, short* failed_key)
{
    return Guarded(knio_wr_record, kSingleOnly, file, record_type, failed_key);
}

short xio_rep_record(short file, short record_type, short* failed_key)
{
    return Guarded(knio_rep_record, kSingleOnly, file, record_type, failed_key);
}

short xio_del_record(short file, short record_type)
{
    return Guarded(knio_del_record, kSingleOnly, file, record_type);
}

short xio_lock_record(short file, short record_type)
{
    return Guarded(knio_lock_record, kSingleOnly, file, record_type);
}

short xio_unlock_record(short file, short record_type)
{
    return Guarded(knio_unlock_record, kSingleOnly, file, record_type);
}

short xio_test_lock(short file, short record_type)
{
    return Guarded(knio_test_lock, kSingleOnly, file, record_type);
}

short xio_start_writes(short file)
{
    return Guarded(knio_start_writes, kSingleOnly, file);
}

short xio_end_writes(short file)
{
    return Guarded(knio_end_writes, kSingleOnly, file);
}

short xio_save_record(short file, short record_type)
{
    short snapshot = 0;
    Unguarded(knio_save_record, kniom_save_record, file, record_type, &snapshot);
    return snapshot;
}

void xio_unsave_record(short file, short snapshot)
{
    Unguarded(knio_unsave_record, kniom_unsave_record, file, snapshot);
}

short xio_restore_record(short file, short snapshot, short reposition, short keep)
{
    return Guarded(knio_restore_record, kniom_restore_record, file, snapshot, reposition, keep);
}
