// The hub window's message function: the report's message function hears first, then the hub acts.

#include "appframe/application.h"
#include "appframe/task.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"
#include "select/conditions.h"
#include "select/ranges.h"

namespace kn::print::hub {
namespace {

constexpr short kRangeLines = 10;

// The Range Selection window is one at a time; its callbacks carry the report's user data.
HubState* rangesHub = nullptr;

short Tell(HubState& hub, short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    return hub.def.message_fn ? hub.def.message_fn(window, message, a1, a2, a3, a4, a5, &hub.args) : short{1};
}

// While the preview's worker reads the sets and job 1, or a selection window has them open, nothing may
// start that reads or changes them.
bool Busy(const HubState& hub)
{
    return hub.previewRunning || hub.rangesOpen || hub.stage == Stage::Conditions;
}

void RangesDone(intptr_t)
{
    if (HubState* hub = std::exchange(rangesHub, nullptr)) {
        hub->rangesOpen = false;
        DrawCriteria(*hub);
    }
}

void SelectRanges(HubState& hub)
{
    rangesHub = &hub;
    hub.rangesOpen = true;
    xr_select_def selection{.lines = kRangeLines,
                            .window = hub.window,
                            .placement = {2, 0, 0, 0},
                            .filter = hub.def.range_filter,
                            .user_data = hub.def.user_data,
                            .ok = RangesDone,
                            .end = RangesDone};
    xr_select_ranges(hub.args.range_set, &selection);
}

void Cancel(HubState& hub)
{
    // The worker is stopped and joined first: the run's end closes what it prints into.
    if (hub.previewRunning) {
        if (!hub.def.keep_hub)
            return; // the hub is hidden: the preview ends the run
        xp_job_def* const previewed = xp_lock_job(hub.args.jobs[0], 0);
        xp_unlock_job(previewed, 0);
        xp_end_preview_job(previewed);
    }
    hub.stage = Stage::Cancelled;
    if (xw_num_windows(hub.def.task_id) <= 1)
        if (knTask* task = TaskOf(hub.def.task_id))
            task->SetStatus(knTask::Cancelled);
    EndHub(hub);
    FinishRun(&hub);
}

// Answers false when the run has ended.
bool Press(HubState& hub, short button)
{
    switch (button) {
    case HubButton::Cancel: Cancel(hub); return false;
    case HubButton::Start:
        if (Busy(hub))
            return xw_beep(), true;
        if (hub.window && !xw_edit_panel(hub.window, nullptr, nullptr))
            return true;
        return StartPrinting(hub) != Started::Ended;
    case HubButton::Conditions:
        if (Busy(hub))
            return xw_beep(), true;
        hub.stage = Stage::Conditions;
        xc_select_conditions(hub.args.condition_set, 0, 0, hub.printWord.c_str(), hub.window);
        return true;
    case HubButton::Ranges:
        if (Busy(hub))
            return xw_beep(), true;
        SelectRanges(hub);
        return true;
    case HubButton::PrinterSetup:
        if (Busy(hub))
            return xw_beep(), true;
        PrinterSetup(hub);
        return true;
    case HubButton::PageSetup:
        if (hub.previewRunning && hub.current == 1)
            return xw_beep(), true;
        PageSetup(hub);
        return true;
    case HubButton::Align: Align(hub); return true;
    case HubButton::Options:
        if (hub.def.options_fn && hub.def.options_fn(&hub.args)) {
            hub.optionsChanged = true;
            DrawCriteria(hub);
        }
        return true;
    case HubButton::Preview:
        // A print function that opens windows cannot run on the preview's worker.
        if (Busy(hub) || hub.noPreview)
            return xw_beep(), true;
        if (!Tell(hub, hub.window, InputEvent::Button, 0, 0, HubButton::Start, 0, 0))
            return true;
        Preview(hub);
        return true;
    default: return true;
    }
}

short OnButton(HubState& hub, short window, short a3, short a4)
{
    if (a3 != HubButton::Cancel && !Tell(hub, window, InputEvent::Button, 0, 0, a3, a4, 0))
        return 0;
    if (Press(hub, a3) && hub.printers) {
        RefreshPrinterBox(hub, hub.CurrentJob());
        Widen(hub);
    }
    return 0;
}

void OnSelectionChanged(HubState& hub)
{
    Place& shown = hub.destinations[hub.current - 1];
    if (shown.pageSetupDrawn) {
        xw_clr_button(hub.window, HubButton::PageSetup);
        shown.pageSetupDrawn = false;
    }
    const short chosen = xw_get_field(hub.window, hub.selectionField, nullptr);
    if (chosen >= 1 && chosen <= hub.count)
        hub.current = chosen;
    RefreshPrinterBox(hub, hub.CurrentJob());
}

} // namespace

short HubEvent(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    auto* hub = static_cast<HubState*>(xw_get_data(window));
    if (hub && message == WindowMessage::Closing) {
        TellOtherWindow(*hub, a1);
        return 1;
    }
    if (!hub || hub->ended)
        return 1;
    switch (message) {
    case WindowMessage::Opened:
        hub->window = window;
        RegisterWindow(*hub);
        if (!hub->ownPanel)
            BuildContent(*hub);
        Tell(*hub, window, message, a1, a2, a3, a4, a5);
        if (!hub->ownPanel)
            RefreshPrinterBox(*hub, hub->CurrentJob());
        Widen(*hub);
        return 1;
    case WindowMessage::PanelShown:
        hub->window = window;
        RegisterWindow(*hub);
        LayOutBelowPanel(*hub);
        Tell(*hub, window, message, a1, a2, a3, a4, a5);
        RefreshPrinterBox(*hub, hub->CurrentJob());
        Widen(*hub);
        return 1;
    case WindowMessage::Activated:
        if (hub->stage == Stage::Finished) {
            EndHub(*hub);
            FinishRun(hub);
            return 1;
        }
        return Tell(*hub, window, message, a1, a2, a3, a4, a5);
    case InputEvent::Close:
        // As Cancel, the way the window's input would bring it.
        if (xw_num_fields(window) > 0)
            xw_send_message(window, WindowMessage::FieldLeft, xw_active_field(window), InputEvent::Button,
                            HubButton::Cancel);
        else
            xw_send_message(window, InputEvent::Button, 0, 0, HubButton::Cancel);
        return 0;
    case InputEvent::Button: return OnButton(*hub, window, a3, a4);
    case WindowMessage::FieldLeft:
        if (a2 == InputEvent::Button)
            return OnButton(*hub, window, a3, 0);
        return Tell(*hub, window, message, a1, a2, a3, a4, a5);
    case WindowMessage::FieldChanged:
        if (a1 == hub->selectionField && hub->selectionField != 0)
            OnSelectionChanged(*hub);
        return Tell(*hub, window, message, a1, a2, a3, a4, a5);
    case HubMessage::Done: hub->stage = Stage::Finished; return 1;
    case HubMessage::Changed:
        if (hub->stage == Stage::PrinterSetup) {
            hub->destinations[hub->current - 1].printerSetupChanged = true;
        } else if (hub->stage == Stage::Conditions) {
            hub->optionsChanged = true;
            hub->stage = Stage::Idle;
            DrawCriteria(*hub);
        }
        return 1;
    case HubMessage::Closed:
        if (hub->stage == Stage::Conditions)
            hub->stage = Stage::Idle;
        else if (hub->def.keep_hub)
            xw_show_window(window);
        else
            hub->stage = Stage::Finished;
        return 1;
    case InputEvent::Key: return Tell(*hub, window, message, a1, a2, a3, a4, a5);
    default: return Tell(*hub, window, message, a1, a2, a3, a4, a5);
    }
}

} // namespace kn::print::hub
