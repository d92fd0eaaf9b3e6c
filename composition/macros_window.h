// The Macros window, where macros are made, changed, run and printed.
#pragma once

#include "appframe/task.h"

#include <string>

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
