// INI files. Sections and keys are matched without regard to case. A value is everything after the
// first "=" of its line, verbatim: quotes, ";" and blanks included. Only in a line spaced by hand,
// "key = value", is it trimmed. Lines that are not understood are kept. Any number of processes may
// write at once, and a kill leaves the old file or the new.
#pragma once

#include "platform/sys/errors.h"

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view path);
// No value deletes the key. A line break in a value, or a name that would not read back, is refused.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value, std::string_view path);

// The machine's profile: "win.ini" in the Windows folder. Section "intl" holds the country settings;
// a key that the file lacks has its United States value.
std::optional<std::string> GetProfileString(std::string_view section, std::string_view key);
bool WriteProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value);
int32_t GetProfileInt(std::string_view section, std::string_view key, int32_t fallback);
