// The macro status and the current step: the one that is being recorded or played, or that is being
// prepared for a background process.
#pragma once

#include "appframe/application.h"
#include "appframe/macros/records.h"
#include "base/dates.h"

// As in a macro file. A "file" here is the position of one of the step's file entries, from 1; 0 is none.
#pragma pack(push, 1)
struct xm_step_def {
    char application_name[31];
    char application[4];
    char task_name[31];
    char variable_name[31]; // of a task with a variable id
    unsigned short task_id; // its thousand, when it is variable
    short status;           // a knTask::StatusType, once the step has been played
    short terminate_on_failure;
    uint32_t length;
    short num_files;

    short range_file;
    short range_record;
    short range_key;
    char range_fields[100];
    char range_levels[100];
    short range_other_files[5];
    short num_ranges;

    short condition_file;
    short condition_record;
    short condition_other_files[10];
    short condition_definitions[10][20];
    short num_conditions;

    short num_printers;
    uint32_t options_length;
    short options_format;
    uint32_t description_length;
    short print_options_set;
    short printer_changed;
    short reserved;

    char date_name[21];
    x_date_type date;
    short ask_date;

    char library[41];
    char function[51];
};
#pragma pack(pop)
static_assert(sizeof(xm_step_def) == 892);

// The first argument of the calls below is the caller's task id. Recording a file entry or an option
// asks it whether the task may run in the background; the others do not use it.

knApplication::MacroStatusType xm_get_status();
void _xm_set_status(knApplication::MacroStatusType status);

void xm_get_step(short task, xm_step_def* step);
void xm_put_step(short task, const xm_step_def* step);
// The task that was found for the step being played; 0 when there is none.
unsigned short xm_step_task_id();
// Closes the step that is being recorded or changed, with its task's knTask::StatusType.
void xm_end_step_recording(int32_t status);
// The log of the running macro, into a buffer of kn::kPathSize.
void xm_macro_log_name(char* path);

// The one-step macro in which a task collects its answers for a background process.
void xm_open_background_step();
void xm_close_background_step();
short xm_background_step_open();

// The data of the current step. A call past what the step holds is fatal.

// The next entry (number 0), or the first one recorded under that number: the members of a merged set
// come one after another.
void xm_get_file(short task, xm_file_def* file, short number);
void xm_put_file(short task, short number, const xm_file_def* file);
// Records the open data file under that number.
void xm_add_file(short task, short file, short number);

void xm_get_range(short task, xr_range_def* range);
// Without the append flag the range starts a new list.
void xm_put_range(short task, const xr_range_def* range, short append);
void xm_get_condition(short task, xc_cond_def* condition);
void xm_put_condition(short task, const xc_cond_def* condition, short append);

// From the position 1 to the number of entries.
void xm_get_printer(short task, short position, xm_print_def* printer);
// Numbered from the first index the step recorded; answers the position.
short xm_put_printer(short task, short index, const xm_print_def* printer);
short xm_first_printer_index();
// The position of the entry of that index: the first index that the step records or reads is position 1,
// so a replay whose jobs have other numbers finds the entries by their order.
short xm_printer_position(short index);
// Before a step's print settings are recorded again.
void xm_reset_step_options();

// With the first flag set, and outside a replay or a background process, answers 1 and reads nothing.
// 0 when the entry has another version.
short xm_get_options(short replaying_only, void* data, unsigned short length, short id, short version,
                     short show_message);
void xm_put_options(short task, const void* data, unsigned short length, short id, short version);
// -1 when there is none.
short xm_option_version(short task, short id);
// 0 when there is none.
unsigned short xm_option_size(short task, short id);
void xm_delete_option(short task, short id);
// One more line of the step's description.
void xm_put_option_desc(short task, const char* text);

// Writes the one-step macro to a new file, whose quoted path goes into a buffer of kn::kPathSize,
// in universal form for the process server. 1 when it was written.
short xm_write_background_file(char* path, short for_server);
