// A key is a folder under registry/, and its values are one text file in it:
//
//   s System Directory=C:\Program Files\Wendmarrow
//   b Window=%01%00%FF
//   end
//
// The letter is the type, and "%XX" stands for a byte. A file without its last line is damaged.

#include "platform/sys/registry.h"

#include "platform/sys/detail/shared_file.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

using namespace kn;
using namespace kn::sys;

namespace {

struct NamedValue {
    std::string name;
    RegistryValue value;
};

using Values = std::vector<NamedValue>;

constexpr std::string_view kLastLine = "end";
// Leaves out "%", which starts an escape, and "=", at which ParseLine splits. A name "a=b" is
// therefore stored as "a%3Db".
constexpr std::string_view kReadable = " !\"#$&'()*+,-./:;<>?@[\\]^_{|}~";

// Any hive but HKEY_CURRENT_USER goes to the machine's folder. Lower case makes the spellings of a
// key meet in one folder, and skipping empty names makes "\Software\Desk\" the same key as
// "Software\Desk".
std::string FileOf(HKEY hive, std::string_view key)
{
    std::string path = HostRoot() + (hive == HKEY_CURRENT_USER ? "/registry/user" : "/registry/machine");
    for (const std::string_view name : Split(key, '\\'))
        if (!name.empty())
            path += "/" + EscapeFileName(ToLower(name));
    // No key's folder can have this name.
    return path + "/+values";
}

std::optional<NamedValue> ParseLine(std::string_view line)
{
    const size_t equals = line.find('=');
    if ((!line.starts_with("s ") && !line.starts_with("b ")) || equals == line.npos)
        return std::nullopt;
    // In "s Dir=C:" the "=" is at 5, so the name is the 3 characters from 2 on. The two-character
    // prefix holds no "=", so the length cannot fall below zero.
    const auto name = Unescape(line.substr(2, equals - 2));
    const auto data = Unescape(line.substr(equals + 1));
    if (!name || !data)
        return std::nullopt;
    return NamedValue{*name, {line[0] == 's' ? REG_SZ : REG_BINARY, *data}};
}

std::optional<Values> Parse(std::string_view contents)
{
    Values values;
    const auto lines = SplitLines(contents);
    for (const std::string_view line : lines)
        if (auto value = ParseLine(line))
            values.push_back(std::move(*value));
    // The last line is no value, so a whole file of three lines yields two. One unreadable line
    // rejects everything, which keeps Edit from writing the file back without it. An empty file is
    // a key with no values yet.
    if (lines.empty() || (lines.back() == kLastLine && values.size() == lines.size() - 1))
        return values;
    Fail(ERROR_INVALID_DATA);
    return std::nullopt;
}

// Writes what Parse reads. The closing line comes last, so a file cut short lacks it; with no
// values it is the only line.
std::string Print(const Values& values)
{
    std::string contents;
    for (const auto& [name, value] : values)
        contents += (value.type == REG_SZ ? "s " : "b ") + Escape(name, kReadable) + "=" +
                    Escape(value.data, kReadable) + "\n";
    return contents.append(kLastLine) + "\n";
}

Values::iterator Find(Values& values, std::string_view name)
{
    return std::ranges::find_if(values,
                                [&](const NamedValue& entry) { return EqualNoCase(entry.name, name); });
}

// Setting a value also makes the key, as its folder is created first. Damaged contents end the
// edit before Print could replace them.
bool Edit(HKEY hive, std::string_view key, const std::function<bool(Values&)>& edit)
{
    const std::string file = FileOf(hive, key);
    return MakeFolders(ParentOf(file)) && EditWholeFile(file, [&](std::string& contents) {
               auto values = Parse(contents);
               if (!values || !edit(*values))
                   return false;
               contents = Print(*values);
               return true;
           });
}

std::optional<RegistryValue> StoredValue(HKEY hive, std::string_view key, std::string_view name)
{
    const auto contents = ReadHostFile(FileOf(hive, key));
    auto values = contents ? Parse(*contents) : std::nullopt;
    if (!values)
        return std::nullopt;
    if (const auto found = Find(*values, name); found != values->end())
        return std::move(found->value);
    // RegQueryValue relies on this error to tell a missing value from a damaged file, for which it
    // offers no substitute.
    Fail(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
}

std::optional<RegistryValue> ShellFolder(std::string_view name)
{
    constexpr std::pair<std::string_view, std::string_view> kFolders[] = {
        {"Start Menu", "Start Menu"}, {"Programs", R"(Start Menu\Programs)"}, {"Desktop", "Desktop"}};
    for (const auto& [known, subfolder] : kFolders) {
        if (!EqualNoCase(name, known))
            continue;
        // Asking for one folder makes all three, so a program that looks up "Programs" finds
        // "Desktop" there as well.
        for (const auto& each : kFolders)
            CreateFolders(JoinPath(GetWindowsDirectory(), each.second));
        return RegistryValue{REG_SZ, JoinPath(GetWindowsDirectory(), subfolder)};
    }
    // Sets no error of its own, so an unknown name still reports the one that StoredValue left.
    return std::nullopt;
}

} // namespace

std::optional<RegistryValue> RegQueryValue(HKEY hive, std::string_view key, std::string_view name)
{
    auto value = StoredValue(hive, key, name);
    // A stored value goes first; the built-in folders answer only when it is missing. The last
    // error is tested right after StoredValue, before another call can change it.
    if (!value && LastErrorIsNotFound() && hive == HKEY_CURRENT_USER &&
        EqualNoCase(Trim(key, "\\"), kShellFoldersKey))
        return ShellFolder(name);
    return value;
}

bool RegSetValue(HKEY hive, std::string_view key, std::string_view name, const RegistryValue& value)
{
    return Edit(hive, key, [&](Values& values) {
        // Only the value is replaced: a name stored as "Window" keeps that spelling when "WINDOW"
        // is set.
        if (const auto found = Find(values, name); found != values.end())
            found->value = value;
        else
            values.push_back({std::string(name), value});
        return true;
    });
}

bool RegDeleteValue(HKEY hive, std::string_view key, std::string_view name)
{
    // Looking first makes a missing value a failure, and keeps Edit from creating a folder for a
    // key that was never there. The second search is needed because another process may remove the
    // value in between, which then counts as success.
    return StoredValue(hive, key, name) && Edit(hive, key, [&](Values& values) {
               if (const auto found = Find(values, name); found != values.end())
                   values.erase(found);
               return true;
           });
}

std::optional<std::string> RegQueryString(HKEY hive, std::string_view key, std::string_view name)
{
    auto value = RegQueryValue(hive, key, name);
    // A value of another type gives none, just as a missing one does.
    return value && value->type == REG_SZ ? std::optional(std::move(value->data)) : std::nullopt;
}

bool RegSetString(HKEY hive, std::string_view key, std::string_view name, std::string_view text)
{
    return RegSetValue(hive, key, name, {REG_SZ, std::string(text)});
}
