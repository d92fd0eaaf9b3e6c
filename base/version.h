// Versions: the version of a program or a data file, and the library's own name and version.
//
// In this order: versions; the library's version.
#pragma once

#include "platform/sys/text.h"

// --- Versions ----------------------------------------------------------------------------------------------
// The version of a program or a data file: major, minor and internal. 0.0.0 is the null version.

class knVersion {
public:
    knVersion() = default;
    knVersion(int major, int minor = 0, int internal = 0);
    // "5", "5.0" or "5.0.10".
    knVersion(const CString& text);
    knVersion(const char* text) : knVersion(CString(text)) {}
    virtual ~knVersion() = default;

    unsigned short Major() const { return major_; }
    short Minor() const { return minor_; }
    unsigned short Internal() const { return internal_; }
    bool IsNull() const { return Eq({}); }

    bool Eq(const knVersion& other) const { return *this == other; }
    bool Gt(const knVersion& other) const { return *this > other; }
    bool Lt(const knVersion& other) const { return *this < other; }
    std::strong_ordering operator<=>(const knVersion&) const = default;

    // Empty for the null version.
    CString String(bool withInternal) const;

private:
    unsigned short major_ = 0;
    short minor_ = 0;
    unsigned short internal_ = 0;
};

// --- The library's version ---------------------------------------------------------------------------------
// The library's own name and version.

// Every library of the family exports this, and the About box finds it by name.
extern "C" void x_dll_version(char* name, char* version);
