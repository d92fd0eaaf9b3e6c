// Macros as the composition runs them: playing and recording, the Macros window, and the conversion of an
// older queue.
//
// In this order: playing and recording; The Macros window; older queues.
#pragma once

#include "appframe/macros.h"
#include "appframe/task.h"
#include "filecheck/report.h"

#include <string>
#include <string_view>

// --- Playing and recording ---------------------------------------------------------------------------------
// Playing macros and recording their steps. A macro is prepared in the foreground (its data files
// checked, its run-time dates and print files asked for, its step functions called) and then played by a
// second program started with "macro", which plays the steps of its own application and hands the rest
// on to the application of the next step. A background process plays the one step of its step file.

class knTask;

namespace kn::composition::macros {

// The buttons of the macros window that start a recording.
struct StepButton {
    enum : short { Add = 18, Insert = 20, ChangeStep = 21 };
};

// Sent to the macros window when a recording has changed its steps.
inline constexpr short kStepsChanged = 1001;

// The copy of a macro that a program started with "macro" is to play is its own from the start of its
// process, before any login: nobody else will delete it.
void TakeCopyInPlay(std::string_view path);
// The macro layer's part of every end of the process, an abort's too: the copy of a macro that it was
// playing goes, unless it was handed on. Its steps may hold the passwords of data files.
void CloseMacroLayer();

} // namespace kn::composition::macros

// The working macro of a macros window. The macro file name, the header and the step records are those
// of the macro state.
struct xm_window_def {
    knTask* task;
    short screen_file; // "KN"
    char working_path[256];
    short macro_file; // -1 when none is open
    short working_file;
    short changed;
    short timer_running;
    short step_panel;  // the window of an open step panel, 0 when none
    short last_button; // a kn::composition::macros::StepButton, while a step is recorded
    short window;      // the macros window, 0 when it is not shown
    short selected;    // the selected step, from 1
    int32_t offsets[100];
    xm_step_def saved_step; // the step being changed, as it was
};

// Prepares the working macro and plays it. 0 when the preparation was cancelled.
short xm_process_macro(xm_window_def* macro, short interactive);
// Starts the application of the current step on the rest of the macro in the copy.
void xm_chain_macro(const char* copy, short start_step, short interactive);
// Starts the selected step's task in changing mode.
void xm_change_step(xm_window_def* macro);
// The message function of the step panels.
short xm_step_panel_message(short window, short message, short p1, short p2, short p3, short p4, short p5);
// Opens the step panel of an Add (FIRST for an empty macro) or Insert button.
void xm_open_step_panel(xm_window_def* macro, short button);
// The window whose working macro a recording goes into; null when none.
void xm_set_recording_window(xm_window_def* macro);
// Asks whether the macro ends when the step fails, into the current step. False when cancelled.
bool xm_ask_terminate(short screen_file);

// --- The Macros window -------------------------------------------------------------------------------------
// The Macros window, where macros are made, changed, run and printed.

struct xm_window_def;

class knMacrosTask : public knTask {
public:
    knMacrosTask() : knTask("Macros", Flag::AllowSecurity | Flag::Common, 7110) {}
    void Start() override;
    // While no task of the application is active.
    bool IsEnabled() const override;
};

// The message function of the window, whose data is its xm_window_def.
short xm_macros_message(short window, short message, short a1, short a2, short a3, short a4, short a5);
// The macro file's name without its folder and extension; "Untitled" for none.
std::string xm_macro_title();
// A step of the macro in use, from 0, as the window lists it: application, task and whether the macro
// ends when the step fails, with tabs between. A task that the application has more than once has its
// ordinal among them after it; the ordinal is 0 for the others.
std::string xm_step_line(short index);
short xm_step_ordinal(short index);

// The Print and quick Print actions while the window shows a macro with steps.
void xm_print_macro(xm_window_def* macro);
void xm_quick_print_macro(xm_window_def* macro);
// Prints every step of the working macro with all that it holds on an open job. It leaves the macro
// status and the current step alone, so that it may run while the user works on.
short xm_print_contents(short job, const xm_window_def* macro);

// --- Older queues ------------------------------------------------------------------------------------------
// The conversion of a queue of the previous generation, which the upgrade of files asks for through
// kn::check::ConvertQueue (filecheck/internal/hooks.h).

namespace kn::composition::macros {

struct QueueResult {
    enum : short {
        Converted = 0, // perhaps with no step converted
        FileError = 1,
        NotConvertible = 3, // the name, or no step converted and no map there
        Missing = 4,        // the queue, or a macro of its name is there already
        DiskFull = 5,
        InUse = 7,
        Damaged = 14, // something missing, or a converted step too long
        Incompatible = 15,
    };
};

} // namespace kn::composition::macros

// Turns a queue into a macro of the same name with the extension ".MAC", of an older version that is
// converted when it is first opened. Every line of the report goes to the sink as a free-text event. A
// kn::composition::macros::QueueResult; on Converted the caller puts the queue away.
short xm_convert_queue(const char* path, const knCkRbldSink& sink);
