// Reading a merged set in key order. Equal keys come in the order of the members, and back in the reverse
// order.
#include "datafile/merged/detail/set.h"
#include "platform/sys/text.h"

#include <tuple>
#include <utility>
#include <vector>

using namespace kn;
using namespace kn::datafile;

namespace {

template <class Value>
int Order(const Value& a, const Value& b)
{
    return (b < a) - (a < b);
}

// Texts that begin like numbers come first, by their values.
int CompareTexts(std::string_view a, std::string_view b)
{
    const auto numeric = [](std::string_view text) {
        return text.empty() || text[0] == ' ' || IsDigit(text[0]);
    };
    if (numeric(a) != numeric(b))
        return numeric(a) ? -1 : 1;
    return numeric(a) ? Order(ParseInt(a), ParseInt(b)) : Order(a, b);
}

int CompareValues(short type, const x_value_def& a, const x_value_def& b)
{
    const auto text = [](const x_value_def& value) { return value.text ? value.text : value.alpha; };
    const auto day = [](const x_date_type& date) { return std::tuple(date.year, date.month, date.day); };
    const auto moment = [](const x_time_type& time) {
        const auto [hour, minute, second, hundredth] = time;
        return std::tuple(hour, minute, second, hundredth);
    };
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Phone: return CompareTexts(text(a), text(b));
    case FieldType::YesNo: return Order(a.yes_no, b.yes_no);
    case FieldType::Date: return Order(day(a.date), day(b.date));
    case FieldType::Time: return Order(moment(a.time), moment(b.time));
    default: return Order(a.num, b.num);
    }
}

int CompareRecords(const Member& a, const Member& b, std::span<const FieldPlace> fields)
{
    for (const FieldPlace place : fields) {
        xio_fld_def field{};
        x_value_def first{}, second{};
        knio_get_fld_def(b.file, b.Field(place), &field, kBrief);
        GetField(a, place, &first);
        GetField(b, place, &second);
        if (const int order = CompareValues(field.type, first, second))
            return order;
    }
    return 0;
}

short EndOf(Direction direction)
{
    return direction == Direction::Forward ? Status::AtEnd : Status::AtStart;
}

MergedSet::ReadCall StepCall(Direction direction)
{
    return direction == Direction::Forward ? knio_rd_next : knio_rd_previous;
}

// Running out of records is no failure of the set.
short Move(Member& member, MergedSet::ReadCall read, short end, short key, short lock)
{
    const short status = read(member.file, member.Top(), member.keys[key].number, lock);
    if (status == Status::Ok)
        member.Arrive();
    else if (status == end)
        member.RunOut(end);
    else
        member.NeedReading();
    return status == end ? +Status::Ok : status;
}

short FindRecord(short file, short recordType, short key, short)
{
    return knio_find_record(file, recordType, key);
}

// `readTop` serves the top record type, and `read` in the current member every other.
short Read(short number, short recordType, short key, short lock, short badKey, MergedSet::ReadCall read,
           auto readTop)
{
    return WithPosition(number, recordType, [&](MergedSet& set, int position) -> short {
        if (!set.layout.HasKey(key))
            return badKey;
        if (position == kTopPosition)
            return set.layout.AllCanUse(key) ? readTop(set) : +Status::KeyNotMerged;
        const Member& member = set.Current();
        if (!member.CanUse(key))
            return Status::KeyNotMerged;
        return read(member.file, member.types[position].number, member.keys[key].number, lock);
    });
}

short ReadFromKey(short number, short recordType, short key, short lock, MergedSet::ReadCall read)
{
    return Read(number, recordType, key, lock, Status::BadKeyNumber, read, [&](MergedSet& set) {
        const short status = set.ShareKey(key);
        return status != Status::Ok ? status : set.Start(read, Direction::Forward, Status::AtEnd, key, lock);
    });
}

} // namespace

