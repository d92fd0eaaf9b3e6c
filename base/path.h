// The folders of the installation. Each answer is the folder, ending in a backslash, and the given name.
// The "System Directory" is read from the registry once, on first use.
#pragma once

#include "platform/sys/cstring.h"

class knPath {
public:
    knPath() = delete;

    static CString System(std::string_view name = {});
    static CString Screens(std::string_view name = {}) { return System("screen\\") += name; }
    static CString Formulas(std::string_view name = {}) { return System("formula\\") += name; }
    static CString Dictionaries(std::string_view name = {}) { return System("dict\\") += name; }
    static CString Help(std::string_view name = {}) { return System("winhelp\\") += name; }
    static CString Trees(std::string_view name = {}) { return System("tree\\") += name; }
    static CString Install(std::string_view name = {}) { return System("wininst\\") += name; }
    static CString Miscellaneous(std::string_view name = {}) { return System("misc\\") += name; }
    static CString Inquiries(std::string_view name = {}) { return System("inquiry\\") += name; }
    static CString Reports(std::string_view name = {}) { return System("report\\") += name; }
    static CString DefaultData(std::string_view name = {}) { return System("default\\") += name; }
    static CString Security(std::string_view name = {}) { return System("security\\") += name; }
};
