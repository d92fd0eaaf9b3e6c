// The ready-made maintenance program for one data file. An application fills an x_setup_def and calls
// x_setup_file: the user chooses the file, finds, adds, changes and deletes records of one record type (or
// changes one header) on screens taken from the application's screen file, and the application takes part
// through the callbacks. x_setup_record runs the same screens over one record of a file that is open.
// docs/record-maintenance.md tells how to write the definition, the panels and the callbacks.
#pragma once

#include <cstdint>

namespace kn::recmaint {

inline constexpr int kTitleSize = 31;
inline constexpr int kPanelNameSize = 8;
inline constexpr int kMaxPages = 49;

// What x_setup_client_def::custom_write tells.
struct CustomWrite {
    enum : short { Added = 1, Replaced = 2, Deleted = 3 };
};

// The answers of on_list.
struct ListAnswer {
    enum : short { Library = 1, Chosen = 2, Nothing = 3 };
};

} // namespace kn::recmaint

// The moment a callback is called for. It lives in the program and is rewritten before each call.
struct x_setup_client_def {
    short task_id;
    short file;
    short audit_job; // of the audit report, 0 when there is none
    short conditions;
    short window;       // that the call concerns
    short frame_window; // in header maintenance the header window
    short key_window;
    short page_window;
    short new_record; // added by this program and not yet saved
    short page;
    short show_page;                          // out of on_record_shown: the page to show, 0 keeps it
    char panel[kn::recmaint::kPanelNameSize]; // in and out of on_page_panel
    char
        show_field_name[kn::recmaint::kPanelNameSize]; // out of on_record_shown: the first field of show_page
    short field;
    short event_field;
    short event_type; // a kn::InputEvent
    short key;        // a kn::KeyCode of a key event
    short button;     // of a button event
    short changed;
    short prefill_mode;
    short list_file; // out of on_list's answer 2, with list_field
    short reserved;
    short list_field;
    short custom_write; // a kn::recmaint::CustomWrite
    intptr_t client_value;
};

using x_setup_fn = short (*)(x_setup_client_def* client);
// The buffer holds 31 characters and the ending zero.
using x_setup_caption_fn = short (*)(x_setup_client_def* client, char* caption);
using x_setup_message_fn = short (*)(short window, short message, short a1, short a2, short a3, short a4,
                                     short a5, x_setup_client_def* client);

// Zero it, then fill what the program needs. It is copied when the program starts; it holds pointers and
// lives in memory only.
struct x_setup_def {
    char title[kn::recmaint::kTitleSize]; // the task's name while the program runs
    short task_group;                     // the task is task_group * 1000 + task_number
    short task_number;
    short task_id;         // not 0: a task that the caller runs already, and ends itself
    const char* file_type; // the application's code and the file-type letter
    short file_access;     // handed to the data-file chooser: the file codes that will do
    short header;          // not 0: that header is maintained
    short record_type;
    short page_count;  // of the record type's data pages
    short file_option; // handed to the data-file chooser: the second file codes
    short no_additions;
    short screen_file; // the open screen file with the panels
    intptr_t client_value;

    // Each may be null.
    x_setup_fn on_open;                 // 0: the program does not run
    x_setup_fn on_close;                // before the file is closed
    x_setup_caption_fn on_page_caption; // an empty caption leaves the page out
    x_setup_fn on_extra_pages;          // pages that the application shows itself
    x_setup_fn on_record_shown;         // may ask for show_page
    x_setup_fn on_before_save;          // 0: not saved
    x_setup_fn on_after_save;
    x_setup_fn on_before_delete; // 0: not deleted
    x_setup_fn on_after_delete;
    x_setup_fn reserved_10;   // not called
    x_setup_fn on_page_panel; // may change panel
    x_setup_fn on_page_shown;
    x_setup_fn on_fields_shown; // may change field, the one to activate
    x_setup_fn on_field_enter;
    x_setup_fn on_field_exit; // 0: stay; else go on to field
    x_setup_fn on_list;       // a kn::recmaint::ListAnswer
    x_setup_fn on_field_changed;
    x_setup_fn on_tab_change; // 0: stay on the page
    x_setup_fn on_custom_written;
    x_setup_message_fn on_message; // what the program does not handle itself
};

// Returns once the first screen is open, or at once when the user chooses no file.
void x_setup_file(const x_setup_def* definition);
// Over the record in the buffer of an open file, which the caller has read and locked; with `add`, over a new
// record of the key values in the buffer. The record stays locked for the caller. The owner window is sent
// kn::WindowMessage::ChildAccepted after Save, ChildCancelled after Cancel.
void x_setup_record(x_setup_def* definition, short file, short audit_job, short add, short task_id,
                    short owner_window);
