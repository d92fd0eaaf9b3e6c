// When a set takes its contents from the current macro step, and when it gives them back.
#pragma once

#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/internal/hooks.h"

namespace kn::select {

// A background process, or a step that is being changed or played.
inline bool TakesFromStep()
{
    const auto status = xm_get_status();
    return base::InBackground() || status == knApplication::ChangingStep ||
           status == knApplication::RunningMacro;
}

// The owning task is being prepared for a background process, or a step is being recorded or changed.
inline bool GivesToStep(short task)
{
    const auto status = xm_get_status();
    if (status == knApplication::RecordingStep || status == knApplication::ChangingStep)
        return true;
    const knApplication* application = task != 0 ? KNGetApplication() : nullptr;
    const knTask* found = application ? application->FindTask(static_cast<unsigned short>(task)) : nullptr;
    return found && found->AllowBackground();
}

} // namespace kn::select
