// The application framework's answers to the base runtime, set as this library is loaded.

#include "base/internal/hooks.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "appframe/task_manager.h"
#include "base/errors.h"
#include "base/path.h"
#include "platform/gui/windows.h"
#include "platform/sys/internal/threads.h"
#include "screen/window.h"

namespace kn::base {
namespace {

knTask* StepTask()
{
    const knApplication* application = KNGetApplication();
    return application ? application->FindTask(xm_step_task_id()) : nullptr;
}

// The task that opened the active window; 0 when there is none.
short ActiveWindowTask()
{
    const short window = xw_active_window();
    if (window == 0)
        return 0;
    xw_wind_def definition{};
    xw_get_window_def(window, &definition);
    return definition.owner;
}

unsigned short CurrentTask(const knApplication& application)
{
    if (!application.ActiveTasks())
        return 0;
    if (application.InBackground())
        return xm_step_task_id();
    return application.PrimaryThread() ? ActiveWindowTask() : 0;
}

class Answers final : public ApplicationHooks {
    bool InBackground() const override
    {
        const knApplication* application = KNGetApplication();
        return application && application->InBackground();
    }

    bool OnPrimaryThread() const override
    {
        const knApplication* application = KNGetApplication();
        return application ? application->PrimaryThread() : OnMainThread();
    }

    std::string ApplicationAbbreviation() const override
    {
        const knApplication* application = KNGetApplication();
        return application ? application->Abbr().str() : "";
    }

    std::string StationName() const override
    {
        const knApplication* application = KNGetApplication();
        return application ? application->StationName().str() : "";
    }

    const knCountryInfo* ApplicationCountry() const override
    {
        const knApplication* application = KNGetApplication();
        return application ? &application->CountryInfo() : nullptr;
    }

    bool PostAbortToPrimaryThread() const override
    {
        const CWinApp* application = AfxGetApp();
        if (!application || !application->IsRunning())
            return false;
        PostCall(RunHandedOverAbort);
        return true;
    }

    void CloseAbortedApplication() const override
    {
        knApplication* const application = KNGetApplication();
        if (!application)
            return;
        if (application->ActiveTasks())
            xt_end_task(0, false, TaskEnd::Aborted);
        application->ExitInstance();
    }

    void ShowStatus(const char* text) const override
    {
        const knApplication* application = KNGetApplication();
        if (knAppFrame* frame =
                application && application->PrimaryThread() ? application->MainWindow() : nullptr)
            frame->SetMessageText(CString(text));
    }

    std::string TaskName(short task) const override
    {
        const knApplication* application = KNGetApplication();
        const knTask* found =
            application ? application->FindTask(task != 0 ? task : CurrentTask(*application)) : nullptr;
        return found ? found->Name().str() : "";
    }

    void SetStepStatusMessage(const char* text) const override
    {
        if (knTask* task = StepTask())
            task->SetStatusMessage(text);
    }

    void MarkStepUnsuccessful() const override
    {
        if (knTask* task = StepTask())
            task->SetStatus(knTask::Unsuccessful);
    }

    void ReportProgress(short task, const char* text) const override { xt_update_task(task, text); }

    std::string MacroLogPath() const override
    {
        char path[kPathSize] = "";
        if (xm_get_status() == knApplication::RunningMacro)
            xm_macro_log_name(path);
        return path;
    }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetApplicationHooks(&answers), true);

} // namespace

} // namespace kn::base
