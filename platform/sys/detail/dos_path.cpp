/*
 * Turns the text of a DOS path into a DosPath and that into a host path. Parse completes the text
 * from the current folders and hands it to Walk, which settles "." and ".." and checks the names;
 * Locate then goes down from the root's host folder, matching one name at a time without regard to
 * case. CurrentFolders holds the shared state, read from the environment on first use and guarded
 * by its own mutex. Failures come back as nullopt with the last error set.
 */
#include "platform/sys/detail/dos_path.h"

#include "platform/sys/detail/objects.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>

namespace kn::sys {

namespace {

// IsLegal refuses this character in names, so no parsed folder can contain it.
constexpr char kFolderSeparator = '|';

bool StartsWithDrive(std::string_view path)
{
    return path.size() >= 2 && IsAlpha(path[0]) && path[1] == ':';
}

bool IsLegal(std::string_view name)
{
    // '*' and '?' pass here, and it is Locate that refuses them.
    return std::ranges::none_of(
        name, [](char c) { return static_cast<uint8_t>(c) < ' ' || std::strchr("<>:\"|", c); });
}

// Follows a relative path from a folder.
std::optional<DosPath> Walk(DosPath path, std::string_view relative)
{
    for (std::string_view name : Split(relative, '\\')) {
        // At the root ".." has nothing to remove and is dropped: "C:\A\..\..\B" gives "C:\B".
        if (name == ".." && !path.names.empty())
            path.names.pop_back();
        // As in DOS, "NAME." is "NAME". This also drops "." and "..".
        name = TrimRight(name, ". ");
        if (!IsLegal(name)) {
            Fail(ERROR_INVALID_NAME);
            return std::nullopt;
        }
        if (!name.empty())
            path.names.emplace_back(name);
    }
    if (path.Text().size() >= MAX_PATH) {
        Fail(ERROR_FILENAME_EXCED_RANGE);
        return std::nullopt;
    }
    return path;
}

std::optional<DosPath> ParseAbsolute(std::string_view path)
{
    if (StartsWithDrive(path))
        return Walk({{AsciiUpper(path[0]), ':'}}, path.substr(2));

    // The two leading backslashes give two empty pieces, so in "\\server\share\a" the server is
    // piece 2 and the share piece 3. The pieces point into path, which lets the root's length,
    // here 14, be measured from them.
    const auto pieces = Split(path, '\\');
    const auto isName = [](std::string_view name) { return !TrimRight(name, ". ").empty() && IsLegal(name); };
    if (!path.starts_with(R"(\\)") || pieces.size() < 4 || !isName(pieces[2]) || !isName(pieces[3])) {
        Fail(ERROR_BAD_NETPATH);
        return std::nullopt;
    }
    const size_t rootLength = pieces[3].end() - path.begin();
    return Walk({std::string(path.substr(0, rootLength))}, path.substr(rootLength));
}

class CurrentFolders {
public:
    CurrentFolders()
    {
        // Each entry becomes the current folder in turn and the last one stays: "C:\A|D:\B|C:\A"
        // leaves C:\A current and D:\B as the folder of D. Entries that do not parse are skipped,
        // without a trace in the last error.
        const KeepLastError keep;
        for (const std::string_view text :
             Split(TextOrEmpty(std::getenv(kFoldersVariable)), kFolderSeparator))
            if (const auto folder = ParseAbsolute(FromUtf8(text)))
                Set(*folder);
    }

    DosPath Current() const
    {
        const std::lock_guard lock(mutex_);
        return current_;
    }

    DosPath OfDrive(char drive) const
    {
        const std::lock_guard lock(mutex_);
        const auto found = byDrive_.find(drive);
        return found != byDrive_.end() ? found->second : DosPath{{drive, ':'}};
    }

    void Set(const DosPath& folder)
    {
        const std::lock_guard lock(mutex_);
        current_ = byDrive_[folder.Drive()] = folder;
    }

