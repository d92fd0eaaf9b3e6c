// The print hub: the one way a report is printed. The report fills an xh_hub_def and calls xh_process_hub;
// the hub makes the printout's condition and range sets and its jobs, lets the user choose destinations and
// criteria in its window, and calls the print function with the jobs. docs/print-hub.md tells how to write
// a report for it, and on which thread each callback runs.
#pragma once

#include "print/jobs.h"
#include "select/lookup_list.h"

#include <cstdint>

namespace kn::print {

inline constexpr int kHubTitleSize = 41;
inline constexpr int kHubWordSize = 21;
inline constexpr int kHubDestinations = 3;
inline constexpr int kHubSelectionFiles = 10;
inline constexpr int kHubRecordTypes = 20;

} // namespace kn::print

// What the print, options and alignment functions are given; the message function gets it last. It lives as
// long as the run.
#pragma pack(push, 1)
struct xh_print_args {
    short jobs[kn::print::kHubDestinations]; // of destinations 1 to 3; 0: none
    short range_set;
    short condition_set;
    intptr_t user_data;
};
#pragma pack(pop)

// Not 0: the printout is done and the run ends; 0 keeps the hub open with its jobs. Unattended runs ignore
// it.
using xh_print_fn = short (*)(xh_print_args* args);
// Not 0 when the options were changed.
using xh_options_fn = short (*)(xh_print_args* args);
// Prints one sample form on destination 1.
using xh_align_fn = void (*)(xh_print_args* args);
using xh_end_fn = void (*)(intptr_t user_data);
// The window layer's message, with the run's arguments. 0 keeps the hub from acting on a button.
using xh_message_fn = short (*)(short window, short message, short a1, short a2, short a3, short a4, short a5,
                                xh_print_args* args);

// Zero it, then fill what the report needs. Texts end within their fields.
#pragma pack(push, 1)
struct xh_hub_def {
    short task_id;
    short screen_file; // of an own panel
    char screen[8];
    char panel[8];                             // empty: the standard window
    char title[kn::print::kHubTitleSize];      // empty: "Print Selection"
    char date_label[kn::print::kHubWordSize];  // "%s date"; empty: no report date. Needs destination 1.
    char report_word[kn::print::kHubWordSize]; // empty: "report", as in "Use %s margins."
    char print_word[kn::print::kHubWordSize];  // empty: "print", for the Condition Selection window
    char destination_labels[kn::print::kHubDestinations][kn::print::kHubWordSize]; // empty: the titles
    short date_field;                                                              // of the own panel

    short range_file;
    short range_record_type; // 0: that of the first range field
    short range_key;
    char range_fields[100];    // key fields by ","; empty: no ranges
    char range_prompts[100];   // a text a level, by "-"
    xl_filter_fn range_filter; // of the Range Selection window

    short condition_file;
    short condition_record_type;                          // 0: no conditions
    short selection_files[kn::print::kHubSelectionFiles]; // the first five also serve the ranges
    short record_types[kn::print::kHubSelectionFiles][kn::print::kHubRecordTypes];

    short show_copies;
    short align_offered;
    xp_setup_def* destinations[kn::print::kHubDestinations]; // destination 1 is needed to print

    xh_message_fn message_fn; // needed with an own panel
    xh_print_fn print_fn;     // needed
    xh_options_fn options_fn; // offers "Options..."
    xh_end_fn end_fn;         // once, when the run ends
    xh_align_fn align_fn;
    intptr_t user_data;

    short keep_hub;      // after a preview the hub comes back for another printout
    short start_at_once; // not while a macro step is recorded, changed or played
    short input_window;
};
#pragma pack(pop)

// The hub window, whose events carry the run on; 0 when the run has already ended (in the background, in a
// macro, or when starting at once failed).
short xh_process_hub(xh_hub_def* hub);
// From the active hub window (typically after a field of an own panel changed): takes the definition's
// condition and range set-up afresh and redraws the criteria.
void xh_change_hub(xh_hub_def* hub);
