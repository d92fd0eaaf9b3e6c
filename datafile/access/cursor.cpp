#include "datafile/access.h"

#include "base/values/internal/xval.h"
#include "datafile/internal/hooks.h"
#include "datafile/kniom.h"
#include "datafile/xio.h"

#include <algorithm>
#include <utility>

using namespace kn;
using namespace kn::datafile;

knioCursor::knioCursor(const knioTable& table, short index) : knioCursor(table.File(), table.TableID(), index)
{
    table.AttachCursor(*this);
}

void knioCursor::GetColumnData(const CString& name, knData& value) const
{
    if (const short field = xio_num(Number(), OwnerKind::Record, table_, name))
        LoadValue(Number(), field, value);
    else
        value.SetVal(knioXval(x_value_def{}));
}

void knioCursor::SetColumnData(const CString& name, const knData& value)
{
    if (const short field = xio_num(Number(), OwnerKind::Record, table_, name))
        StoreValue(Number(), field, value);
}

knioStatus::Status knioCursor::Deliver(short status)
{
    if (status == kn::Status::Ok)
        columns_.Load(Number());
    return knioStatus::ConvertToKnio(status);
}

short knioCursor::Step(Direction direction) const
{
    return (direction == Direction::Forward ? xio_rd_next : xio_rd_previous)(Number(), table_, index_,
                                                                             kNoLock);
}

short knioCursor::JumpToRange(Direction direction) const
{
    if (direction == Direction::Forward)
        return PutNextRangeStart(ranges_) ? xio_rd_ge(Number(), table_, index_, kNoLock) : +kn::Status::AtEnd;
    if (!PutPreviousRangeEnd(ranges_))
        return kn::Status::AtStart;
    const short status = xio_rd_gt(Number(), table_, index_, kNoLock);
    return status == kn::Status::Ok || status == kn::Status::AtEnd ? Step(direction) : status;
}

bool knioCursor::MeetsConditions() const
{
    bool met = true;
    for (const Condition& condition : conditions_) {
        const bool meets = RecordMeets(condition.set, Number(), table_, index_, condition.flag);
        met = condition.connector != And && &condition != conditions_.data() ? met || meets : met && meets;
    }
    return met;
}

// Reads on to a record that qualifies. Until it is locked others can change or delete it, so it is read and
// judged once more after that. One that no longer qualifies then is let go before reading on, since its lock
// lasts while the index stays on it, and at the end of the key or of the ranges reading on does not move it;
// so is a first record read with the lock that does not qualify.
knioStatus::Status knioCursor::Filter(short status, Direction direction, bool lock, bool heldAlready)
{
    bool locked = heldAlready;
    while (status == kn::Status::Ok) {
        const bool wasLocked = std::exchange(locked, false);
        const bool inRanges = ranges_ == 0 || InRanges(ranges_);
        if (inRanges && MeetsConditions()) {
            if (!lock || wasLocked)
                break;
            // Along the cursor's own key, which the record may have left while this one waited for it.
            status = xio_lock_record(Number(), table_);
            if (status == kn::Status::Ok)
                status = xio_rd_current(Number(), table_, index_, kLock);
            locked = status == kn::Status::Ok;
            if (status != kn::Status::NotFound)
                continue;
        }
        if (wasLocked || status == kn::Status::NotFound)
            xio_unlock_record(Number(), table_);
        status = inRanges ? Step(direction) : JumpToRange(direction);
    }
    return Deliver(status);
}

knioStatus::Status knioCursor::FetchFirst(bool lock)
{
    return Filter(xio_rd_first(Number(), table_, index_, lock), Direction::Forward, lock, lock);
}

knioStatus::Status knioCursor::FetchLast(bool lock)
{
    return Filter(xio_rd_last(Number(), table_, index_, kNoLock), Direction::Backward, lock);
}

knioStatus::Status knioCursor::FetchNext(bool lock)
{
    return Filter(Step(Direction::Forward), Direction::Forward, lock);
}

knioStatus::Status knioCursor::FetchPrev(bool lock)
{
    return Filter(Step(Direction::Backward), Direction::Backward, lock);
}

knioStatus::Status knioCursor::FetchGE(bool lock)
{
    columns_.Store(Number());
    return Filter(xio_rd_ge(Number(), table_, index_, kNoLock), Direction::Forward, lock);
}

