// The record lookup window: the records of one record type in the order of one key, for the user to pick
// one. Each line shows the display fields (the leading key fields that the list is ordered by and typed into)
// and extra columns, possibly from records of other types that the line's record leads to. The chosen
// record is left in the data file's record buffer; Cancel puts back the record that was there.
//
// Modal, xl_list_records runs the list and answers the view chosen, or 0. Modeless, it answers the window,
// and the choice and the end come through the callbacks.
#pragma once

#include <cstdint>

// 0 hides the record; a value above 1 is the colour of its line.
using xl_filter_fn = short (*)(intptr_t user, short display_field);
using xl_ok_fn = void (*)(intptr_t user, short view);
using xl_end_fn = void (*)(intptr_t user);
// When the window opens (101), and for the caller's own buttons.
using xl_event_fn = short (*)(short window, short event, short a1, short a2, short a3, short key, short b1,
                              short b2, intptr_t user);
// 0 refuses the change.
using xl_view_fn = short (*)(short current, short next, intptr_t user);

struct xl_record_def {
    short task_id; // of the owning task, or 0
    short file;
    short record_type;  // 0: that of the first display field
    short key;          // 0: the primary key
    short lines;        // the list's last row is this plus 1
    short width;        // 0 or less: 74
    short placement[5]; // the relative window, the two placements and the two offsets of its definition
    short fixed_width;  // scrolls sideways even when the line would fit
    short related;      // no caption, no OK or Exit, no button bar
    short modal;
    short other_files[5]; // up to the first 0, where extra fields are also found
    short keep_record;    // between events the caller's record is back in the buffer, locked
    short hide_key_columns;
    short cancel_button; // 0: 1
    short choice_mode;   // choices show their codes, or with 0 their descriptions
    short browse_only;   // no highlight; Up and Down scroll
    short headings;
    short conditions;           // a condition set, or 0
    const char* display_fields; // by ","; the first is the one typed into
    const char* extra_fields;   // by ",", or null
    const char* title;          // or null for the default
    const char* view_title;     // its name in the Views window
    intptr_t user_data;
    xl_filter_fn filter;
    xl_ok_fn ok;
    xl_end_fn end;
    xl_event_fn event;
    xl_view_fn view_change;
};

short xl_list_records(const xl_record_def* view);
// Answers the number of views. A modeless caller adds them after xl_list_records, a modal one from its event
// callback when the window opens.
short xl_add_view(short window, const xl_record_def* view);
void xl_cls_window(short window);
