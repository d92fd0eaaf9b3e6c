// A record type's buffer and its place in its primary key, kept while other records of the type are read, to
// be given back as they were. A snapshot alone puts the key back by the buffer, which does not tell the place
// after a search that found nothing: the key stands on the record after the one sought, or past the last,
// while the buffer holds the key sought or, once its reader cleared it, nothing, whose place is the first
// record. A program that reads on from there would pass over records, or begin again.
#pragma once

namespace kn::datafile {

struct KeptPlace {
    // Where the key stood on no record while the buffer had been cleared: past the last record, or before
    // the first, as one never read by stands.
    enum class Edge : char { None, PastEnd, BeforeStart };

    short buffer = 0; // the snapshot of the buffer
    short record = 0; // the snapshot of the record the key stood on, where the buffer holds another
    Edge edge = Edge::None;
};

// A merged set's snapshot keeps the places of its books itself.
KeptPlace KeepPlace(short file, short recordType);
// The buffer back, and the keys in their places: the other keys by the buffer, as a snapshot puts them.
short GiveBackPlace(short file, short recordType, const KeptPlace& kept);
// Lets the snapshots go.
void ForgetPlace(short file, const KeptPlace& kept);

} // namespace kn::datafile
