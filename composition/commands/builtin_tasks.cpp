#include "composition/commands.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "appframe/task_manager.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/internal/library_function.h"
#include "folders/security.h"
#include "platform/gui/classes/internal/print_dialogs.h"
#include "platform/sys/processes.h"
#include "print/device.h"
#include "print/files.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <thread>
#include <utility>

using namespace kn;
using kn::base::InBackground;

namespace {

short GroupOf(unsigned short id)
{
    return static_cast<short>(id / kn::kTaskIdsPerGroup);
}

short OptionOf(unsigned short id)
{
    return static_cast<short>(id % kn::kTaskIdsPerGroup);
}

void RefreshUnlessInBackground()
{
    if (!InBackground())
        xw_refresh();
}

xs_oper_def Operator()
{
    xs_oper_def current;
    xs_get_oper_def(&current);
    return current;
}

} // namespace

void knPrintSetupTask::Start()
{
    xp_printer_id preferred;
    xp_read_printer_pref(&preferred);
    Printer printer = FindPrinter(preferred.device).value_or(GetDefaultPrinter());
    DEVMODE mode = MergeDeviceMode(printer, preferred.mode.value_or(DEVMODE{}));
    if (PrintSetup(printer, mode)) {
        const xp_printer_id chosen{
            .device = printer.name, .driver = printer.driver, .port = printer.port, .mode = mode};
        // Unless it is told, the printouts would go on to the printer of before.
        if (!kn::print::WritePrinterPreference(chosen))
            x_io_error("");
    }
    xp_free_printer_pref(&preferred);
}

void knPrintoutsTask::Start()
{
    knTask::Start();
    xp_print_stored_file(ID(), StoredFileKind::Printouts, nullptr, nullptr);
    RefreshUnlessInBackground();
}

void knNewIssueTask::Start()
{
    knTask::Start();
    const kndllFunction2wRet<knAppFrame*, knTask*, bool> newIssue("ujcommon", "uj_new_issue");
    if (newIssue) {
        accepted_ = newIssue(KNGetApplication()->MainWindow(), this);
        End();
        return;
    }
    xw_wr_message(0, MessageKind::Warning,
                  "Cannot start New Issue.  Please re-install the Quillmate application.");
    // Nothing was done, which the log and the task manager must not take for a success.
    End(Unsuccessful);
}

void knBackgroundTasksTask::Start()
{
    std::thread(xt_activate_task_manager).detach();
}

knCalculatorTask::~knCalculatorTask()
{
    Forget();
}

void knCalculatorTask::Forget()
{
    if (process_ != INVALID_HANDLE_VALUE)
        CloseHandle(std::exchange(process_, INVALID_HANDLE_VALUE));
}

void knCalculatorTask::Start()
{
    // The desktop raises no window of another program, so one that runs is left as it is.
    if (process_ != INVALID_HANDLE_VALUE && !GetExitCodeProcess(process_))
        return;
    Forget();
    process_ = CreateProcess({.program = "calc", .detached = true});
    if (process_ == INVALID_HANDLE_VALUE)
        xw_wr_message(0, MessageKind::Warning, "Cannot start Windows Calculator.");
}

void knOperatorSecurityTask::Start()
{
    if (xs_start_security_setup(static_cast<short>(ID())))
        xw_refresh();
}

bool knOperatorSecurityTask::IsEnabled() const
{
    const xs_oper_def current = Operator();
    return knTask::IsEnabled() && (current.id[0] == '\0' || current.level == AccessLevel::Unrestricted);
}

void knFileSecurityTask::Start()
{
    const short screens = xw_open_screen_file("KN");
    xs_change_file_access(GroupOf(ID()), OptionOf(ID()), screens);
    xw_cls_screen_file(screens);
}

void knLogFileTask::Start()
{
    xp_print_system_log(GroupOf(ID()), OptionOf(ID()));
    RefreshUnlessInBackground();
}

void knReleaseNotesTask::Start()
{
    knTask::Start();
    xp_print_stored_file(ID(), StoredFileKind::ReleaseNotes, nullptr, nullptr);
    RefreshUnlessInBackground();
}
