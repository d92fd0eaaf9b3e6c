/*
 * Splits a path into an upper-case drive letter and the rest, which can be joined into text again
 * or made the current place. Set fills both parts, taking a missing drive from the process and
 * giving an existing folder in its absolute form; Text and MakeCurrent then read them. Drive 0
 * stands for no letter, as with a UNC path, whose whole text is the directory part.
 */
#include "dialogs/detail/drive_path.h"

#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace {

// The absolute form of a folder that exists, without a trailing backslash but at a root; else empty.
std::string ExistingFolder(std::string_view path)
{
    if (path.empty() || !kn::FolderExists(path))
        return {};
    std::string full = GetFullPathName(path);
    while (full.size() > 3 && full.back() == '\\')
        full.pop_back();
    return full;
}

bool HasDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':';
}

} // namespace

knafDrivePath::knafDrivePath(const CString& path)
{
    Set(path);
}

void knafDrivePath::Set(const CString& path)
{
    drive_ = 0;
    directory_.Empty();
    if (path.IsEmpty()) {
        directory_ = CurrentDirectory();
        if (!IsUNC(directory_))
            drive_ = CurrentDrive();
    } else if (HasDrive(path)) {
        drive_ = kn::ToUpper(path[0]);
        directory_ = path.Mid(2);
        // With C:\WORK current, c:data becomes \WORK\DATA if that folder exists; otherwise the
        // text after the colon is kept. HasDrive is asked first because full may be empty.
        if (const std::string full = ExistingFolder(path); HasDrive(full) && kn::ToUpper(full[0]) == drive_)
            directory_ = full.substr(2);
    } else {
        if (!IsUNC(path))
            drive_ = CurrentDrive();
        directory_ = path;
        if (const std::string full = ExistingFolder(path); !full.empty())
            directory_ = HasDrive(full) ? full.substr(2) : full;
    }
    directory_.MakeUpper();
}

CString knafDrivePath::Text() const
{
    if (drive_ == 0)
        return directory_;
    return CString(static_cast<char>(drive_)) + ":" + directory_;
}

bool knafDrivePath::MakeCurrent() const
{
    // The drive goes first, since a directory without a letter is resolved on the current drive.
    if (drive_ != 0 && !SetCurrentDirectory(std::string(1, static_cast<char>(drive_)) + ":"))
        return false;
    return directory_.IsEmpty() || ChangeDirectory(directory_);
}

char knafDrivePath::CurrentDrive()
{
    return kn::CurrentDrive();
}

CString knafDrivePath::CurrentDirectory()
{
    const std::string current = GetCurrentDirectory();
    if (current.size() <= 2)
        return {};
    return IsUNC(current) ? current : current.substr(2);
}

bool knafDrivePath::ChangeDirectory(const CString& directory)
{
    std::string path = directory.str();
    // A root needs its backslash: C: alone means the current folder of that drive.
    const bool root = path == "\\" || (path.size() == 3 && path[1] == ':' && path[2] == '\\');
    if (!root && !path.empty() && path.back() == '\\')
        path.pop_back();
    return !path.empty() && SetCurrentDirectory(path);
}

bool knafDrivePath::IsUNC(const CString& path)
{
    return path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\';
}
