// The steps of carrying user-defined fields from one file's dictionary into another's, which the install
// upgrade, the upgrade and the fix share. Each answers a kn::Status where it writes.
#pragma once

#include "datafile/definitions.h"
#include "filecheck/upgrade.h"

#include <string>

namespace kn::check {

// Whether the field is one the user added, to a header or record type that the file has.
bool IsUserField(const xio_fld_def& field, const xio_file_def& file);
// Whether the target has the field's owner, and lets fields be added to it.
bool OwnerTakesUserFields(short target, const xio_file_def& targetDef, const xio_fld_def& field);
// The number of the target's field of that name within that owner, 0 when it has none.
short FieldNamed(short target, const xio_fld_def& field);
// Adds the field to the target, which gives it its place; a choice field then gets the source's list.
short AddUserField(short source, short target, short sourceField, const xio_fld_def& field);
// Replaces the target's definition of its field `number` by the source's when the two are the same field
// (owner, key mark, type, length, long text, user-defined mark), keeping the target's item count. True when
// it did; `status` tells a failed read or change.
bool UpdateUserFieldDef(short target, short number, xio_fld_def source, short& status);
// The source field's items into the target's choice field: those that differ are changed, those it lacks
// are added, and those beyond the source's count stay.
short CopyItemList(short source, short target, short sourceField, short targetField);
// A dictionary kept from an earlier install, by its path without ".dct", and the current one of that name,
// opened as knOpenInstallDictionaries opens the install folder's.
short OpenKeptAndCurrentDictionary(const std::string& kept, const std::string& name, knDictionaryPair& pair,
                                   bool& missing);

} // namespace kn::check
