// Values on their way into a field of another dictionary that its bytes take but that the field does not
// hold: a date with a part the field has none of or without one it must have, a number past the digits of a
// field of fewer places, a choice whose item the field's list lacks, an elapsed time past the hours of a
// time of day, a negative number in an unsigned key field. Kept as they came, the next file check would call
// them invalid and its fix change them; every mover between dictionaries brings them to what the field
// holds, as the fix would, and tells it.
#pragma once

#include "datafile/dictionary.h"
#include "datafile/xio.h"

namespace kn::datafile {

// The parts that a date field holds: all three, month and year, or month and day.
enum class DateForm { Whole, MonthYear, MonthDay };

// The forms of the date fields that a value goes from and to.
struct DateParts {
    DateForm from = DateForm::Whole;
    DateForm to = DateForm::Whole;
    // The files keep whole dates with some parts blank, as their module's check lets them.
    bool partlyBlankHeld = false;

    bool Change() const { return from != to; }
};

// Which only the fields' full definitions tell, and the old file's name.
short LostDateParts(short oldFile, short oldField, short newFile, short newField, DateParts& lost);
// Leaves behind the parts that the new field does not hold. A date that its old field held and that lacks a
// part the new field needs, which a fix would empty, takes the first of its month where only the day is
// missing (a month and year going into a whole date), and is emptied where a year or a month is.
void DropParts(const DateParts& lost, x_date_type& date);

// Whether the files of a path keep whole dates with some of their parts blank: those of the module whose
// types begin with "JZ".
bool KeepsPartlyBlankDates(const char* path);

// Whether the field is one of its record type's keys that hold no two records alike: a primary key field, or
// one of an alternate key without duplicates. The field is one of the definitions'; of an open file, a number
// outside its fields is in none.
bool IsUniquelyKeyed(const Definitions& definitions, short field);
bool IsUniquelyKeyed(short file, short field);

// Brings a value that its old field held, and the new field would not, to what the new field holds: a
// number to the nearest, a choice to the field's initial item, a time past the hours of a time of day to
// none; in an unsigned field that `keyed` (see IsUniquelyKeyed), a negative number to the digits its key
// files it by. True when it did. The definitions are full ones.
bool FitToNarrowerField(const xio_fld_def& from, const x_value_def& old, const xio_fld_def& to, bool keyed,
                        x_value_def& value);

// Whether a field may not hold values of the one it takes them from that its bytes would take: a number
// field with fewer places before its point, or unsigned and `keyed` where the old one was signed; a choice
// with fewer items; a time of day where the old field held elapsed times.
bool MayNotHold(const xio_fld_def& from, const xio_fld_def& to, bool keyed);

} // namespace kn::datafile
