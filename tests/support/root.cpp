#include "tests/support/root.h"

#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "platform/sys/text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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

} // namespace

ScopedRoot::ScopedRoot()
{
    std::string name = fs::temp_directory_path() / "kncore-test-XXXXXX";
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
    if (!(file << contents << std::flush))
        throw std::runtime_error("cannot write " + std::string(path));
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
    setenv("PATH", (HostPathOf(kFolder) + ":" + getenv("PATH")).c_str(), true);
}

} // namespace kn::test