// False, with the first member current, when there is no candidate. Reading back mirrors reading on: of
// equal keys the last member's record comes first.
bool MergedSet::Choose(short key)
{
    const std::vector<FieldPlace> fields = layout.KeyFields(key);
    const bool forward = direction_ == Direction::Forward;
    const int before = forward ? -1 : 1;
    Member* best = nullptr;
    for (Member& member : members)
        if (!member.delivered) {
            const int order = best ? CompareRecords(member, *best, fields) : before;
            if (order == before || (order == 0 && !forward))
                best = &member;
        }
    current = best ? static_cast<int>(best - members.data()) : 0;
    if (best) {
        best->delivered = true;
        lastGiven_ = current;
    }
    return best != nullptr;
}

short MergedSet::ShareKey(short key)
{
    for (const FieldPlace place : layout.KeyFields(key))
        for (Member& member : members)
            if (const short result = &member == &Current() ? 0 : CopyField(Current(), member, place))
                return result;
    return Status::Ok;
}

short MergedSet::ReadStale(Member& member, short key, short lock)
{
    const short result = knio_rd_current(member.file, member.Top(), member.keys[key].number, lock);
    if (result == Status::Ok) {
        member.stale = false;
        member.location = Status::Ok;
    } else if (result == Status::NotFound) {
        // Nothing stands where it was: its record went, or nothing follows a key searched for. It stays at
        // that place rather than at an end, so that a bookmark taken now puts it back there, and reading
        // either way goes on from it.
        member.delivered = true;
        member.location = Status::Ok;
    }
    return result == Status::NotFound ? +Status::Ok : result;
}

short MergedSet::Seek(ReadCall read, short key, short lock, bool fillsBuffer)
{
    if (const short result = ShareKey(key))
        return result;
    Leave(key);
    direction_ = Direction::Forward;
    bool found = false;
    for (Member& member : members) {
        const short result = read(member.file, member.Top(), member.keys[key].number, lock);
        member.NeedReading();
        if (result == Status::NotFound) {
            member.location = Status::AtEnd; // unless it turns out to stand on a greater key
            continue;
        }
        if (result != Status::Ok)
            return result;
        member.stale = !fillsBuffer;
        if (!std::exchange(found, true)) {
            member.delivered = true;
            current = lastGiven_ = static_cast<int>(&member - members.data());
        }
    }
    return found ? +Status::Ok : MissKey(key, lock);
}

// Like a single file, the set then stands on the next greater record, and the buffer keeps what was asked
// for.
short MergedSet::MissKey(short key, short lock)
{
    const int given = lastGiven_;
    std::vector<short> saved;
    const short result = InAll([&](Member& member) {
        const short saving = knio_save_record(member.file, member.Top(), &saved.emplace_back());
        return saving != Status::Ok ? saving : ReadStale(member, key, lock);
    });
    if (result == Status::Ok)
        Choose(key);
    for (size_t index = 0; index < members.size(); ++index) {
        knio_restore_record(members[index].file, saved[index], false, false);
        members[index].stale = true;
    }
    // Searched by another key, one file's order by number stays on the record given last, which reading the
    // members by that key has moved. Its buffer has that record's number still, as the search asked for
    // another key.
    if (result == Status::Ok && key != kPrimaryKey && given >= 0) {
        lastGiven_ = given;
        const Member& member = members[given];
        const short found = knio_find_record(member.file, member.Top(), member.keys[kPrimaryKey].number);
        if (found != Status::Ok && found != Status::NotFound)
            return found;
    }
    return result != Status::Ok ? result : +Status::NotFound;
}

// The other members stand one record ahead in the old direction.
short MergedSet::Turn(Direction direction, short key, short lock)
{
    for (Member& member : members) {
        if (&member == &Current())
            continue;
        const short result = Move(member, StepCall(direction), EndOf(direction), key, lock);
        if (result != Status::Ok && result != Status::InUse)
            return result;
    }
    direction_ = direction;
    return Status::Ok;
}

