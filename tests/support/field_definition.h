#pragma once

// A field definition for the tests that add a field to a data file by hand.

#include "datafile/xio.h"
#include "platform/sys/text.h"

namespace kn::test {

// An alpha field of a record type, shown as long as it holds.
inline xio_fld_def AlphaRecordField(const char* name, const char* description, short length, short recordType)
{
    xio_fld_def field{};
    CopyText(field.name, name);
    CopyText(field.description, description);
    field.type = FieldType::Alpha;
    field.length = length;
    field.display_length = length;
    field.owner_kind = OwnerKind::Record;
    field.owner = recordType;
    return field;
}

} // namespace kn::test
