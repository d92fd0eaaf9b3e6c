// A record type's buffer, kept while other records of the type are read, given back with its primary key
// where the last read left it. A plain snapshot puts the key back by the buffer, which does not tell the
// place after a search that found nothing: the key stands on the record after the one sought, or past the
// last, while the buffer holds the key sought or, once its reader cleared it, nothing, whose place is the
// first record. A program that reads on from there would pass over records, or begin again.
#pragma once

namespace kn::datafile {

// Restores and releases a snapshot (`xio_save_record`) as `xio_restore_record` does with reposition, then
// stands the primary key where it stood when the snapshot was taken, found again by key at the next read
// whatever became of the record there meanwhile. The other keys stand by the buffer, as a snapshot puts them.
short GiveBackPlace(short file, short snapshot);

} // namespace kn::datafile
