// A DOS path taken apart, and its way to the host.
#pragma once

#include "platform/sys/detail/host.h"

namespace kn::sys {

// Absolute, and free of "." and "..".
struct DosPath {
    std::string root; // "C:" or "\\server\share"
    std::vector<std::string> names;

    // Completes a relative path from the current folders.
    static std::optional<DosPath> Parse(std::string_view path);

    std::string Text() const;
    // 0 for a universal path.
    char Drive() const { return root[0] == '\\' ? '\0' : root[0]; }
};

// Where a DOS path is, or would be, on the host.
struct Location {
    std::string host;
    bool exists = false;
};

std::optional<Location> Locate(const DosPath& path);
std::optional<Location> Locate(std::string_view path);
std::string HostDrive(char letter);

// A folder for run-time files, made on first use.
std::string RunFolder(std::string_view name);

// Held from looking a name up to creating it, so that two processes cannot make "a" and "A".
Descriptor LockNames();

// The current folders as one text, for a child to inherit through this variable.
inline constexpr char kFoldersVariable[] = "KNFOLDERS";
std::string CurrentFoldersText();
void SetCurrentFolder(const DosPath& folder);

} // namespace kn::sys