// The other members wait with records of the key that the set last read by. In the order of the primary key
// they wait, as one file would, next to the current record: after it forward, before it back, where equal
// keys come in the order of the members. Any read leaves a file's primary order on the record read, but an
// alternate order only where it was read by that one, so reading on by it goes on from its own place.
short MergedSet::Realign(Direction direction, short key, short lock)
{
    if (const short result = ShareKey(key))
        return result;
    for (Member& member : members) {
        if (&member == &Current())
            continue;
        const bool before = &member < &Current();
        short result = Status::Ok;
        if (direction == Direction::Forward) {
            result = Move(member, before ? knio_rd_gt : knio_rd_ge, Status::AtEnd, key, lock);
        } else {
            // From the first record past the place, or from the end when there is none.
            result = (before ? knio_rd_gt : knio_rd_ge)(member.file, member.Top(), member.keys[key].number,
                                                        kNoLock);
            if (result == Status::Ok || result == Status::AtEnd)
                result = Move(member, knio_rd_previous, Status::AtStart, key, lock);
        }
        if (result != Status::Ok && result != Status::InUse)
            return result;
    }
    direction_ = direction;
    return Status::Ok;
}

// Reads by another key move no member's order of an alternate key.
void MergedSet::Leave(short key)
{
    if (key != lastKey_ && lastKey_ != kPrimaryKey)
        leftAt_[lastKey_] = {current, direction_};
    lastKey_ = key;
}

// Back to an alternate key, every member stands where reading by it left that member's order: the member
// current then on its record, the others on the records they waited with, or next to the current record
// after a bookmark was put back.
short MergedSet::ComeBack(Direction direction, short key, short lock)
{
    const auto place = leftAt_.find(key);
    if (place == leftAt_.end())
        return Status::Ok;
    current = place->second.current;
    direction_ = place->second.direction;
    for (Member& member : members)
        member.NeedReading();
    Current().delivered = true;
    if (!place->second.putBack)
        return Status::Ok;
    Member& member = Current();
    const short read = knio_rd_current(member.file, member.Top(), member.keys[key].number, kNoLock);
    if (read != Status::Ok)
        return read == Status::NotFound ? +Status::Ok : read;
    member.Arrive();
    member.delivered = true;
    return Realign(direction, key, lock);
}

short MergedSet::Step(Direction direction, short key, short lock)
{
    const bool otherKey = key != lastKey_;
    Leave(key);
    // By number the set goes on from the record it gave last, as one file does, also where reading by another
    // key has since run out or a search by it found nothing.
    const int wasCurrent = current;
    const bool fromGiven = otherKey && key == kPrimaryKey && lastGiven_ >= 0 &&
                           (Current().location != Status::Ok || current != lastGiven_);
    if (fromGiven)
        current = lastGiven_;
    bool toPrimaryKey = otherKey && key == kPrimaryKey && (fromGiven || Current().location == Status::Ok);
    // Its record is read again where the buffer may not hold it (after a bookmark is put back, say), so that
    // its number can be shared.
    if (toPrimaryKey && (fromGiven || Current().stale)) {
        Member& member = Current();
        toPrimaryKey =
            knio_rd_current(member.file, member.Top(), member.keys[key].number, kNoLock) == Status::Ok;
        member.stale = !toPrimaryKey;
        if (toPrimaryKey) {
            member.location = Status::Ok;
            member.delivered = true; // its record was given, and reading goes on past it
        } else if (fromGiven) {
            current = wasCurrent;
        }
    }
    if (const short result = otherKey && key != kPrimaryKey ? ComeBack(direction, key, lock) : 0)
        return result;
    if (const short result = toPrimaryKey              ? Realign(direction, key, lock)
                             : direction != direction_ ? Turn(direction, key, lock)
                                                       : 0)
        return result;
    // A delivered member is about to move on, and has no need of its old record.
    for (Member& member : members)
        if (const short result = member.stale && !member.delivered ? ReadStale(member, key, lock) : 0)
            return result;
    std::vector<bool> waiting;
    for (const Member& member : members)
        waiting.push_back(!member.delivered);
    for (Member& member : members)
        if (const short result =
                member.delivered ? Move(member, StepCall(direction), EndOf(direction), key, lock) : 0)
            return result;
    while (Choose(key)) {
        if (!waiting[current])
            return Status::Ok;
        // Its record was read in an earlier step, and another handle may since have changed or deleted it.
        Member& member = Current();
        const short result = knio_rd_current(member.file, member.Top(), member.keys[key].number, lock);
        if (result != Status::NotFound) {
            if (result != Status::Ok)
                member.NeedReading(); // it still waits with that record
            return result;
        }
        waiting[current] = false;
        if (const short moved = Move(member, StepCall(direction), EndOf(direction), key, lock))
            return moved;
    }
    return EndOf(direction);
}

