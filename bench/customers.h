// The customer record that the data-file benchmarks keep: five texts with the code first as the key, then
// seven numbers, as a dictionary's source lists them.
#pragma once

#include <string>

namespace kn::bench {

inline constexpr short kCustomerFields = 12;

// A dictionary of one record type "customer": its head line, the options of the record, and its keys.
inline std::string CustomerDictionary(const char* head, const char* options, const char* keys)
{
    return std::string(head) + "\n    record customer code" + options + R"(
      field CODE    Code    alpha 10 key
      field NAME    Name    alpha 30
      field STREET  Street  alpha 30
      field TOWN    Town    alpha 20
      field ZONE    Zone    alpha 4
      field BALANCE Balance numeric 12 decimals=2 signed
      field CREDIT  Credit  numeric 12 decimals=2
      field SALES   Sales   numeric 12 decimals=2
      field ORDERS  Orders  numeric 9
      field POINTS  Points  numeric 9
      field SELLER  Seller  numeric 4
      field TERMS   Terms   numeric 2
)" + keys;
}

} // namespace kn::bench
