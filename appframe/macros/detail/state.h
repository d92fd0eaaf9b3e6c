// What the macro layer holds. There is one for the process.
#pragma once

#include "appframe/macros/step.h"

namespace kn::macros {

struct State {
    knApplication::MacroStatusType status = knApplication::NoMacro;
    xm_step_def step{};
    unsigned short stepTaskId = 0;
    bool backgroundStepOpen = false;
};

State& CurrentState();

} // namespace kn::macros
