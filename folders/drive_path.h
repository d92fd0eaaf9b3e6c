// A drive and a directory, in capitals and absolute where the directory exists.
#pragma once

#include "platform/sys/cstring.h"

class knafDrivePath {
public:
    // A relative or empty text is completed from the drive's current directory.
    explicit knafDrivePath(const CString& path);

    // With "C:" in front, unless the path is a universal one.
    CString Text() const { return text_; }

private:
    CString text_;
};
