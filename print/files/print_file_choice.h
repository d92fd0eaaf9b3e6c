// Naming the file that a printout goes to: the dialog, and the checks that a name passes before it closes.
#pragma once

#include "platform/gui/windows/window.h"

#include <string>

struct xp_choose_info;

namespace kn::print {

// The types of print file, by the index of the dialog's file type from 0.
struct PrintFileType {
    enum : short { Text = 0, Device = 1, Recorded = 2, Log = 3 };
};

inline constexpr char kPrintFileExtensions[][5] = {".TXT", ".DEV", ".PRN"};

// Of every name that is completed: one more gives no room for the NUL of the flat interface.
inline constexpr size_t kLongestPath = 255;

// A name starting at the root gets the current drive, one without a drive the current folder of that
// drive; a drive, a universal name and an empty name stay as they are.
std::string FullPath(std::string_view name);

} // namespace kn::print

// `name` holds kn::kPathSize characters; a check may give it the type's extension. 1 when it may be used.
short xp_check_new_print_file(HWND window, char* name, short type);
short xp_check_old_print_file(HWND window, char* name, short type);
short xp_check_print_file_type(HWND window, char* name, short type);
// A kn::MessageKind of Warning or YesNo; a kn::Answer.
short xp_print_file_message(HWND window, short kind, const char* text);

// Into a buffer of kn::kPathSize.
void xp_full_path(char* dest, const char* name);
// Looks only; a trailing backslash is left out.
short xp_path_exists(const char* path);

// 1 when the user chose with OK. Without an active window nothing is shown.
short xp_choose_file_dialog(xp_choose_info* choice);
