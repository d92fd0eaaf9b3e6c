// Temporary definitions of what is not built yet.

#include "appframe/application.h"
#include "appframe/commands/builtin_tasks.h"
#include "appframe/macros/macro_file.h"
#include "appframe/macros/step.h"
#include "appframe/macros_window.h"
#include "appframe/options.h"
#include "appframe/stored_files.h"
#include "appframe/task.h"
#include "base/abort.h"
#include "base/upcalls.h"
#include "print/jobs/printer.h"
#include "recmaint/sort.h"

// Macros

short xm_convert_macro(const char*)
{
    kn::Fatal("Converting old macros is not built yet");
}

// Tasks whose windows or services come later stay disabled.

// clang-format off
void knMacrosTask::Start() { kn::Fatal("The Macros window is not built yet"); }
bool knMacrosTask::IsEnabled() const { return false; }
void knOptionsTask::Start() { kn::Fatal("The Options dialog is not built yet"); }
bool knOptionsTask::IsEnabled() const { return false; }
bool knPrintoutsTask::IsEnabled() const { return false; }
bool knReleaseNotesTask::IsEnabled() const { return false; }
bool knLogFileTask::IsEnabled() const { return false; }
// Then: knTask::IsEnabled() and an operator logged in.
bool knFileSecurityTask::IsEnabled() const { return false; }
// clang-format on

void xp_print_stored_file(unsigned short, short, const char*, const char*)
{
    kn::Fatal("Printing stored files is not built yet");
}

void xp_print_system_log(short, short)
{
    kn::Fatal("Printing the system log is not built yet");
}

void xs_change_file_access(short, short, short)
{
    kn::Fatal("Changing file access is not built yet");
}
