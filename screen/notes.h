// The window in which the notes of a record are read and edited.
#pragma once

struct xn_notes_def {
    short owner; // of the window
    short file;
    short record_type; // whose current record has the notes
    short rows;
    short columns;         // raised to 41 when less
    short relative_window; // these five place it, as in xw_wind_def
    short vertical_placement;
    short horizontal_placement;
    short half_row_offset;
    short half_column_offset;
    short modal;
    short reserved;
    short buffer_only;   // The record is not written yet: only the file's notes buffer is read and changed.
    short notify_window; // gets WindowMessage::ChildAccepted when they were changed, else ChildCancelled
    const char* title;   // by default after the record type
};

// 0 when the notes cannot be read, which the user has been told. Otherwise the window or, when it is modal,
// 0 after Cancel or Exit and 1 after anything else.
short xn_edit_notes(xn_notes_def* definition);
short xn_show_notes(xn_notes_def* definition);
// The window stays open when they cannot be saved.
void xn_close_window(short window, short save);
// At exit. There is nothing to do: the windows free what they hold.
void xn_cleanup();
