/*
 * Keeps a record type's buffer together with the place of its primary key, for callers that read
 * other records in between. KeepPlace takes the snapshot and probes where the key stands; then
 * either GiveBackPlace restores both or ForgetPlace drops the snapshots, not both, since each
 * releases them.
 */
#include "datafile/internal/kept_place.h"

#include "datafile/kniom.h"
#include "datafile/xio.h"

#include <cstring>
#include <string>

namespace kn::datafile {
namespace {

// The primary key of the record in the buffer, field by field, in a form that compares by value; that of a
// cleared buffer when `cleared`.
std::string PrimaryKeyOf(short file, short recordType, bool cleared = false)
{
    xio_rec_def definition{};
    xio_get_rec_def(file, recordType, &definition, kBrief);
    std::string bytes;
    // The key fields are the record type's first ones: with first_field 5 and a count of 2, fields
    // 5 and 6 are read.
    for (short field = definition.first_field; field < definition.first_field + definition.key_field_count;
         ++field) {
        x_value_def value{};
        // Skipped for a cleared buffer, whose fields then count as zeroed values.
        if (!cleared)
            xio_get_field(file, recordType, field, &value);
        // The closing zero marks where the text ends, so that it cannot run into the bytes after
        // it.
        bytes.append(value.alpha, strnlen(value.alpha, sizeof value.alpha)).push_back('\0');
        const auto append = [&](const auto& part) {
            bytes.append(reinterpret_cast<const char*>(&part), sizeof part);
        };
        // Member by member, since padding between the members could differ for equal values.
        append(value.num);
        append(value.yes_no);
        append(value.date);
        append(value.time);
    }
    return bytes;
}

} // namespace

KeptPlace KeepPlace(short file, short recordType)
{
    KeptPlace kept{.buffer = xio_save_record(file, recordType)};
    if (kept.buffer == 0 || IsMergedSet(file))
        return kept;
    // Taken before the probe, which reads another record into the buffer.
    const std::string key = PrimaryKeyOf(file, recordType);
    const short current = xio_rd_current(file, recordType, kPrimaryKey, kNoLock);
    if (current == Status::Ok && PrimaryKeyOf(file, recordType) != key)
        kept.record = xio_save_record(file, recordType);
    else if (current != Status::Ok && key == PrimaryKeyOf(file, recordType, true))
        kept.edge = xio_rd_previous(file, recordType, kPrimaryKey, kNoLock) == Status::Ok
                        ? KeptPlace::Edge::PastEnd
                        : KeptPlace::Edge::BeforeStart;
    // Brings back only the buffer: the key stays where the probes left it until GiveBackPlace, and
    // the snapshot is kept for that.
    xio_restore_record(file, kept.buffer, 0, 1);
    return kept;
}

short GiveBackPlace(short file, short recordType, const KeptPlace& kept)
{
    if (kept.record == 0 && kept.edge == KeptPlace::Edge::None)
        return xio_restore_record(file, kept.buffer, 1, 0);
    // Places the other keys by the buffer; the snapshot is kept, as the reads below overwrite the
    // buffer.
    const short status = xio_restore_record(file, kept.buffer, 1, 1);
    if (kept.record != 0) {
        xio_restore_record(file, kept.record, 0, 0);
        xio_rd_record(file, recordType, kPrimaryKey, kNoLock);
    } else if (kept.edge == KeptPlace::Edge::PastEnd) {
        // With records 1, 2 and 3, this reads 3 and then steps past it, where nothing is found.
        if (xio_rd_last(file, recordType, kPrimaryKey, kNoLock) == Status::Ok)
            xio_rd_next(file, recordType, kPrimaryKey, kNoLock);
    } else if (xio_rd_first(file, recordType, kPrimaryKey, kNoLock) == Status::Ok) {
        xio_rd_previous(file, recordType, kPrimaryKey, kNoLock);
    }
    // No reposition here, which would undo the place just set; this also releases the snapshot.
    xio_restore_record(file, kept.buffer, 0, 0);
    return status;
}

void ForgetPlace(short file, const KeptPlace& kept)
{
    for (const short snapshot : {kept.buffer, kept.record})
        if (snapshot != 0)
            xio_unsave_record(file, snapshot);
}

} // namespace kn::datafile
