// Temporary definitions, until start-up, macros and the task file are built.

#include "appframe/application.h"
#include "appframe/macros/macro_file.h"
#include "appframe/macros/step.h"
#include "appframe/task.h"
#include "appframe/task_manager.h"
#include "base/abort.h"
#include "base/upcalls.h"
#include "datafile/upcalls.h"
#include "print/jobs/printer.h"
#include "recmaint/sort.h"

// Start-up and exit

BOOL knApplication::InitInstance()
{
    kn::Fatal("Start-up is not built yet");
}

int knApplication::ExitInstance()
{
    // A worker's abort must not be lost because the program ended before it fetched another message.
    kn::RunHandedOverAbort();
    xp_close_all_printers();
    xp_terminate();
    xs_term_all_sorts();
    DeleteCommands();
    return 0;
}

short knApplication::CheckTerminate()
{
    return 0;
}

void knApplication::Terminate()
{
    kn::Fatal("Termination is not built yet");
}

// Macros and background processes

short xm_convert_macro(const char*)
{
    kn::Fatal("Converting old macros is not built yet");
}

bool knTask::StartBackgroundProcess(CString& message)
{
    SetStatus(Unsuccessful);
    message = "Cannot start " + Name() + " in background.";
    return false;
}

// There is no task file, and no task manager to tell.

void xt_start_appl() {}
void xt_end_appl() {}

void xt_activate_task_manager()
{
    kn::Fatal("The task manager is not built yet");
}

void xt_deactivate_task_manager() {}

short xt_tasks_active(const char*)
{
    return 0;
}

void xt_start_task(short) {}
void xt_update_task(short, const char*) {}
void xt_set_prog_name(const char*) {}
void xt_end_task(DWORD, short, short) {}

// Choosing data files

kn::datafile::ChosenFiles kn::datafile::ChooseFiles(const xio_ask_def&)
{
    Fatal("Choosing data files is not built yet");
}

bool kn::datafile::FixedNameFileExists(const char*, short)
{
    Fatal("Choosing data files is not built yet");
}

short kn::datafile::ValidateRecordedFiles(const xm_file_def*, const xm_file_def*, short, const char*,
                                          const char*)
{
    Fatal("Choosing data files is not built yet");
}
