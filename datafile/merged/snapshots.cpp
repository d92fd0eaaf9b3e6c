// A snapshot of a merged set is one of each member's top record, which says where the member stood, and one
// of each subordinate record of the current member.
#include "datafile/internal/io_guard.h"
#include "datafile/merged/detail/set.h"

using namespace kn;
using namespace kn::datafile;

namespace {

// Moves every index of the top record type off that end.
short MoveOffEnd(Member& member, short end)
{
    const bool atEnd = end == Status::AtEnd;
    for (auto key = member.keys.rbegin(); key != member.keys.rend(); ++key) {
        if (!key->usable || (key->number != kPrimaryKey && key->definition.record_type != member.Top()))
            continue;
        short status =
            (atEnd ? knio_rd_last : knio_rd_first)(member.file, member.Top(), key->number, kNoLock);
        if (status == Status::Ok)
            status =
                (atEnd ? knio_rd_next : knio_rd_previous)(member.file, member.Top(), key->number, kNoLock);
        if (status != end)
            return status == Status::Ok ? +Status::IoFailure : status;
    }
    member.RunOut(end);
    return Status::Ok;
}

// Read back, a member waits with the record before the current one. When the one it waited with has gone
// meanwhile, putting it back leaves the member at its place; it waits with the one before that instead.
short WaitBefore(Member& member, short key)
{
    const short status = knio_rd_previous(member.file, member.Top(), member.keys[key].number, kNoLock);
    if (status == Status::Ok)
        member.Arrive();
    else if (status == Status::AtStart)
        member.RunOut(Status::AtStart);
    return status == Status::AtStart ? +Status::Ok : status;
}

short Reposition(Member& member, short record, short location)
{
    if (location != Status::Ok) {
        const short status = MoveOffEnd(member, location);
        return status != Status::Ok ? status : knio_restore_record(member.file, record, false, true);
    }
    member.NeedReading();
    return knio_restore_record(member.file, record, true, true);
}

} // namespace

MergedSet::Snapshot* MergedSet::FindSnapshot(short number)
{
    const bool used =
        number >= 1 && number <= std::ssize(snapshots_) && !snapshots_[number - 1].places.empty();
    return used ? &snapshots_[number - 1] : nullptr;
}

short MergedSet::SavePlace(Member& member, Snapshot::Place& place)
{
    // A waiting member's buffer may hold a key that was searched for, which is not where the member stands.
    short held = 0;
    if (member.stale && !member.delivered && &member != &Current()) {
        const knioGuard guard;
        if (const short result = knio_save_record(member.file, member.Top(), &held))
            return result;
        if (const short result = ReadStale(member, lastKey_, kNoLock)) {
            knio_unsave_record(member.file, held);
            return result;
        }
        member.stale = true;
    }
    place.location = member.location;
    const short result = knio_save_record(member.file, member.Top(), &place.record);
    if (held != 0)
        knio_restore_record(member.file, held, false, false);
    return result;
}

short MergedSet::Save(short* number)
{
    Snapshot snapshot{{}, {}, direction_, lastKey_, current};
    short result = InAll([&](Member& member) { return SavePlace(member, snapshot.places.emplace_back()); });
    for (int position = kTopPosition + 1; position < layout.Positions() && result == Status::Ok; ++position)
        result = knio_save_record(Current().file, Current().types[position].number,
                                  &snapshot.subordinates.emplace_back());
    if (result != Status::Ok) {
        Discard(snapshot);
        return result;
    }
    for (*number = 1; FindSnapshot(*number);)
        ++*number;
    snapshots_.resize(std::max<size_t>(snapshots_.size(), *number));
    snapshots_[*number - 1] = std::move(snapshot);
    return Status::Ok;
}

short MergedSet::Discard(Snapshot& snapshot)
{
    auto place = snapshot.places.begin();
    const short result =
        InAll([&](Member& member) { return knio_unsave_record(member.file, place++->record); });
    for (const short record : snapshot.subordinates)
        knio_unsave_record(members[snapshot.current].file, record);
    snapshot = {};
    return result;
}

short MergedSet::Unsave(short number)
{
    Snapshot* snapshot = FindSnapshot(number);
    return snapshot ? Discard(*snapshot) : +Status::EmptySnapshot;
}

short MergedSet::TakeOverBuffers(Member& from)
{
    for (int position = 0; position < layout.Positions(); ++position)
        for (int offset = 0; offset < layout.FieldCount(position); ++offset)
            if (const short result = CopyField(from, Current(), {position, offset}))
                return result;
    return Status::Ok;
}

short MergedSet::Restore(short number, bool reposition, bool keep)
{
    Snapshot* snapshot = FindSnapshot(number);
    if (!snapshot)
        return Status::EmptySnapshot;
    Member& saved = members[snapshot->current];
    short result = Status::Ok;
    // Like a single file, the set answers that the record it was on is gone, once all is put back.
    bool gone = false;
    if (reposition) {
        auto place = snapshot->places.begin();
        result = InAll([&](Member& member) {
            const auto [record, location] = *place++;
            const short status = Reposition(member, record, location);
            if (status != Status::NotFound)
                return status;
            if (&member == &saved)
                gone = true;
            else if (snapshot->direction == Direction::Backward)
                return WaitBefore(member, snapshot->key);
            return short{Status::Ok};
        });
        direction_ = snapshot->direction;
        lastKey_ = snapshot->key;
        // Every order of every member stands on the record put back.
        leftAt_.clear();
        for (short key = kPrimaryKey + 1; layout.HasKey(key); ++key)
            if (key != lastKey_)
                leftAt_[key] = {snapshot->current, snapshot->direction, true};
        current = lastGiven_ = snapshot->current;
        saved.delivered = true;
    } else {
        result = knio_restore_record(saved.file, snapshot->places[snapshot->current].record, false, true);
        saved.stale = true;
    }
    for (const short record : snapshot->subordinates)
        if (const short restored = knio_restore_record(saved.file, record, reposition, true);
            result == Status::Ok && restored != Status::NotFound)
            result = restored;
    if (result == Status::Ok && &saved != &Current())
        result = TakeOverBuffers(saved);
    if (!keep)
        Discard(*snapshot);
    return result == Status::Ok && gone ? +Status::NotFound : result;
}

short kniom_save_record(short set, short, short* snapshot)
{
    *snapshot = 0;
    return WithSet(set, [&](MergedSet& merged) { return merged.Save(snapshot); });
}

short kniom_unsave_record(short set, short snapshot)
{
    return WithSet(set, [&](MergedSet& merged) { return merged.Unsave(snapshot); });
}

short kniom_restore_record(short set, short snapshot, short reposition, short keep)
{
    return WithSet(set, [&](MergedSet& merged) { return merged.Restore(snapshot, reposition, keep); });
}
