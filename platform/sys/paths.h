// DOS paths: drive letters, a current folder for each drive, and names matched without regard to case.
//
// Everything lies under one host folder, KNROOT:
//   drives/c                 drive C: (a folder or a symbolic link; C: is made on first use)
//   network/server/share     \\server\share (a link to a mount; a drive that links to it is connected to it)
//   registry/, run/          the registry; mutexes and mailslots
// ".." never leaves a drive.
#pragma once

#include "platform/sys/errors.h"
#include "platform/sys/files.h"

#include <string>
#include <string_view>
#include <vector>

// The absolute form, such as "C:\Books\kn.ctl", whether or not it exists. Empty for a malformed path.
// "D:" alone gives that drive's current folder.
std::string GetFullPathName(std::string_view path);

// Without a trailing backslash, except at a root. Setting it also changes the current drive.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(std::string_view path);

// One level. An existing entry gives ERROR_ALREADY_EXISTS. A group's folder is for those who share a
// company's books: its owner and group alone may enter it, and it hands its group on to what is made in it
// (2770), whatever the umask.
bool CreateDirectory(std::string_view path, kn::Audience audience = kn::Audience::Everyone);
bool RemoveDirectory(std::string_view path);

// "C:\Windows" and "C:\Windows\Temp\", made on first use.
std::string GetWindowsDirectory();
std::string GetTempPath();

inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;

// Bit 0 is A:.
DWORD GetLogicalDrives();
UINT GetDriveType(char drive);
// "\\server\share" for a connected drive, else empty.
std::string WNetGetConnection(char drive);
// The bytes that this user may still write where the folder is.
bool GetDiskFreeSpace(std::string_view folder, uint64_t* bytes);

namespace kn {

struct FolderEntry {
    std::string name;
    DWORD attributes = 0; // FILE_ATTRIBUTE_...
    int64_t size = 0;
    int64_t modified = 0; // seconds since 1970

    bool IsFolder() const;
    // A real subfolder: not ".", ".." or a link. A walk that descends into these only always ends.
    bool IsSubfolder() const;
};

// What matches a path whose last name may hold "*" and "?", sorted by name without regard to case.
// "*.*" matches every name, also "." and ".." below a root. With no match, the last error says why.
std::vector<FolderEntry> FindFiles(std::string_view pattern);
bool MatchesWildcard(std::string_view name, std::string_view pattern);

bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);
// Every missing level; the last one, when it is made, for the audience.
bool CreateFolders(std::string_view path, Audience audience = Audience::Everyone);

// The upper-case letter of the current drive; 0 while the current folder is a universal path.
char CurrentDrive();

// A path in that folder that does not exist, and that no other call in any running process is given.
// Its name is at most 12 characters long. Nothing is created. Empty when the folder is malformed.
std::string UniqueFileName(std::string_view folder);

// Plain text operations. For "C:\Books\kn.ctl": "C:\Books\", "kn.ctl", "kn" and ".ctl".
std::string_view FolderOf(std::string_view path);
std::string_view FileNameOf(std::string_view path);
std::string_view StemOf(std::string_view path);
std::string_view ExtensionOf(std::string_view path);
// Puts a backslash between the two unless the folder is empty or ends with one.
std::string JoinPath(std::string_view folder, std::string_view name);

// For the edge of the layer, tools and tests. Host paths are UTF-8.
std::string HostRoot();
// Empty, with the last error set, when the folder that would hold the path does not exist.
std::string HostPathOf(std::string_view path);
// Empty when the host path lies on no drive.
std::string DosPathOf(std::string_view hostPath);

} // namespace kn