knioStatus::Status knioCursor::FetchGT(bool lock)
{
    columns_.Store(Number());
    return Filter(xio_rd_gt(Number(), table_, index_, kNoLock), Direction::Forward, lock);
}

knioStatus::Status knioCursor::FetchCurrent(bool lock)
{
    return Deliver(xio_rd_current(Number(), table_, index_, lock));
}

knioStatus::Status knioCursor::FetchEQ(bool lock)
{
    columns_.Store(Number());
    return Deliver(xio_rd_record(Number(), table_, index_, lock));
}

knioStatus::Status knioCursor::SeekEQ()
{
    columns_.Store(Number());
    return knioStatus::ConvertToKnio(xio_find_record(Number(), table_, index_));
}

// The record type's last date stamp and last time stamp.
const std::vector<short>& knioCursor::StampFields()
{
    if (stampFields_)
        return *stampFields_;
    xio_rec_def type{};
    xio_get_rec_def(Number(), table_, &type, kBrief);
    short date = 0, time = 0;
    for (short number = type.first_field; number < type.first_field + type.field_count; ++number) {
        xio_fld_def field{};
        xio_get_fld_def(Number(), number, &field, kBrief);
        date = field.stamp_date ? number : date;
        time = field.stamp_time ? number : time;
    }
    stampFields_ = {date, time};
    std::erase(*stampFields_, 0);
    return *stampFields_;
}

knioStatus::Status knioCursor::CheckStamps()
{
    const auto unchanged = [&](short field) {
        const knData* known = columns_.ValueOf(field);
        if (!known)
            return false;
        const std::unique_ptr<knData> stored(known->Clone());
        LoadValue(Number(), field, *stored);
        return stored->Eq(*known);
    };
    // By the primary key, because a read through another one would drop the record's lock.
    const short edits = xio_save_record(Number(), table_);
    Status status = knioStatus::ConvertToKnio(xio_rd_current(Number(), table_, kPrimaryKey, kNoLock));
    if (status == knioStatus::Ok && (StampFields().empty() || !std::ranges::all_of(StampFields(), unchanged)))
        status = knioStatus::ChangedByOther;
    xio_restore_record(Number(), edits, false, false);
    return status;
}

knioStatus::Status knioCursor::AfterWrite(short status)
{
    if (status == kn::Status::Ok)
        for (const short field : StampFields())
            if (knData* value = columns_.ValueOf(field))
                LoadValue(Number(), field, *value);
    return knioStatus::ConvertToKnio(status);
}

knioStatus::Status knioCursor::Insert(short* failedKey)
{
    columns_.Store(Number());
    return AfterWrite(xio_wr_record(Number(), table_, failedKey));
}

knioStatus::Status knioCursor::Update(short* failedKey, UpdateMethod method)
{
    if (const Status status = method == Checked ? CheckStamps() : knioStatus::Ok)
        return status;
    columns_.Store(Number());
    return AfterWrite(xio_rep_record(Number(), table_, failedKey));
}

knioStatus::Status knioCursor::Delete()
{
    return knioStatus::ConvertToKnio(xio_del_record(Number(), table_));
}

knioStatus::Status knioCursor::Lock()
{
    return knioStatus::ConvertToKnio(xio_lock_record(Number(), table_));
}

knioStatus::Status knioCursor::Unlock()
{
    return knioStatus::ConvertToKnio(xio_unlock_record(Number(), table_));
}

knioStatus::Status knioCursor::Locked()
{
    return knioStatus::ConvertToKnio(xio_test_lock(Number(), table_));
}

void knioCursor::Initialize()
{
    xio_init_record(Number(), table_);
    columns_.Load(Number());
}

void knioCursor::Clear()
{
    xio_clr_record(Number(), table_);
    columns_.Load(Number());
}

bool knioCursor::AttachmentsExist()
{
    columns_.Store(Number());
    return xio_find_notes(Number(), table_) == kn::Status::Ok ||
           (!IsMergedSet(Number()) && xio_find_file_links(Number(), table_) == kn::Status::Ok);
}

void knioCursor::AttachCondition(short conditions, bool flag, bool, ConditionConnector connector)
{
    conditions_.push_back({conditions, flag, connector});
}

void knioCursor::DetachCondition(short conditions)
{
    if (conditions == 0)
        conditions_.clear();
    else if (const auto found = std::ranges::find(conditions_, conditions, &Condition::set);
             found != conditions_.end())
        conditions_.erase(found);
}
