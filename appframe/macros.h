// Macros: what a step carries, the macro status and the current step, and macro files as whole files.
//
// In this order: step records; the current step; macro files.
#pragma once

#include "appframe/application.h"
#include "base/dates.h"

#include <cstdint>

// --- Step records ------------------------------------------------------------------------------------------
// What a macro step carries besides its step record, as it lies in a macro file: its files, printer
// destinations, and the ranges and conditions of the record selection (select/ranges.h,
// select/conditions.h), which callers also hold in this form. The layout of the file is in
// docs/macro-files.md.

namespace kn {

inline constexpr int kOperandNameSize = 26;
inline constexpr int kConditionValueSize = 52;

} // namespace kn

#pragma pack(push, 1)

struct xm_header_def {
    char version[12]; // "5.0"
    short num_steps;
    char reserved[10];
};
static_assert(sizeof(xm_header_def) == 24);

// One data file that the step's task opened. Texts are in lower case.
struct xm_file_def {
    char type[4]; // the application's two letters and the file-type letter
    char description[21];
    char name[256];
    char password[11]; // scrambled in a macro file, plain in memory
    char folder[256];
    short file_code;
    short access_flag; // the file-access layer's own
    short exclusive;
    short read_only;
    short change_at_run_time; // the file is chosen again at each run
    short file_number;        // under which the replaying task asks for it
    char reserved[15];
    char merged_member; // one member file of a merged set
    short companion;    // the next entry is the second file of the same choice
};
static_assert(sizeof(xm_file_def) == 578);

// One printer destination. Lengths are thousandths of an inch.
struct xm_print_def {
    short kind; // a kn::print::Destination
    char file_name[256];
    char destination[37];
    short top_margin;
    short bottom_margin;
    short left_margin;
    short right_margin;
    short copies;
    char reserved1[10];
    short run_time_file; // the file is chosen when the macro runs
    short reserved2;
    short heading_date;
    short heading_time;
    short heading_files;
    short cover_page;
    short first_page;
    short last_page;
    short draft;
    char reserved3[557];
    char printer_name[67];
    char font[76];
};
static_assert(sizeof(xm_print_def) == 1033);

// One range of a range set: key blocks, zero-filled.
struct xr_range_def {
    char from[100];
    char to[100];
    short level; // from 1
};
static_assert(sizeof(xr_range_def) == 202);

// One side of a condition.
struct xc_operand_def {
    short kind;     // kn::OperandKind
    short sub_kind; // of a field its record type; of a formula a kn::FormulaOrigin
    char name[kn::kOperandNameSize];
    short number; // field number, formula handle (-1 waits for resolve_fn), or the caller's number
    char application[4];
    char file_type;
    char reserved;
    short file_code;
    short file; // set again whenever the condition is put into a set
    short record_type;
    short value_type; // a kn::FieldType
    short key_section;
};
static_assert(sizeof(xc_operand_def) == 48);

// One condition as callers and macro steps hold it: version "1.3".
struct xc_cond_def {
    xc_operand_def left;
    xc_operand_def right;                // without a name the literal value is used, read by its value type
    char value[kn::kConditionValueSize]; // text, double, yes/no, date or time by the value type; a
                                         // sectioned key's code as the record holds it, without separators
    char value_text[kn::kConditionValueSize];
    short op; // kn::ConditionOperator
    short connector;
    short group;
    short open_brackets;
    short close_brackets;
};
static_assert(sizeof(xc_cond_def) == 210);

#pragma pack(pop)

namespace kn::macros {

inline constexpr int kMaxSteps = 100;
inline constexpr int kMaxFiles = 20;
inline constexpr uint32_t kMaxBlock = 65535; // a step, its option block or its description
inline constexpr char kVersion[] = "5.0";

} // namespace kn::macros

// --- The current step --------------------------------------------------------------------------------------
// The macro status and the current step: the one that is being recorded or played, or that is being
// prepared for a background process.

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
// The next printer recorded is the step's first again; the options that the step holds stay.
void xm_restart_step_printers();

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

// --- Macro files -------------------------------------------------------------------------------------------
// Macro files as whole files: the header, the step records and the steps with their data. A macro file
// is known by a handle; everything here works on the macro state of the process.
//
// A damaged file is refused when it is opened, so that the readers below meet only consistent
// steps; what they still find wrong, or cannot read or write, ends the program.

// Creates or empties the file, and writes a header of no steps, which the macro state then has too.
// -1 after a message.
short xm_create_file(const char* path);
// Opens a macro for reading and writing, others reading only, and reads its header. -1 after a message.
short xm_open_file(const char* path);
void xm_close_file(short file);

void xm_read_header(short file);
void xm_write_header(short file);

// The offsets hold kn::macros::kMaxSteps steps.
void xm_read_steps(short file, int32_t* offsets);
void xm_free_steps();
// Writes the step records back in place.
void xm_write_steps(short file, const int32_t* offsets);
// From 0. The step, with its data, becomes the current one.
void xm_read_step(short file, const int32_t* offsets, short index);
// Writes the current step at the offset of that index, and then the header.
void xm_write_step(short file, const int32_t* offsets, short index);
// Moves one step's bytes by a distance, and its offset with them.
void xm_move_step(short file, int32_t* offsets, short index, int32_t distance);
void xm_free_step_data();
void xm_compute_step_length();
class knTask;
// The task of the current step, or null. Its id becomes the step task id.
knTask* xm_find_step_task();

// The step records in memory, as xm_read_steps left them.
short xm_step_count();
const xm_step_def* xm_step_record(short index);
void xm_set_step_record(short index, const xm_step_def* step);
// Whether a step must be changed before the macro can run.
short xm_steps_need_change();

// The name of the macro in use, for its log; empty for an untitled one.
void xm_set_macro_name(const char* path);

// Turns a macro of an older version into the current one in place. 0 after a message.
short xm_convert_macro(const char* path);

// Editing a working macro through its handle and step offsets. Each keeps the header, the step records
// and the offsets in step with the file, and a full disk ends the program before a step is lost.

// Adds the current step after the last. 0 when the macro holds as many steps as it may.
short xm_append_step(short file, int32_t* offsets);
// Puts the current step before the step of that index (from 0). 0 as above.
short xm_insert_step(short file, int32_t* offsets, short index);
// Puts the current step in place of the step of that index, moving the steps after it.
void xm_replace_step(short file, int32_t* offsets, short index);
void xm_delete_step(short file, int32_t* offsets, short index);
