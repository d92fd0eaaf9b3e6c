// Every test runs in a process of its own, on a fresh KNROOT whose current folder is "C:\".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kn::test {

// Makes the root, points the process and its children at it, and removes it again.
class ScopedRoot {
public:
    ScopedRoot();
    ScopedRoot(const ScopedRoot&) = delete;
    ScopedRoot& operator=(const ScopedRoot&) = delete;
    ~ScopedRoot();

private:
    std::filesystem::path folder_;
};

inline constexpr std::string_view kSystemFolder = R"(C:\Program Files\Wendmarrow)";

// Makes the system folder with its subfolders and the library's own files, and registers it.
void InstallSystem();
void AddDrive(char letter);

// The build tree, for programs (bin/) and compiled fixtures.
std::filesystem::path BuildFolder();

// By DOS path, past share modes and faults. These throw when they fail. PutFile makes missing folders.
std::string Contents(std::string_view path);
void PutFile(std::string_view path, std::string_view contents);
// The permission bits of a file or folder, set-group-id included; -1 when it is not there.
int ModeOf(std::string_view path);
// Sets the process's umask for the scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : before_(umask(mask)) {}
    ScopedUmask(const ScopedUmask&) = delete;
    ~ScopedUmask() { umask(before_); }

private:
    mode_t before_;
};
// What a company's folder is made with: its owner and group alone may enter it, and it hands its group on.
inline constexpr int kCompanyFolderMode = 02770;
// The same for a file of the build tree, named relative to it.
void PutBuiltFile(std::string_view path, const std::filesystem::path& built);
// A shell script that stands in for a program of the host. It runs in C:\bin.
void PutHostProgram(std::string_view name, std::string_view script);

} // namespace kn::test
