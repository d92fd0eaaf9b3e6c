// What the task manager knows, and what a background process tells it. The foreground tells nothing.
#pragma once

#include "platform/sys/types.h"

namespace kn {

struct TaskEnd {
    enum : short { Normal = 0, Unsuccessful = 1, Aborted = 2, Terminated = 3 };
};

} // namespace kn

// The running application enters the task file at start-up and leaves it at the end; the task manager
// is told.
void xt_start_appl();
void xt_end_appl();
// Brings the task manager forward, starting it when it does not run; or sends it back.
void xt_activate_task_manager();
void xt_deactivate_task_manager();

// Whether a background process of that application runs; of any for an empty abbreviation.
short xt_tasks_active(const char* abbreviation);

void xt_start_task(short task);
// At most one text a second is passed on.
void xt_update_task(short task, const char* text);
void xt_set_prog_name(const char* name);
// Reports a kn::TaskEnd for a process, where 0 is this one; or blanks the record that was read last.
void xt_end_task(DWORD process, short blank, short end);
