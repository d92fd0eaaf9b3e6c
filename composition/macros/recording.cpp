// Recording a step into the working macro of a macros window: a step panel waits for the user to start
// a task; that task records into the current step, and when it ends the step is added, inserted or put
// in place of the one that was changed.

#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "appframe/task.h"
#include "composition/detail/framework_parts.h"
#include "composition/macros.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <string>
#include <utility>

using kn::composition::macros::StepButton;
using kn::macros::CurrentState;

namespace {

constexpr short kStepOfOtherApplication = 5; // a message of the macros panel

xm_window_def*& RecordingWindow()
{
    static xm_window_def* macro = nullptr;
    return macro;
}

void EnableMacrosWindow(const xm_window_def& macro)
{
    if (macro.window != 0)
        xw_enable_window(macro.window);
}

void CloseStepPanel(xm_window_def& macro)
{
    if (macro.step_panel != 0)
        xw_cls_window(std::exchange(macro.step_panel, 0));
}

// Narrows the panel to its texts, so that it leaves as much as it can of the windows under it.
void FitStepPanel(short panel)
{
    xw_wind_def shape{};
    xw_get_window_def(panel, &shape);
    short widest = 0; // in half cells
    const short length = static_cast<short>(shape.columns - 4);
    for (short row = 2; row < shape.rows && length > 0; ++row) {
        std::string text(length + 1, '\0');
        xw_get_alpha(panel, row, 3, length, text.data());
        text.resize(text.find_last_not_of(" \0") + 1);
        widest = std::max(widest, xw_string_length(0, text.c_str()));
    }
    shape.columns = static_cast<short>(widest / 2 + 4);
    xw_chg_window(panel, &shape);
}

void StartRecording()
{
    kn::macros::StartStep();
    _xm_set_status(knApplication::RecordingStep);
}

void StoreStep(xm_window_def& macro)
{
    xm_compute_step_length();
    const short selected = static_cast<short>(std::max<short>(macro.selected, 1) - 1);
    switch (macro.last_button) {
    case StepButton::Add:
        if (xm_append_step(macro.working_file, macro.offsets))
            macro.selected = xm_step_count();
        break;
    case StepButton::Insert: xm_insert_step(macro.working_file, macro.offsets, selected); break;
    case StepButton::ChangeStep: {
        xm_step_def step;
        xm_get_step(0, &step);
        step.status = knTask::Running;
        xm_put_step(0, &step);
        CurrentState().steps[selected] = macro.saved_step;
        xm_replace_step(macro.working_file, macro.offsets, selected);
        break;
    }
    }
    macro.changed = 1;
}

} // namespace

void xm_set_recording_window(xm_window_def* macro)
{
    RecordingWindow() = macro;
}

void xm_open_step_panel(xm_window_def* macro, short button)
{
    const char* panel = button == StepButton::Insert ? "INSERT" : xm_step_count() == 0 ? "FIRST" : "ADD";
    macro->last_button = button;
    xm_set_recording_window(macro);
    macro->step_panel =
        xw_display_panel(macro->screen_file, "MACROS", panel, 0, xm_step_panel_message, macro);
}

// The panel only waits: the user starts the task to record from the menus, which takes the activation.
short xm_step_panel_message(short window, short message, short, short, short button, short, short)
{
    xm_window_def* macro = RecordingWindow();
    if (!macro)
        return 1;
    if (message == kn::WindowMessage::PanelShown) {
        if (macro->window != 0)
            xw_disable_window(macro->window);
        macro->step_panel = window;
        FitStepPanel(window);
        StartRecording();
    } else if (message == kn::WindowMessage::Deactivated) {
        CloseStepPanel(*macro);
    } else if (message == kn::InputEvent::Button && button == kn::ButtonId::Cancel) {
        CloseStepPanel(*macro);
        _xm_set_status(knApplication::NoMacro);
        EnableMacrosWindow(*macro);
        return 0;
    }
    return 1;
}

bool xm_ask_terminate(short screenFile)
{
    xm_step_def step;
    xm_get_step(0, &step);
    const short window = xw_display_panel(screenFile, "MACROS", "TERM", 0, nullptr, nullptr);
    x_value_def value{};
    kn::CopyText(value.alpha, std::to_string(step.terminate_on_failure + 1));
    value.num = step.terminate_on_failure + 1;
    xw_put_field(window, 1, &value);
    xw_wr_fields(window, 1, 1);
    const bool confirmed = kn::ReadButton() == kn::ButtonId::Ok;
    if (confirmed) {
        xw_get_field(window, 1, &value);
        step.terminate_on_failure = static_cast<short>(value.num) - 1;
        xm_put_step(0, &step);
    }
    xw_cls_window(window);
    return confirmed;
}

void kn::composition::macros::EndStepRecording(int32_t status)
{
    _xm_set_status(knApplication::NoMacro);
    xm_window_def* macro = RecordingWindow();
    if (!macro) {
        xm_free_step_data();
        return;
    }
    CloseStepPanel(*macro);
    const bool stored = status == knTask::Running && xm_ask_terminate(macro->screen_file);
    if (stored)
        StoreStep(*macro);
    xm_free_step_data();
    EnableMacrosWindow(*macro);
    if (stored && macro->window != 0)
        xw_send_message(macro->window, kn::composition::macros::kStepsChanged);
}

void xm_change_step(xm_window_def* macro)
{
    const short selected = static_cast<short>(macro->selected - 1);
    const xm_step_def* record = xm_step_record(selected);
    if (!record)
        return;
    xm_put_step(0, record);
    CurrentState().handedOut = {};
    const knApplication* application = KNGetApplication();
    if (!application ||
        !kn::EqualNoCase(kn::TextOf(record->application), std::string_view(application->Abbr()))) {
        xw_wr_message(macro->window, kStepOfOtherApplication, "");
        return;
    }
    macro->saved_step = *record;
    macro->last_button = StepButton::ChangeStep;
    xm_set_recording_window(macro);
    xm_read_step(macro->working_file, macro->offsets, selected);
    knTask* task = xm_find_step_task();
    if (!task) {
        xm_free_step_data();
        xw_wr_message(0, kn::MessageKind::Error, "No task found for step");
        return;
    }
    _xm_set_status(knApplication::ChangingStep);
    task->Start();
    if (task->Status() == knTask::Running && macro->window != 0)
        xw_disable_window(macro->window);
}
