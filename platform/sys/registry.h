// The registry: values by key and name, both matched without regard to case. A key is a path such as
// "Software\Wendmarrow\General" and comes into being with its first value; the empty name is its
// default value. Any number of processes may write at once, and a kill loses nothing written before.
// A damaged key fails with ERROR_INVALID_DATA, and is never overwritten.
#pragma once

#include "platform/sys/errors.h"

#include <optional>
#include <string>
#include <string_view>

enum HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;

namespace kn {

struct RegistryValue {
    DWORD type = REG_SZ;
    std::string data; // a text has no ending zero here

    bool operator==(const RegistryValue&) const = default;
};

// Its "Start Menu", "Programs" and "Desktop" values in HKEY_CURRENT_USER, and the folders that they
// name, are made on first use.
inline constexpr std::string_view kShellFoldersKey =
    R"(Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders)";

} // namespace kn

std::optional<kn::RegistryValue> RegQueryValue(HKEY hive, std::string_view key, std::string_view name);
bool RegSetValue(HKEY hive, std::string_view key, std::string_view name, const kn::RegistryValue& value);
bool RegDeleteValue(HKEY hive, std::string_view key, std::string_view name);

// The same for texts; a value of another type is a miss.
std::optional<std::string> RegQueryString(HKEY hive, std::string_view key, std::string_view name);
bool RegSetString(HKEY hive, std::string_view key, std::string_view name, std::string_view text);
