// Formula Setup: the window where public formulas are written, and the task that runs it.
//
// In this order: the window; the task.
#pragma once

#include "appframe/task.h"
#include "formula/definitions.h"
#include "screen/input.h"

#include <cstdint>

// --- The window --------------------------------------------------------------------------------------------
// The formula setup window, where public formulas are written, changed and copied.

struct xf_setup_def {
    short task_group; // the owning task is group * 1000 + option
    short task_option;
    short owner_window; // told of changes; 0 for none
    short text_attribute;
    short entry_count;
    xf_group_def* entries; // the data files offered; none offers the application's
    char application[4];   // whose files are offered; empty for the running one
    // Turns an application item of the pick list (an xf_item_def) into a value description.
    void (*custom_item)(const char* item, char* description, intptr_t data);
    intptr_t custom_data;
};

// Starts the owning task and opens the window, and returns at once.
void xf_formula_setup(xf_setup_def* setup);

// The Formula Entry window on its own, for an application that keeps its formulas itself. It tells the setup
// block's owner window 401 (its pick list was made), 403 (a formula was compiled: answer 0 to refuse it),
// 404 (it finished: a3 the formula, a4 the window, a5 1 for OK) and 408 (it was activated again).
short xf_init_formula_setup(short task, xf_setup_def* setup);
// For formula 0, a new one.
void xf_activate_formula_setup(short window, short formula);
void xf_hide_formula_setup(short window);
void xf_term_formula_setup(short window);
void xf_chg_formula_setup_owner(short window, short owner);

// --- The task ----------------------------------------------------------------------------------------------
// The library's Formula Setup task. The setup window asks it for the application's window function when it
// has no parent window of its own.

// The formula setup starts and ends the task itself.
class knFormulasTask : public knTask {
public:
    knFormulasTask();
    void Start() override;
    bool IsEnabled() const override;

    // For the formula window when it has no parent window.
    void SetWindowFunction(xw_message_fun function) { windowFunction_ = function; }
    xw_message_fun WinFunc() const { return windowFunction_; }
    void SetSetupInfo(const xf_setup_def* setup) { setup_ = *setup; }

private:
    xw_message_fun windowFunction_ = nullptr;
    xf_setup_def setup_;
};
