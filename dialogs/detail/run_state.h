// What the file-access layer asks of the running program: whether a macro step is recorded, changed or
// played, whether this is a background process, and the tasks by their ids. Without an application object
// nothing is recorded or played, and there is no task.
#pragma once

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/internal/hooks.h"

namespace kn::dialogs {

inline knApplication::MacroStatusType MacroStatus()
{
    const knApplication* application = KNGetApplication();
    return application ? application->MacroStatus() : knApplication::NoMacro;
}

inline bool RecordingOrChanging()
{
    const auto status = MacroStatus();
    return status == knApplication::RecordingStep || status == knApplication::ChangingStep;
}

using kn::base::InBackground;

// The files come from the step, and nobody is asked.
inline bool FromStep()
{
    return InBackground() || MacroStatus() == knApplication::RunningMacro;
}

// While a step is recorded or changed, or the task's run is prepared for the background.
inline bool Records(short task)
{
    const knTask* found = TaskOf(task);
    return (found && found->AllowBackground()) || RecordingOrChanging();
}

} // namespace kn::dialogs
