#include "platform/sys/paths.h"

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace kn;
using namespace kn::sys;

namespace {

struct Root {
    std::string folder;

    Root()
    {
        const std::string_view given = TextOrEmpty(std::getenv("KNROOT"));
        std::error_code ignored;
        folder = given.empty() ? DataHome() + "/kncore" : std::filesystem::absolute(given, ignored).string();
        MakeFolders(folder + "/drives/c");
    }
};

std::string MadeOnFirstUse(const char* folder)
{
    CreateFolders(folder);
    return folder;
}

// mkdir takes neither the set-group-id bit nor more than the umask allows, so a group's folder gets its mode
// once it is there; in between it is closed to others all the same. A file system without modes keeps what
// it has.
bool MakeFolder(const std::string& host, Audience audience)
{
    constexpr mode_t kGroupFolder = S_ISGID | S_IRWXU | S_IRWXG;
    const mode_t mode = audience == Audience::Everyone ? ACCESSPERMS
                        : audience == Audience::Group  ? S_IRWXU | S_IRWXG
                                                       : S_IRWXU;
    if (!Succeeded(mkdir(host.c_str(), mode)))
        return false;
    if (audience == Audience::Group)
        std::ignore = chmod(host.c_str(), kGroupFolder);
    return true;
}

std::string Base36(uint32_t value, size_t width)
{
    std::string digits(width, '0');
    for (size_t place = width; place-- > 0; value /= 36)
        digits[place] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36];
    return digits;
}

} // namespace

std::string GetFullPathName(std::string_view text)
{
    const auto path = DosPath::Parse(text);
    return path ? path->Text() : "";
}

std::string GetCurrentDirectory()
{
    return GetFullPathName(".");
}

bool SetCurrentDirectory(std::string_view text)
{
    const auto path = DosPath::Parse(text);
    const auto location = path ? Locate(*path) : std::nullopt;
    if (!location)
        return false;
    if (!IsFolder(location->host))
        return Fail(ERROR_PATH_NOT_FOUND);
    SetCurrentFolder(*path);
    return true;
}

bool CreateDirectory(std::string_view path, Audience audience)
{
    const Descriptor names = LockNames();
    const auto location = Locate(path);
    return location && MakeFolder(location->host, audience);
}

bool RemoveDirectory(std::string_view text)
{
    const auto path = DosPath::Parse(text);
    const auto location = path ? Locate(*path) : std::nullopt;
    if (!location)
        return false;
    if (path->names.empty() || EqualNoCase(path->Text(), GetCurrentDirectory()))
        return Fail(ERROR_ACCESS_DENIED);
    return Succeeded(rmdir(location->host.c_str()));
}

std::string GetWindowsDirectory()
{
    return MadeOnFirstUse(R"(C:\Windows)");
}

std::string GetTempPath()
{
    return MadeOnFirstUse(R"(C:\Windows\Temp\)");
}

namespace kn {

bool FileExists(std::string_view path)
{
    return (GetFileAttributes(path) & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(std::string_view path)
{
    const auto location = Locate(path);
    return location && (IsFolder(location->host) || bool(Fail(ERROR_PATH_NOT_FOUND)));
}

bool CreateFolders(std::string_view text, Audience audience)
{
    const DWORD before = GetLastError();
    const auto path = DosPath::Parse(text);
    if (!path || !Locate(DosPath{path->root}))
        return false;
    DosPath level{path->root};
    for (const std::string& name : path->names) {
        level.names.push_back(name);
        const bool last = level.names.size() == path->names.size();
        if (FolderExists(level.Text()) || CreateDirectory(level.Text(), last ? audience : Audience::Everyone))
            continue;
        // Someone else may just have made it.
        if (const KeepLastError keep; !FolderExists(level.Text()))
            return false;
    }
    SetLastError(before);
    return true;
}

char CurrentDrive()
{
    return DosPath::Parse(".")->Drive();
}

std::string UniqueFileName(std::string_view folder)
{
    // Two workstations that share the folder may well have the same process id.
    static std::atomic<uint32_t> serial = std::random_device()();
    const KeepLastError keep;
    for (;;) {
        const std::string name = "T" + Base36(getpid(), 5) + Base36(++serial, 5);
        const std::string path = GetFullPathName(JoinPath(folder, name));
        if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
            return path;
    }
}

std::string_view FolderOf(std::string_view path)
{
    return path.substr(0, path.find_last_of("\\/:") + 1);
}

std::string_view FileNameOf(std::string_view path)
{
    return path.substr(FolderOf(path).size());
}

std::string_view StemOf(std::string_view path)
{
    const std::string_view name = FileNameOf(path);
    return name.substr(0, name.rfind('.'));
}

std::string_view ExtensionOf(std::string_view path)
{
    return FileNameOf(path).substr(StemOf(path).size());
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    return std::string(folder).append(folder.empty() || folder.ends_with('\\') ? "" : "\\").append(name);
}

std::string HostRoot()
{
    return Immortal<Root>().folder;
}

std::string HostPathOf(std::string_view path)
{
    const auto location = Locate(path);
    return location ? location->host : "";
}

} // namespace kn
