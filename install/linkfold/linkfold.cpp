// Shortcuts lie in the machine's Start menu and desktop, in those of each profile, and wherever the registry
// says that the user's are. The searching functions walk these places, and never through a link.

#include "install/linkfold/linkfold.h"

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "platform/sys/shell_link.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <functional>

using namespace kn;

namespace {

constexpr int32_t kSuccess = 0;
constexpr auto kClassNotAvailable = static_cast<int32_t>(0x80040111);

constexpr char kStartMenu[] = "Start Menu";
constexpr char kDesktop[] = "Desktop";
constexpr char kProfiles[] = "Profiles";

std::string InWindowsFolder(std::string_view name)
{
    return JoinPath(GetWindowsDirectory(), name);
}

std::optional<std::string> UserFolder(std::string_view name)
{
    return RegQueryString(HKEY_CURRENT_USER, kShellFoldersKey, name);
}

// In the Start menu of all users, where the machine has one.
std::optional<std::string> ProgramFolder(const char* name)
{
    const std::string allUsers = JoinPath(InWindowsFolder(kProfiles), "All Users");
    const auto menu = FolderExists(allUsers) ? JoinPath(allUsers, kStartMenu) : UserFolder(kStartMenu);
    return menu ? std::optional(JoinPath(JoinPath(*menu, "Programs"), TextOrEmpty(name))) : std::nullopt;
}

using PathWork = std::function<bool(const std::string& path)>;

// Does some work in the folders that hold shortcuts. A user's folder is usually one of the machine's, or
// inside one, and is not worked on twice.
class Places {
public:
    explicit Places(PathWork work) : work_(std::move(work)) {}

    bool OfMachine(std::string_view name)
    {
        return !FolderExists(InWindowsFolder(name)) || Visit(InWindowsFolder(name));
    }

    bool OfUser(std::string_view name)
    {
        const auto folder = UserFolder(name);
        return folder && Visit(*folder);
    }

    bool MenusAndDesktops()
    {
        return OfMachine(kStartMenu) && OfMachine(kDesktop) && OfUser(kStartMenu) && OfUser(kDesktop);
    }

private:
    bool Visit(const std::string& folder)
    {
        const std::string key = ToUpper(JoinPath(GetFullPathName(folder), ""));
        if (std::ranges::any_of(visited_, [&](const std::string& done) { return key.starts_with(done); }))
            return true;
        if (!work_(folder))
            return false;
        visited_.push_back(key);
        return true;
    }

