// Screen files hold the panels of an application: ready-made windows with their texts, fields, buttons and
// messages. docs/screens.md has the format and the source that they are compiled from.
#pragma once

#include "screen/events.h"

#include <string>
#include <string_view>

// A name without ".scr", in the screens folder unless it is a path. Not finding it is fatal.
short xw_open_screen_file(const char* name);
void xw_cls_screen_file(short file);

// Opens the panel's window or, when it describes none, replaces the fields of the active window.
// Answers the window.
short xw_display_panel(short file, const char* screen, const char* panel, short owner,
                       xw_message_fun function, void* user_data);

namespace kn {

struct ScreenFileInfo {
    std::string version; // of the application that it belongs to
    short country = 0;   // 0 is any
    std::string copyrightDate;
};

bool ScreenFileHasPanel(short file, std::string_view screen, std::string_view panel);

} // namespace kn

// By full path; -1 when it cannot be opened. The information is optional.
short _xw_open_screen_path(const char* path, kn::ScreenFileInfo* info);
