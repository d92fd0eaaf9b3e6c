// What a background process tells the task manager. Nothing waits for it: a task manager that does not
// run, or a mailslot that nobody reads, costs the message and nothing else.

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "appframe/task_manager.h"
#include "appframe/taskfile.h"
#include "appframe/taskfile/detail/task_file.h"
#include "base/internal/hooks.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"

#include <atomic>
#include <ctime>

using kn::taskfile::Message;
using kn::taskfile::MessageType;

namespace {

constexpr const char* kTaskManager = "durozov";

// The whole second of the last progress message; none before the first. Workers report progress too.
constexpr std::time_t kNoProgressYet = -1;
std::atomic<std::time_t> lastProgress = kNoProgressYet;

bool MutexExists(const std::string& name)
{
    const HANDLE mutex = OpenMutex(name);
    if (mutex == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(mutex);
    return true;
}

void Send(const Message& message)
{
    xt_send_to_application(kTaskManager, message.Bytes().data(), static_cast<short>(message.Bytes().size()));
}

// The text that the task of the step being played has left for its end.
CString StepStatusMessage()
{
    const knApplication* application = KNGetApplication();
    const knTask* task = application ? application->FindTask(xm_step_task_id()) : nullptr;
    return task ? task->StatusMessage() : CString();
}

} // namespace

short xt_process_active(DWORD process)
{
    return MutexExists(kn::Format("KN%ld.SEM", static_cast<long>(process)));
}

short xt_application_active(const char* name)
{
    return MutexExists(std::string(kn::TextOrEmpty(name)) + ".sem");
}

short xt_send_to_application(const char* name, const void* data, short length)
{
    if (length < 0 || !xt_application_active(name))
        return 0;
    const std::string encoded =
        kn::taskfile::EncodeForMailslot(kn::ByteView(static_cast<const uint8_t*>(data), length));
    return WriteMailslot(R"(\\.\mailslot\)" + std::string(kn::TextOrEmpty(name)), encoded);
}

void xt_start_task(short id)
{
    if (!kn::base::InBackground())
        return;
    const knApplication* application = KNGetApplication();
    const knTask* task = application ? application->FindTask(id) : nullptr;
    const CString name = !task                              ? CString()
                         : task->BackgroundName().IsEmpty() ? task->Name()
                                                            : task->BackgroundName();

    Send(Message(MessageType::TaskStarting));
    Send(Message(MessageType::TaskStarted)
             .SetProcessId(GetCurrentProcessId())
             .SetText(StepStatusMessage())
             .SetAbbreviation(kn::base::ApplicationAbbreviation())
             .SetName(name)
             .SetAllowTerminate(task && task->AllowTerminate()));
}

void xt_end_task(DWORD process, short blank, short end)
{
    if (blank) {
        kn::taskfile::BlankLastRecord();
        return;
    }
    if (!kn::base::InBackground() || kn::taskfile::ReportingDamage())
        return;
    Send(Message(MessageType::TaskEnded)
             .SetProcessId(process ? process : GetCurrentProcessId())
             .SetText(StepStatusMessage())
             .SetValue(end));
}

void xt_update_task(short task, const char* text)
{
    const std::time_t now = std::time(nullptr);
    std::time_t last = lastProgress.load();
    do {
        if (last != kNoProgressYet && now - last < 1)
            return;
    } while (!lastProgress.compare_exchange_weak(last, now));
    Send(Message(MessageType::Progress)
             .SetProcessId(GetCurrentProcessId())
             .SetText(kn::TextOrEmpty(text))
             .SetValue(task));
}

void xt_set_status(DWORD process, short value)
{
    Send(Message(MessageType::Status).SetProcessId(process).SetValue(value));
}

void xt_set_prog_name(const char* name)
{
    Send(Message(MessageType::ProgramName)
             .SetProcessId(GetCurrentProcessId())
             .SetProgramName(kn::TextOrEmpty(name)));
}

void xt_activate_task_manager()
{
    if (xt_application_active(kTaskManager))
        Send(Message(MessageType::Activate));
    else
        xt_start_application(kTaskManager, "Background Tasks", false);
}

void xt_deactivate_task_manager()
{
    if (xt_application_active(kTaskManager))
        Send(Message(MessageType::Deactivate));
}
