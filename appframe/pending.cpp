// Temporary definitions, until start-up and macros are built.

#include "appframe/application.h"
#include "appframe/macros/macro_file.h"
#include "appframe/macros/step.h"
#include "appframe/task.h"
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

void xm_end_step_recording(int32_t)
{
    kn::Fatal("Recording macro steps is not built yet");
}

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

void knApplication::ProcessMacro()
{
    kn::Fatal("Macros are not built yet");
}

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
