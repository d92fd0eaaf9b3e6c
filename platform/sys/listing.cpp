// What is known of a folder's entries: attributes, and searches by wildcard.

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

using namespace kn;
using namespace kn::sys;

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::optional<FolderEntry> Describe(const std::string& host, std::string name)
{
    struct stat link, status;
    if (!Succeeded(lstat(host.c_str(), &link)) || !Succeeded(stat(host.c_str(), &status)))
        return std::nullopt;
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISLNK(link.st_mode))
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if ((status.st_mode & kWriteBits) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return FolderEntry{std::move(name), attributes ? attributes : FILE_ATTRIBUTE_NORMAL,
                       S_ISDIR(status.st_mode) ? 0 : status.st_size, status.st_mtime};
}

// After a mismatch the last star takes one more character; earlier stars never need to.
bool Matches(std::string_view name, std::string_view pattern)
{
    size_t n = 0, p = 0, afterStar = pattern.npos, starEnd = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            afterStar = ++p;
            starEnd = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || ToLower(pattern[p]) == ToLower(name[n]))) {
            ++p;
            ++n;
        } else if (afterStar != pattern.npos) {
            p = afterStar;
            n = ++starEnd;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of('*', p) == pattern.npos;
}

// A host name outside the code page, or with a character that DOS forbids, cannot be opened again.
bool HasDosName(const std::string& hostName)
{
    return FromUtf8(hostName).find_first_of("?*<>:\"|\\") == std::string::npos;
}

} // namespace

DWORD GetFileAttributes(std::string_view path)
{
    const auto location = Locate(path);
    const auto entry = location ? Describe(location->host, "") : std::nullopt;
    return entry ? entry->attributes : INVALID_FILE_ATTRIBUTES;
}

bool SetFileAttributes(std::string_view path, DWORD attributes)
{
    const auto location = Locate(path);
    struct stat status;
    if (!location || !Succeeded(stat(location->host.c_str(), &status)))
        return false;
    const mode_t mode =
        attributes & FILE_ATTRIBUTE_READONLY ? status.st_mode & ~kWriteBits : status.st_mode | S_IWUSR;
    return mode == status.st_mode || Succeeded(chmod(location->host.c_str(), mode & ALLPERMS));
}

namespace kn {

bool FolderEntry::IsFolder() const
{
    return attributes & FILE_ATTRIBUTE_DIRECTORY;
}

bool FolderEntry::IsSubfolder() const
{
    return IsFolder() && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && name != "." && name != "..";
}

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    // A name without a dot has an empty extension, which "*.*" and "*." both match.
    return Matches(name, pattern) ||
           (name.find('.') == name.npos && Matches(std::string(name) + '.', pattern));
}

std::vector<FolderEntry> FindFiles(std::string_view pattern)
{
    const auto folder = DosPath::Parse(std::string(FolderOf(pattern)) + '.');
    const auto location = folder ? Locate(*folder) : std::nullopt;
    auto names = location ? NamesIn(location->host) : std::nullopt;
    if (!names)
        return {};

    std::ranges::sort(*names,
                      [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    if (!folder->names.empty())
        names->insert(names->begin(), {".", ".."});

    std::vector<FolderEntry> entries;
    for (const KeepLastError keep; const std::string& hostName : *names) {
        const std::string name = FromUtf8(hostName);
        if (HasDosName(hostName) && MatchesWildcard(name, FileNameOf(pattern)))
            if (auto entry = Describe(location->host + "/" + hostName, name))
                entries.push_back(std::move(*entry));
    }
    if (entries.empty())
        SetLastError(ERROR_FILE_NOT_FOUND);
    return entries;
}

} // namespace kn
