// A data-file type's entry in the application catalogue, which lists the types in lower case.
#pragma once

#include "folders/catalogue.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace kn::check {

// None for a type that the catalogue does not list; an empty type is listed nowhere.
inline std::optional<x_kn_nam_info> CatalogueEntry(std::string_view type)
{
    if (type.empty())
        return std::nullopt;
    std::string id(type);
    for (char& c : id)
        c = AsciiLower(c);
    x_kn_nam_info entry{};
    if (xa_get_kn_nam(1, &entry, id.c_str()) < 1)
        return std::nullopt;
    return entry;
}

// The entry's file-code names, as many as its count says and its table holds.
inline short FileCodeNames(const x_kn_nam_info& entry)
{
    return std::clamp<short>(short{entry.file_code_count}, 0,
                             static_cast<short>(std::size(entry.file_code_names)));
}

} // namespace kn::check
