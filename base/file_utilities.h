// Small file services of the flat interface.
#pragma once

#include "platform/sys/files.h"

#include <string>
#include <string_view>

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
