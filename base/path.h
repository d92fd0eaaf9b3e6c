// Paths and files of the flat interface: the folders of the installation, paths that mean the same on every
// workstation, and small file services.
//
// In this order: the folders of the installation; universal names; file services.
#pragma once

#include "platform/sys/files.h"
#include "platform/sys/text.h"

#include <string>
#include <string_view>

// --- The folders of the installation -----------------------------------------------------------------------
// The folders of the installation. Each answer is the folder, ending in a backslash, and the given name.
// The "System Directory" is read from the registry once, on first use.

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

// --- Universal names ---------------------------------------------------------------------------------------
// A path that means the same on every workstation: a connected drive is replaced by its \\server\share.
// Any other path stays as it is.

class knUniversalName : public CString {
public:
    knUniversalName(const CString& path);
    virtual ~knUniversalName() = default;
};

// --- File services -----------------------------------------------------------------------------------------
// Small file services of the flat interface.

namespace kn {

// The size of the path buffers of the flat interface.
inline constexpr int kPathSize = 256;

struct MkdirResult {
    enum : short { Done = 0, IsAFile = 4, Failed = 5 };
};

// A path that no other call is given, in the "Temporary File Directory" or else the current folder.
// Nothing is created. Fatal when there is none.
std::string TempName(bool universal = false);

// x_mkdir, with the folder itself, when it is made, for the audience.
short MakeFolder(std::string_view path, Audience audience);

} // namespace kn

// kn::TempName into a buffer of kn::kPathSize.
void x_temp_name(char* path, bool universal);

// Creates every missing level, and gives a kn::MkdirResult. A universal path fails.
short x_mkdir(const char* path);
// Overwrites. 1 on success.
short x_copy_file(const char* from, const char* to);
// Moves the file to the recycle bin. 1 on success.
short x_delete_file(const char* path);
short x_valid_path(const char* path);
// Drive 0 is A:.
short x_remote_drive(short drive);

// The one listing of the process. It includes folders, "." and "..".
short x_dir_open(const char* pattern);
// The next name into a buffer of kn::kPathSize, or null; at the end an empty text and 0.
short x_dir_next(char* name);
void x_dir_close();

// A code of two or three letters packed into a word, five bits each under a set top bit; else 0.
short x_file_id(const char* code);
// Back into a buffer of 4, in capitals.
void x_file_id_abbr(short id, char* code);

// Tells the task manager how far a task has come.
void x_update_task(short task, const char* text);
