// A window's target for dragged files and text.
#pragma once

#include "platform/sys/cstring.h"

class knDropTarget {
public:
    enum DropFormatEnum : int32_t { NoFormat = 0, TextFormat = 1, FilesFormat = 15 };

    // What the current drag carries. Files count from 0.
    DropFormatEnum DropFormat() const;
    unsigned short NumFilesDropped() const;
    CString DropFileName(unsigned short index) const;
    CString DropText() const;
};
