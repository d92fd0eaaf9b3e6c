// Clients with custom fields: the custom-fields record type shares the client's key format, 30, which the
// field table names "client".
#pragma once

#include "base/path.h"
#include "folders/field_table.h"
#include "tests/support/root.h"

#include <string>
#include <string_view>

namespace kn::test {

// The source of a dictionary: its first line, then the client and its custom fields, of which one is there
// from the start and `moreCustomFields` follow, and the client has a field named "Name".
inline std::string ClientDictionary(std::string_view firstLine, std::string_view moreCustomFields = {})
{
    constexpr std::string_view kRecords = R"(
record "client" "client code" id=1
  field CODE  "Code"   alpha 6 key format=30 part=1
  field NAME  "Name"   alpha 30
record "client custom fields" "client code" custom-fields
  field XCODE "Code"   alpha 6 key format=30 part=1
  field XNOTE "Remark" alpha 10 user-defined
)";
    return std::string(firstLine).append(kRecords).append(moreCustomFields);
}

// Writes the field table with the client's key format, and loads it.
inline void InstallClientFormat()
{
    PutFile(knPath::Miscellaneous("kn.fld"), " 30    client          A   6  6\r\n");
    x_load_knfield_table();
}

} // namespace kn::test