    // The current one comes last.
    std::string Text() const
    {
        const std::lock_guard lock(mutex_);
        std::string text;
        for (const auto& [drive, folder] : byDrive_)
            text += folder.Text() + kFolderSeparator;
        return ToUtf8(text + current_.Text());
    }

private:
    mutable std::mutex mutex_;
    DosPath current_{"C:"};
    std::map<char, DosPath> byDrive_;
};

// The exact spelling wins; among other spellings, always the same one.
std::optional<Location> LocateIn(const std::string& folder, std::string_view name)
{
    const std::string exact = folder + "/" + ToUtf8(name);
    if (struct stat status; lstat(exact.c_str(), &status) == 0)
        return Location{exact, true};

    auto names = NamesIn(folder);
    if (!names)
        return std::nullopt;
    // Asked for "readme.txt" where there are "README.TXT" and "ReadMe.txt", this takes
    // "README.TXT", the smaller in byte order. Without a match the spelling asked for comes back
    // as not existing, so that a file can be created there.
    std::erase_if(*names, [&](const std::string& other) { return !EqualNoCase(FromUtf8(other), name); });
    return names->empty() ? Location{exact} : Location{folder + "/" + std::ranges::min(*names), true};
}

std::optional<Location> LocateRoot(const DosPath& path)
{
    std::optional<Location> root;
    if (path.Drive()) {
        root = {HostDrive(path.Drive()), true};
    } else {
        const auto pieces = Split(path.root, '\\');
        if (const auto server = LocateIn(HostRoot() + "/network", pieces[2]))
            root = LocateIn(server->host, pieces[3]);
    }
    if (root && IsFolder(root->host))
        return root;
    Fail(path.Drive() ? ERROR_INVALID_DRIVE : ERROR_BAD_NETPATH);
    return std::nullopt;
}

} // namespace

std::optional<DosPath> DosPath::Parse(std::string_view text)
{
    std::string path(text);
    std::ranges::replace(path, '/', '\\');
    const auto& folders = Immortal<CurrentFolders>();

    if (path.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    // For "D:" alone, path[2] is the string's terminating null, so the result is the current
    // folder of D, just as "D:x" is a name in it.
    if (StartsWithDrive(path) && path[2] != '\\')
        return Walk(folders.OfDrive(AsciiUpper(path[0])), path.substr(2));
    if (StartsWithDrive(path) || path.starts_with(R"(\\)"))
        return ParseAbsolute(path);
    return Walk(path[0] == '\\' ? DosPath{folders.Current().root} : folders.Current(), path);
}

std::string DosPath::Text() const
{
    std::string text = root;
    for (const std::string& name : names)
        text += '\\' + name;
    // A bare root needs its backslash, since "C:" would parse as the drive's current folder.
    return names.empty() ? text + '\\' : text;
}

std::optional<Location> Locate(const DosPath& path)
{
    std::optional<Location> location = LocateRoot(path);
    // The names are checked even after a lookup has failed, so that a wildcard anywhere is
    // reported as ERROR_INVALID_NAME. A missing folder on the way makes the next LocateIn fail,
    // while a missing last name still yields a location.
    for (const std::string& name : path.names) {
        if (name.find_first_of("*?") != name.npos) {
            Fail(ERROR_INVALID_NAME);
            return std::nullopt;
        }
        if (location)
            location = LocateIn(location->host, name);
    }
    return location;
}

std::optional<Location> Locate(std::string_view text)
{
    const auto path = DosPath::Parse(text);
    return path ? Locate(*path) : std::nullopt;
}

std::string HostDrive(char letter)
{
    return HostRoot() + "/drives/" + AsciiLower(letter);
}

std::string RunFolder(std::string_view name)
{
    std::string folder = HostRoot() + "/run/" + std::string(name);
    MakeFolders(folder);
    return folder;
}

Descriptor LockNames()
{
    // Without the lock a name can still be made, so its failure is no one's error.
    const KeepLastError keep;
    // One lock file serves all folders. The returned descriptor holds the lock, so the caller must
    // keep it until the name has been made.
    Descriptor lock(RunFolder("locks") + "/names", O_RDWR | O_CREAT);
    lock.WaitForLock(Descriptor::Lock::Exclusive, 0);
    return lock;
}

std::string CurrentFoldersText()
{
    return Immortal<CurrentFolders>().Text();
}

void SetCurrentFolder(const DosPath& folder)
{
    Immortal<CurrentFolders>().Set(folder);
}

} // namespace kn::sys
