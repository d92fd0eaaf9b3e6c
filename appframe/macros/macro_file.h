// Macro files as whole files: the header, the step records and the steps with their data. A macro file
// is known by a handle; everything here works on the macro state of the process.
//
// A damaged file is refused when it is opened, so that the readers below meet only consistent
// steps; what they still find wrong, or cannot read or write, ends the program.
#pragma once

#include "appframe/macros/step.h"

#include <cstdint>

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
