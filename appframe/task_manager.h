// What the task manager knows, and what the applications tell it.
//
// The task manager "durozov" keeps the shared task file "kn.tsk" in the Windows folder: a 6-byte header,
// the version "5.0", and then records of 74 bytes, of which one of zeros is free. It reads the messages
// of appframe/taskfile.h from its mailslot.
#pragma once

#include "base/dates.h"
#include "platform/sys/types.h"

#include <cstddef>

namespace kn {

struct TaskEnd {
    enum : short { Normal = 0, Unsuccessful = 1, Aborted = 2, Terminated = 3 };
};

} // namespace kn

#pragma pack(push, 1)
struct xt_task_def {
    uint32_t process_id; // 0: a free record
    unsigned short task_id;
    char application[4];
    char name[32]; // the background name, else the task's
    x_date_type start_date;
    x_time_type start_time;
    char reserved[14];
    short end_value; // a kn::TaskEnd, 0 while it runs
    short allow_terminate;
};
#pragma pack(pop)
static_assert(sizeof(xt_task_def) == 74 && offsetof(xt_task_def, name) == 10 &&
              offsetof(xt_task_def, start_date) == 42 && offsetof(xt_task_def, start_time) == 48 &&
              offsetof(xt_task_def, end_value) == 70 && offsetof(xt_task_def, allow_terminate) == 72);

// The task file is opened exclusively; an opener waits while another has it. It is made when it is
// missing and made afresh when it is of another version.
HANDLE xt_opn_file();
// The next record, zero-filled where the file ends first: 1 when any of it was there.
short xt_read_record(xt_task_def* record);
void xt_cls_file();

// The running application enters the task file at start-up and leaves it at the end; the task manager
// is told.
void xt_start_appl();
void xt_end_appl();
// Brings the task manager forward, starting it when it does not run; or sends it back.
void xt_activate_task_manager();
void xt_deactivate_task_manager();

// Whether a background process of that application runs; of any for an empty abbreviation.
short xt_tasks_active(const char* abbreviation);
// Whether a background process, or an application that reads a mailslot, is alive.
short xt_process_active(DWORD process);
short xt_application_active(const char* name);
// Starts a program of the family, from beside this one or else from the system folder. 0, after a
// warning under the title, when neither starts.
short xt_start_application(const char* name, const char* title, short minimized);
// Sends bytes to the mailslot of an application that is running: 1 when they went.
short xt_send_to_application(const char* name, const void* data, short length);

void xt_start_task(short task);
// At most one text a second is passed on.
void xt_update_task(short task, const char* text);
void xt_set_prog_name(const char* name);
void xt_set_status(DWORD process, short value);
// Reports a kn::TaskEnd for a process, where 0 is this one; or blanks the record that was read last.
void xt_end_task(DWORD process, short blank, short end);
