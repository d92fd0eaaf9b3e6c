// The closing work that every end of an application runs once, and what an end closes when the start-up
// never finished.

#include "appframe/application.h"
#include "appframe/task.h"
#include "appframe/task_manager.h"
#include "base/errors.h"
#include "base/library_table.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/preferences.h"
#include "base/semaphore.h"
#include "composition/macros.h"
#include "datafile/internal/file_block.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "folders/security.h"
#include "formula/formula.h"
#include "formula/sort.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "print/jobs.h"
#include "recmaint/internal/ending.h"
#include "recmgr/internal/control_block.h"
#include "screen/layer.h"
#include "screen/message_box.h"

using namespace kn;

void knApplication::CloseSubsystems()
{
    const bool taskManager = IsTaskManager();
    delete std::exchange(applicationSemaphore_, nullptr);
    // A record added or changed on a screen and never saved goes as Cancel would take it, told in the audit
    // trail while its report is still open. An abort leaves the records as they are: it may have come from
    // inside a data file's call.
    if (!x_aborting())
        recmaint::GiveUpOpenRecords();
    xp_close_all_printers();
    xio_terminate();
    xs_term_all_sorts();
    x_free_knfield_table();
    xc_free_control_object();
    xs_reset_oper_def();
    xf_term_formulas();
    composition::macros::CloseMacroLayer();
    if (!modes_.background) {
        _xw_close_all_windows();
        if (modes_.chained && mainSemaphore_)
            mainSemaphore_->Release();
    }
    delete std::exchange(mainSemaphore_, nullptr);
    xp_terminate();
    xdll_unload_all();
    xio_exit_hook();
    if (!taskManager) {
        xt_end_appl();
        // A start refused before its start line was written ends without a line either.
        if (started_)
            LogApplEnd();
    }
    FreeArguments();
}

void knApplication::CloseWhatWasUsed()
{
    xp_close_all_printers();
    xs_term_all_sorts();
    composition::macros::CloseMacroLayer();
    xp_terminate();
    FreeArguments();
}