short MergedSet::Start(ReadCall read, Direction direction, short end, short key, short lock)
{
    Leave(key);
    direction_ = direction;
    // Every member moves, so that reading can go on past a record that is in use.
    if (const short result = InAll([&](Member& member) { return Move(member, read, end, key, lock); }))
        return result;
    return Choose(key) ? +Status::Ok : end;
}

short kniom_rd_record(short set, short record_type, short key, short lock)
{
    return Read(set, record_type, key, lock, Status::BadKeyNumber, knio_rd_record,
                [&](MergedSet& merged) { return merged.Seek(knio_rd_record, key, lock, true); });
}

short kniom_find_record(short set, short record_type, short key)
{
    return Read(set, record_type, key, kNoLock, Status::BadKeyNumber, FindRecord,
                [&](MergedSet& merged) { return merged.Seek(FindRecord, key, kNoLock, false); });
}

short kniom_rd_current(short set, short record_type, short key, short lock)
{
    return Read(set, record_type, key, lock, Status::BadKeyNumber, knio_rd_current, [&](MergedSet& merged) {
        Member& member = merged.Current();
        const short status = knio_rd_current(member.file, member.Top(), member.keys[key].number, lock);
        if (status == Status::Ok) {
            member.Arrive();
            member.delivered = true;
        }
        return status;
    });
}

short kniom_rd_first(short set, short record_type, short key, short lock)
{
    return Read(set, record_type, key, lock, Status::AtStart, knio_rd_first, [&](MergedSet& merged) {
        return merged.Start(knio_rd_first, Direction::Forward, Status::AtStart, key, lock);
    });
}

short kniom_rd_last(short set, short record_type, short key, short lock)
{
    return Read(set, record_type, key, lock, Status::AtStart, knio_rd_last, [&](MergedSet& merged) {
        return merged.Start(knio_rd_last, Direction::Backward, Status::AtEnd, key, lock);
    });
}

short kniom_rd_next(short set, short record_type, short key, short lock)
{
    return Read(set, record_type, key, lock, Status::AtEnd, knio_rd_next,
                [&](MergedSet& merged) { return merged.Step(Direction::Forward, key, lock); });
}

short kniom_rd_previous(short set, short record_type, short key, short lock)
{
    return Read(set, record_type, key, lock, Status::AtStart, knio_rd_previous,
                [&](MergedSet& merged) { return merged.Step(Direction::Backward, key, lock); });
}

short kniom_rd_ge(short set, short record_type, short key, short lock)
{
    return ReadFromKey(set, record_type, key, lock, knio_rd_ge);
}

short kniom_rd_gt(short set, short record_type, short key, short lock)
{
    return ReadFromKey(set, record_type, key, lock, knio_rd_gt);
}

short kniom_clear_buffers(short set)
{
    return WithSet(set, [](MergedSet& merged) { return knio_clear_buffers(merged.Current().file); });
}
