// A drive and a directory, by which folders are compared: in capitals and, where the directory exists,
// in the absolute form that the system gives it, without a trailing backslash but at a root.
#pragma once

#include "platform/sys/text.h"

class knafDrivePath {
public:
    // An empty text is the current drive and directory; a relative one is completed from them.
    explicit knafDrivePath(const CString& path = {});
    virtual ~knafDrivePath() = default;

    // Never changes the process's current directory: worker threads open files meanwhile.
    void Set(const CString& path);

    // The letter, or 0 for a universal path.
    short Drive() const { return drive_; }
    const CString& Directory() const { return directory_; }
    // "C:" and the directory, or the directory alone without a drive.
    CString Text() const;
    bool Equals(const knafDrivePath& other) const
    {
        return drive_ == other.drive_ && directory_ == other.directory_;
    }

    // Goes to the drive, and then to the directory when there is one.
    bool MakeCurrent() const;

    static char CurrentDrive();
    // Without the drive, or the whole of a universal one; empty when it is two characters or fewer.
    static CString CurrentDirectory();
    // One trailing backslash goes first, but not that of a root.
    static bool ChangeDirectory(const CString& directory);
    static bool IsUNC(const CString& path);

private:
    short drive_ = 0;
    CString directory_;
};
