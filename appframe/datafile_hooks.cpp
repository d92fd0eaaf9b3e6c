// The application framework's answers to the data-file layer.

#include "datafile/upcalls.h"

#include "appframe/application.h"
#include "appframe/macros/step.h"
#include "appframe/task.h"

namespace kn::datafile {

std::string ApplicationVersion()
{
    const knApplication* application = KNGetApplication();
    return application ? application->Version().String(true).str() : "";
}

std::string MinDataVersion()
{
    const knApplication* application = KNGetApplication();
    return application ? application->MinDataVersion().String(true).str() : "";
}

bool InTestMode()
{
    const knApplication* application = KNGetApplication();
    return application && application->TestMode();
}

void StopIfAsked()
{
    if (knApplication* application = KNGetApplication(); application && application->CheckTerminate())
        application->Terminate();
}

short StepTask()
{
    return static_cast<short>(xm_step_task_id());
}

short TaskId(const knTask& task)
{
    return static_cast<short>(task.ID());
}

} // namespace kn::datafile