    PathWork work_;
    std::vector<std::string> visited_;
};

bool IsShortcut(const FolderEntry& entry)
{
    return !(entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
           ToUpper(entry.name).ends_with("LNK");
}

using ShortcutWork = std::function<void(const std::string& path, ShellLink link)>;

// False when the folder cannot be listed. A shortcut that cannot be read is left alone.
bool ForEachShortcut(const std::string& folder, const ShortcutWork& work)
{
    const std::vector<FolderEntry> entries = FindFiles(JoinPath(folder, "*.*"));
    for (const FolderEntry& entry : entries) {
        const std::string path = JoinPath(folder, entry.name);
        if (entry.IsSubfolder())
            ForEachShortcut(path, work);
        else if (const auto link = IsShortcut(entry) ? ShellLink::Load(path) : std::nullopt)
            work(path, *link);
    }
    return !entries.empty();
}

bool Holds(std::string_view text, std::string_view part)
{
    return !part.empty() && ToUpper(text).find(ToUpper(part)) != text.npos;
}

bool TakeOut(std::string& text, std::string_view part)
{
    if (!Holds(text, part))
        return false;
    text = ToUpper(text);
    text.erase(text.find(ToUpper(part)), part.size());
    return true;
}

// False when one cannot be deleted, and also when the folder has no shortcuts at all.
bool RemoveReadmesIn(const std::string& programFolder)
{
    const std::vector<FolderEntry> entries = FindFiles(JoinPath(programFolder, "*.lnk"));
    return !entries.empty() && std::ranges::all_of(entries, [&](const FolderEntry& entry) {
        const std::string path = JoinPath(programFolder, entry.name);
        const bool isReadme = Holds(path, "README") || Holds(path, "RELEASE NOTES");
        return !isReadme || !IsShortcut(entry) || !ShellLink::Load(path) || DeleteFile(path);
    });
}

// False when the folder cannot be listed. The family's program folder ends the search of the one it lies in.
bool ForEachProgramFolder(const std::string& folder, const std::function<void(const std::string&)>& work)
{
    const std::vector<FolderEntry> entries = FindFiles(JoinPath(folder, "*.*"));
    for (const FolderEntry& entry : entries) {
        if (!entry.IsSubfolder())
            continue;
        const std::string path = JoinPath(folder, entry.name);
        if (EqualNoCase(entry.name, "WENDMARROW APPLICATIONS")) {
            work(path);
            break;
        }
        ForEachProgramFolder(path, work);
    }
    return !entries.empty();
}

} // namespace

// Only the levels from the menu down are made, each in turn: a Start menu that is missing is a failure.
int32_t CreateWendmarrowFolder(const char* folder)
{
    const std::string allUsers = JoinPath(InWindowsFolder(kProfiles), "All Users");
    const bool forAllUsers = FolderExists(allUsers);
    const auto menu = forAllUsers ? std::optional(allUsers) : UserFolder(kStartMenu);
    if (!menu)
        return 0;
    std::vector<std::string_view> levels = {"Programs", TextOrEmpty(folder), "Release Notes"};
    if (forAllUsers)
        levels.insert(levels.begin(), kStartMenu);
    std::string path = *menu;
    for (const std::string_view level : levels) {
        path = JoinPath(path, level);
        if (!FolderExists(path) && !CreateDirectory(path))
            return 0;
    }
    return 1;
}

int32_t AddShortcut(const char* folder, const char* name, const char* target)
{
    const auto path = ProgramFolder(folder);
    return path && name && target &&
           ShellLink{.target = target, .description = name}.Save(JoinPath(*path, name) + ".lnk");
}

int32_t FixShortcutPath(const char* text)
{
    bool allSaved = true;
    Places places([&](const std::string& folder) {
        return ForEachShortcut(folder, [&](const std::string& path, ShellLink link) {
            const bool targetChanged = TakeOut(link.target, TextOrEmpty(text));
            if (TakeOut(link.folder, TextOrEmpty(text)) || targetChanged)
                allSaved &= link.Save(path);
        });
    });
    return places.OfMachine(kProfiles) && places.MenusAndDesktops() && allSaved;
}

int32_t RemoveShortcuts(const char* text)
{
    Places places([&](const std::string& folder) {
        return ForEachShortcut(folder, [&](const std::string& path, const ShellLink& link) {
            if (Holds(link.target, TextOrEmpty(text)) || Holds(link.arguments, TextOrEmpty(text)))
                DeleteFile(path);
        });
    });
    if (!FolderExists(InWindowsFolder(kProfiles)))
        return places.MenusAndDesktops();
    // The profiles' walk alone answers, but a machine without a profile for all users has the shortcuts that
    // AddShortcut made in the user's Start menu, outside the profiles: they go too.
    const bool walked = places.OfMachine(kProfiles);
    places.MenusAndDesktops();
    return walked;
}

int32_t RemoveReadmeFiles()
{
    bool allDone = true;
    Places places([&](const std::string& folder) {
        return ForEachProgramFolder(folder,
                                    [&](const std::string& path) { allDone &= RemoveReadmesIn(path); });
    });
    return places.OfMachine(kProfiles) && places.OfMachine(kStartMenu) && places.OfUser(kStartMenu) &&
           allDone;
}

int32_t DllGetClassObject(const void*, const void*, void** object)
{
    if (object)
        *object = nullptr;
    return kClassNotAvailable;
}

int32_t DllCanUnloadNow()
{
    return kSuccess;
}

int32_t DllRegisterServer()
{
    return kSuccess;
}
