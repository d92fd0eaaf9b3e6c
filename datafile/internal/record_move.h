// Which field a move of a record between two files takes each value from, for the runs that tell the user
// what a move kept and what it left behind.
#pragma once

namespace kn::datafile {

// The field of the source file that `knio_move_record` from `fromType` into `toType` fills the destination's
// `toField` from; 0 when it has none and the field keeps its default. A record copied as it lies fills each
// field from the one at its place, even one renamed there; otherwise the field of the same name in the
// source record type gives it, or for a renamed key field the one at its place when both keys have as many
// fields.
short MovedFrom(short fromFile, short fromType, short toFile, short toType, short toField);

} // namespace kn::datafile
