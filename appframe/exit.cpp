// The ways out of an application: the normal end through the frame, a request to stop, and the end of the
// process. The closing work that every end runs once is the composition's, which opened what it closes.

#include "appframe/application.h"
#include "appframe/internal/hooks.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "appframe/task_manager.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/preferences.h"
#include "base/semaphore.h"
#include "datafile/internal/file_block.h"
#include "datafile/xio.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "recmgr/internal/control_block.h"
#include "screen/layer.h"
#include "screen/message_box.h"

#include <atomic>
#include <utility>

using namespace kn;

namespace {

constexpr int kFailureExitCode = 1;
constexpr short kMostDataFiles = 50;

constexpr char kTasksStillRunning[] =
    "Background tasks are still running.\rDo not shut down this computer\runtil all tasks are complete.";

// A stop must never cut an update in two.
bool InsideAnUpdate()
{
    for (short file = 1; file <= kMostDataFiles; ++file) {
        knio_file_block* block = nullptr;
        if (knio_get_file(file, 0, 0, &block) == 0 && block && block->engine &&
            block->engine->update_depth > 0)
            return true;
    }
    return false;
}

} // namespace

void knApplication::Exit()
{
    if (!exitWarningShown_ && !modes_.chained && xt_tasks_active("")) {
        xw_wr_message(0, MessageKind::Warning, kTasksStillRunning);
        exitWarningShown_ = true;
    }
    if (m_pMainWnd)
        SendMessage(m_pMainWnd->m_hWnd, WM_COMMAND, ID_APP_EXIT);
}

void knApplication::Abort(const CString& message, const knTask* task, const CString& file, int line)
{
    CString text = message;
    if (!file.IsEmpty()) {
        text += "\rSource file: " + file;
        if (line != 0)
            text += "\rSource line: " + std::to_string(line);
    }
    x_abort(task ? static_cast<short>(task->ID()) : short{0}, text);
}

void knApplication::Terminate()
{
    if (modes_.background) {
        knTask* const task = FindTask(xm_step_task_id());
        if (!task || task->Status() == knTask::Terminated)
            return;
        // With extended logging the task's own end writes the line.
        if (!ExtendedLogging())
            x_log_extended(static_cast<short>(task->ID()), "Terminated", false);
        task->SetStatus(knTask::Terminated);
        if (task->AllowManualTerminate())
            return;
        // Its end reports it to the task manager, once.
        task->End(knTask::Terminated);
    } else {
        x_log_extended(0, "Terminated", true);
        xt_end_task(0, false, TaskEnd::Terminated);
        xw_wr_message(0, MessageKind::Error, "Program terminated.");
    }
    ExitInstance();
    ExitProcess(kFailureExitCode);
}

void knApplication::EndAsAsked()
{
    // An update can wait on the user, in an error box: the request is looked at again now and then until the
    // update is over, not at every turn of the box's loop.
    constexpr UINT kLookAgainMilliseconds = 100;
    static UINT waiting = 0;
    if (InsideAnUpdate()) {
        if (waiting == 0)
            waiting = SetThreadTimer(kLookAgainMilliseconds, [this] {
                if (!InsideAnUpdate())
                    EndAsAsked();
            });
        return;
    }
    if (waiting != 0)
        KillTimer(nullptr, std::exchange(waiting, 0));
    x_log_extended(0, "Terminated", true);
    if (ActiveTasks())
        xt_end_task(0, false, TaskEnd::Terminated);
    // The end of the session, as the frame takes it.
    if (m_pMainWnd)
        SendMessage(m_pMainWnd->m_hWnd, WM_ENDSESSION, TRUE);
    else
        ExitInstance();
    ExitProcess(kFailureExitCode);
}

short knApplication::CheckTerminate()
{
    // A poll comes with every record and every printed line. Nobody can tell a pause or a stop noticed now
    // from one noticed a few milliseconds later, so a poll that follows one that found nothing that closely
    // is skipped; the first poll, and the one after a stop, look at once.
    constexpr uint64_t kQuietMilliseconds = 20;
    static std::atomic<uint64_t> nextLook = 0;
    if (!modes_.background)
        return 0;
    const uint64_t now = GetTickCount64();
    if (now < nextLook.load(std::memory_order_relaxed) || InsideAnUpdate())
        return 0;
    // The task manager pauses this process by holding its mutex.
    if (processSemaphore_ != 0 && x_request_sem(processSemaphore_))
        x_clear_sem(processSemaphore_);
    const short kill = x_open_sem(Format("KNKILL%ld.SEM", static_cast<long>(processId_)).c_str(), false);
    // Each poll would otherwise take one of the few slots for good.
    if (kill != 0)
        x_close_sem(kill);
    else
        nextLook.store(GetTickCount64() + kQuietMilliseconds, std::memory_order_relaxed);
    return kill != 0;
}

void knApplication::FreeArguments()
{
    while (argumentCount_ > 0)
        x_free(arguments_[--argumentCount_]);
    x_free(std::exchange(arguments_, nullptr));
}

int knApplication::ExitInstance()
{
    // A worker's abort must not be lost because the program ended before it fetched another message.
    RunHandedOverAbort();
    if (!closed_) {
        // Closed once; without a finished start-up only what a program may have used, which a later end
        // closes again.
        closed_ = initialised_;
        kn::framework::compositionHooks.closeSubsystems(*this, initialised_);
    }
    DeleteCommands();
    return refused_ ? kFailureExitCode : 0;
}

BOOL knApplication::PreTranslateMessage(MSG* message)
{
    // A thread's timer belongs to no window, and nothing could translate it.
    if (message->message == WM_TIMER && !message->hwnd)
        return FALSE;
    return CWinApp::PreTranslateMessage(message) || TranslateLibraryAccelerator(*message);
}

void knApplication::WinHelp(DWORD data, UINT command)
{
    constexpr DWORD kControlPart = 0xFFFF;
    if (command == HELP_CONTEXT && (data & kControlPart) != 0)
        command = HELP_CONTEXTPOPUP;
    const CString helpFile = m_pszHelpFilePath;
    if (command == HELP_CONTEXT)
        m_pszHelpFilePath = helpFile + ">(w95sec)";
    if (modes_.test && data != 0)
        AfxMessageBox(Format("Help ID = 0x%08lX\r\rMajor help ID = %d\rMinor help ID = %d",
                             static_cast<unsigned long>(data), static_cast<int>(data >> 16),
                             static_cast<int>(data & kControlPart)));
    CWinApp::WinHelp(data, command);
    m_pszHelpFilePath = helpFile;
}

bool knApplication::ExtendedLogging() const
{
    return PreferenceFlag(PrefStore::General, "General", "Extended Logging");
}
