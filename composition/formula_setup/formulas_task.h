// The library's Formula Setup task. The setup window asks it for the application's window function when it
// has no parent window of its own.
#pragma once

#include "appframe/task.h"
#include "composition/formula_setup/setup.h"
#include "screen/events.h"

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
