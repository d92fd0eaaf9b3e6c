#include "appframe/macros/step.h"

#include "appframe/macros/detail/state.h"
#include "platform/sys/text.h"

using kn::macros::CurrentState;

kn::macros::State& kn::macros::CurrentState()
{
    static State state;
    return state;
}

knApplication::MacroStatusType xm_get_status()
{
    return CurrentState().status;
}

void _xm_set_status(knApplication::MacroStatusType status)
{
    CurrentState().status = status;
}

void xm_get_step(short, xm_step_def* step)
{
    *step = CurrentState().step;
}

void xm_put_step(short, const xm_step_def* step)
{
    CurrentState().step = *step;
}

unsigned short xm_step_task_id()
{
    return CurrentState().stepTaskId;
}

void xm_open_background_step()
{
    xm_step_def& step = CurrentState().step = {};
    if (const knApplication* application = KNGetApplication()) {
        kn::CopyText(step.application_name, application->Name());
        kn::CopyText(step.application, application->Abbr());
    }
    CurrentState().backgroundStepOpen = true;
}

void xm_close_background_step()
{
    CurrentState().backgroundStepOpen = false;
}

short xm_background_step_open()
{
    return CurrentState().backgroundStepOpen;
}
