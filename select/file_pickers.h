// Small pick lists of files: the files of one folder with one extension, and the types of data file of the
// installed applications. A picker opens a window of its own or fills field 1 of the caller's active window,
// and either runs until the user is done (modal) or leaves the window open and reports through the
// caller's functions. The caller closes a picker that is left open with xl_cls_window.
#pragma once

#include "select/lookup_list.h" // xl_cls_window closes a picker too

#include <cstdint>

namespace kn {

inline constexpr int kPickedNameSize = 256;

} // namespace kn

using xl_pick_ok_fn = void (*)(const char* result, intptr_t user);
using xl_pick_cancel_fn = void (*)(intptr_t user);

struct xl_file_def {
    short owner_task; // whose name may title the window; 0 for none
    short lines;
    short placement[5]; // the relative window and the four placement words of xw_wind_def that follow it
    short own_window;   // 0: field 1 of the active window, which must not be modal
    short modal;
    const char* folder;
    const char* extension;            // without the point
    const char* kind;                 // "Macro" gives "Macro Files" and "No macro files available."
    const char* initial;              // the item chosen at first; null or empty: the first
    char result[kn::kPickedNameSize]; // modal: the chosen names, empty after Cancel
    short file_code_mask;             // 0: all files
    intptr_t user;
    xl_pick_ok_fn ok;         // not modal
    xl_pick_cancel_fn cancel; // not modal, also when there is nothing to choose; may be null
};

struct xl_type_def {
    short owner_task;
    short lines;
    short placement[5];
    short own_window;
    short modal;
    short with_files; // only the types of which the company folder has files
    const char* initial;
    char result[4]; // modal: the chosen file id
    intptr_t user;
    xl_pick_ok_fn ok;
    xl_pick_cancel_fn cancel;
};

// 0 when nothing qualifies, after telling the user. Modal: 1 after a choice, 0 after Cancel. Not modal: the
// picker's window.
short xl_list_files(xl_file_def* definition);
short xl_list_types(xl_type_def* definition);
