// An open merged set. Every member stands on its next record in the direction of reading, and the one whose
// record comes first delivers it. Below the top record type, that member answers alone.
#pragma once

#include "datafile/kniom.h"
#include "datafile/merged/detail/layout.h"

#include <map>

namespace kn::datafile {

enum class Direction { Forward, Backward };

struct Member : MemberLayout {
    // Take note of where a read of the top record type has left the member.
    void Arrive() { delivered = stale = false, location = Status::Ok; }
    void RunOut(short end) { delivered = stale = true, location = end; }
    void NeedReading() { delivered = false, stale = true, location = Status::Ok; }

    bool delivered = true;            // or it has nothing more; the others are the candidates
    bool stale = true;                // its buffer does not hold the record that it stands on
    short location = Status::AtStart; // or AtEnd, or Ok on a record
};

class MergedSet {
public:
    using ReadCall = short (*)(short file, short recordType, short key, short lock);

    explicit MergedSet(MergedLayout merged) : layout(std::move(merged))
    {
        for (const MemberLayout& member : layout.Members())
            members.push_back({member});
    }

    Member& Current() { return members[current]; }
    // Does it in every member, also after a failure, and answers the first.
    short InAll(auto work)
    {
        short first = Status::Ok;
        for (Member& member : members)
            if (const short result = work(member); first == Status::Ok)
                first = result;
        return first;
    }

    // Reads of the top record type, by a key that every member can use (reading.cpp).
    short Seek(ReadCall read, short key, short lock, bool fillsBuffer);
    short Step(Direction direction, short key, short lock);
    short Start(ReadCall read, Direction direction, short end, short key, short lock);
    // Gives the other members the key that is in the current one's buffer.
    short ShareKey(short key);

    // snapshots.cpp
    short Save(short* number);
    short Unsave(short number);
    short Restore(short number, bool reposition, bool keep);

    const MergedLayout layout;
    std::vector<Member> members;
    int current = 0;
    short status = Status::Ok;

private:
    struct Snapshot {
        struct Place {
            short record;
            short location;
        };
        std::vector<Place> places;       // by member; none in a free slot
        std::vector<short> subordinates; // of the current member
        Direction direction;
        short key; // read by
        int current;
    };

    bool Choose(short key);
    short MissKey(short key, short lock);
    short Turn(Direction direction, short key, short lock);
    short Realign(Direction direction, short key, short lock);
    void Leave(short key);
    short ComeBack(Direction direction, short key, short lock);
    short ReadStale(Member& member, short key, short lock);
    short SavePlace(Member& member, Snapshot::Place& place);
    short Discard(Snapshot& snapshot);
    Snapshot* FindSnapshot(short number);
    short TakeOverBuffers(Member& from);

    Direction direction_ = Direction::Forward;
    short lastKey_ = kPrimaryKey;
    // Where the set stood when it last went over from an alternate key to another key, or when a bookmark was
    // put back, which puts every order of every member on the record put back.
    struct Place {
        int current;
        Direction direction;
        bool putBack = false;
    };
    std::map<short, Place> leftAt_;
    // The member whose record the set gave last, which stays its place once reading runs out.
    int lastGiven_ = -1;
    std::vector<Snapshot> snapshots_;
};

// A field that a member lacks reads as empty, and takes nothing.
short GetField(const Member& member, FieldPlace place, x_value_def* value, short* shortForm = nullptr);
short PutField(Member& member, FieldPlace place, const x_value_def* value);
short CopyField(const Member& from, Member& to, FieldPlace place);

// Null for a number that is not an open set.
MergedSet* FindSet(short number);
// The status for such a number.
short NoSuchSet(short number);

// Does the work on an open set, and leaves its answer as the set's last status.
short WithSet(short number, auto work)
{
    MergedSet* set = FindSet(number);
    if (!set)
        return NoSuchSet(number);
    const short status = work(*set);
    if (status != Status::KeyNotMerged)
        set->status = status;
    return status;
}

short WithPosition(short number, short recordType, auto work)
{
    return WithSet(number, [&](MergedSet& set) -> short {
        const auto position = set.layout.PositionOf(recordType);
        return position ? work(set, *position) : +Status::BadRecordType;
    });
}

short WithPlace(short number, short field, auto work)
{
    return WithSet(number, [&](MergedSet& set) -> short {
        const auto place = set.layout.PlaceOf(field);
        return place ? work(set, *place) : +Status::BadFieldNumber;
    });
}

} // namespace kn::datafile
