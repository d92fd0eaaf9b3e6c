// The macro status and the current step: the one that is being recorded or played, or that is being
// prepared for a background process.
#pragma once

#include "appframe/application.h"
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
