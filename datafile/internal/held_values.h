// Values on their way into a field of another dictionary that its bytes take but that the field does not
// hold: a date with a part the field has none of, a number past the digits of a field of fewer places, a
// choice whose item the field's list lacks. Kept as they came, the next file check would call them invalid
// and its fix empty them; every mover between dictionaries brings them to what the field holds, as the fix
// would, and tells it.
#pragma once

#include "datafile/xio.h"

namespace kn::datafile {

// The parts of a date that the old file's field holds and the new file's does not; and whether the new
// field needs a part that the old one has none of, so that no date of the old field stands in it.
struct DateParts {
    bool day = false;
    bool year = false;
    bool missing = false;
};

// Which only the fields' full definitions tell.
short LostDateParts(short oldFile, short oldField, short newFile, short newField, DateParts& lost);
// Drops those parts; a date that lacks a part its new field needs becomes empty, as the fix would make it.
void DropParts(const DateParts& lost, x_date_type& date);

// Brings a value that its old field held, and the new field would not, to what the new field holds: a
// number to the nearest, a choice to the field's initial item; true when it did.
bool FitToNarrowerField(const xio_fld_def& from, const x_value_def& old, const xio_fld_def& to,
                        x_value_def& value);

// Whether a field may not hold values of the one it takes them from that its bytes would take: a number
// field with fewer places before its point, a choice with fewer items.
bool MayNotHold(const xio_fld_def& from, const xio_fld_def& to);

} // namespace kn::datafile
