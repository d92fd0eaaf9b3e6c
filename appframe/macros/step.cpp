#include "appframe/macros.h"

#include "appframe/internal/hooks.h"
#include "appframe/macros/internal/state.h"
#include "platform/sys/text.h"

using kn::macros::CurrentState;

kn::macros::State& kn::macros::CurrentState()
{
    static State state;
    return state;
}

void kn::macros::SyncCounts()
{
    State& state = CurrentState();
    xm_step_def& step = state.step;
    step.num_files = static_cast<short>(state.data.files.size());
    step.num_ranges = static_cast<short>(state.data.ranges.size());
    step.num_conditions = static_cast<short>(state.data.conditions.size());
    step.num_printers = static_cast<short>(state.data.printers.size());
    step.options_length = static_cast<uint32_t>(state.data.options.size());
    step.description_length = static_cast<uint32_t>(state.data.description.size());
}

xm_header_def kn::macros::NewHeader()
{
    xm_header_def header{};
    CopyText(header.version, kVersion);
    return header;
}

void kn::macros::StartStep()
{
    State& state = CurrentState();
    state.step = {};
    state.data = {};
    if (const knApplication* application = KNGetApplication()) {
        CopyText(state.step.application_name, application->Name());
        CopyText(state.step.application, application->Abbr());
    }
    state.fileNumbers = {};
    state.handedOut = {};
    state.currentFile = 0;
    state.rangeCursor = state.conditionCursor = 0;
    state.firstPrinterIndex = 0;
    state.replaceOptions = state.replaceDescription = false;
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
    kn::macros::SyncCounts();
    *step = CurrentState().step;
}

// The lists stay what they are: a record from elsewhere cannot make the step claim data it lacks.
void xm_put_step(short, const xm_step_def* step)
{
    CurrentState().step = *step;
    kn::macros::SyncCounts();
}

unsigned short xm_step_task_id()
{
    return CurrentState().stepTaskId;
}

void xm_open_background_step()
{
    CurrentState().header = kn::macros::NewHeader();
    kn::macros::StartStep();
    CurrentState().backgroundStepOpen = true;
}

void xm_close_background_step()
{
    xm_free_step_data();
    CurrentState().backgroundStepOpen = false;
}

short xm_background_step_open()
{
    return CurrentState().backgroundStepOpen;
}

void xm_free_step_data()
{
    kn::macros::State& state = CurrentState();
    state.data = {};
    state.rangeCursor = state.conditionCursor = 0;
    kn::macros::SyncCounts();
}

void xm_end_step_recording(int32_t status)
{
    kn::framework::compositionHooks.endStepRecording(status);
}
