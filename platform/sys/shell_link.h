// Shortcuts. A ".lnk" file is a text of five lines: "[Shortcut]", then "Target=", "Arguments=", "Folder="
// and "Description=" with their values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kn {

struct ShellLink {
    std::string target;
    std::string arguments;
    std::string folder; // in which the target is started
    std::string description;

    bool operator==(const ShellLink&) const = default;

    // None for a file that cannot be read or is not a shortcut.
    static std::optional<ShellLink> Load(std::string_view path);
    [[nodiscard]] bool Save(std::string_view path) const;
};

} // namespace kn
