// A path that means the same on every workstation: a connected drive is replaced by its \\server\share.
// Any other path stays as it is.
#pragma once

#include "platform/sys/cstring.h"

class knUniversalName : public CString {
public:
    knUniversalName(const CString& path);
    virtual ~knUniversalName() = default;
};
