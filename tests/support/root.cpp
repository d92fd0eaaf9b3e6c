/*
 * Gives a test a throwaway root folder, fills it, and reads it back through the host's own file
 * calls. ScopedRoot makes the folder and names it in the environment, which the programs a test
 * starts inherit. That same variable later identifies those programs: the destructor finds them
 * under /proc and waits for them before it deletes the tree. The other functions turn DOS paths
 * into host paths and work on the files there.
 */
#include "tests/support/root.h"

#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "platform/sys/text.h"

#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kn::test {

namespace fs = std::filesystem;

namespace {

std::string HostContents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream contents;
    contents << file.rdbuf();
    return std::move(contents).str();
}

// The processes other than this one that were started on the root, such as a task manager that a program of
// the test started and that ends a moment after the last application.
std::vector<pid_t> ProcessesOn(const fs::path& root)
{
    const std::string mark = "KNROOT=" + root.string();
    std::vector<pid_t> found;
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename();
        // The digits are checked first because std::stoi throws on names such as "self".
        if (name.find_first_not_of("0123456789") != name.npos || std::stoi(name) == getpid())
            continue;
        std::ifstream environment(entry.path() / "environ", std::ios::binary);
        // The entries end with a NUL. Comparing whole ones keeps the root /tmp/a from matching
        // /tmp/ab. A process that has gone, or whose environment may not be read, yields no
        // entries and is passed over.
        for (std::string variable; std::getline(environment, variable, '\0');)
            if (variable == mark) {
                found.push_back(std::stoi(name));
                break;
            }
    }
    return found;
}

// Waits for their exits, for a while: a root removed under them would come back.
void AwaitProcessesOn(const fs::path& root)
{
    constexpr int kPatience = 30'000;
    for (const pid_t process : ProcessesOn(root)) {
        // These need not be children of this process, so waitpid would not do. A pidfd turns
        // readable when its process ends, and getting none means there is nothing to wait for.
        const int handle = static_cast<int>(syscall(SYS_pidfd_open, process, 0));
        if (handle < 0)
            continue;
        pollfd ended{.fd = handle, .events = POLLIN};
        poll(&ended, 1, kPatience);
        close(handle);
    }
}

} // namespace

ScopedRoot::ScopedRoot()
{
    std::string name = fs::temp_directory_path() / "kncore-test-XXXXXX";
    // mkdtemp overwrites the six X in place, so name then holds the folder's real path.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make " + name);
    folder_ = name;
    setenv("KNROOT", folder_.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "desktop").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("KNFOLDERS");
}

ScopedRoot::~ScopedRoot()
{
    AwaitProcessesOn(folder_);
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void InstallSystem()
{
    for (const char* folder : {"screen", "formula", "dict", "winhelp", "tree", "wininst", "misc", "inquiry",
                               "report", "default", "security"})
        CreateFolders(JoinPath(kSystemFolder, folder));
    fs::copy(BuildFolder() / "share/kncore", HostPathOf(kSystemFolder),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory", kSystemFolder);
}

void AddDrive(char letter)
{
    fs::create_directories(fs::path(HostRoot()) / "drives" / std::string(1, AsciiLower(letter)));
}

fs::path BuildFolder()
{
    // The program lies one folder below the build tree: /build/bin/tests gives /build.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

std::string Contents(std::string_view path)
{
    return HostContents(HostPathOf(path));
}

void PutFile(std::string_view path, std::string_view contents)
{
    CreateFolders(FolderOf(GetFullPathName(path)));
    std::ofstream file(HostPathOf(path), std::ios::binary);
    // The flush is part of the condition, so that an error on buffered bytes is seen here and not
    // lost in the destructor.
    if (!(file << contents << std::flush))
        throw std::runtime_error("cannot write " + std::string(path));
}

int ModeOf(std::string_view path)
{
    struct stat status;
    return stat(HostPathOf(path).c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

void PutBuiltFile(std::string_view path, const fs::path& built)
{
    PutFile(path, HostContents(BuildFolder() / built));
}

void PutHostProgram(std::string_view name, std::string_view script)
{
    constexpr std::string_view kFolder = R"(C:\bin)";
    const std::string path = JoinPath(kFolder, name);
    PutFile(path, "#!/bin/sh\ncd \"${0%/*}\"\n" + std::string(script));
    std::filesystem::permissions(HostPathOf(path), std::filesystem::perms::owner_all);
    // Put in front, so that the script is found before a host program of the same name.
    setenv("PATH", (HostPathOf(kFolder) + ":" + getenv("PATH")).c_str(), true);
}

} // namespace kn::test
