// Temporary definitions of what is not built yet.

#include "appframe/application.h"
#include "appframe/commands/builtin_tasks.h"
#include "appframe/macros/macro_file.h"
#include "appframe/macros/step.h"
#include "appframe/macros_window.h"
#include "appframe/stored_files.h"
#include "appframe/task.h"
#include "base/abort.h"
#include "base/upcalls.h"
#include "print/jobs/printer.h"
#include "recmaint/sort.h"

// Tasks whose windows or services come later stay disabled.

// clang-format off
bool knPrintoutsTask::IsEnabled() const { return false; }
bool knReleaseNotesTask::IsEnabled() const { return false; }
bool knLogFileTask::IsEnabled() const { return false; }
// clang-format on

void xp_print_stored_file(unsigned short, short, const char*, const char*)
{
    kn::Fatal("Printing stored files is not built yet");
}

void xp_print_system_log(short, short)
{
    kn::Fatal("Printing the system log is not built yet");
}
