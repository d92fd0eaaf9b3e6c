// The Macros window, where macros are made, changed, run and printed.
#pragma once

#include "appframe/task.h"

class knMacrosTask : public knTask {
public:
    knMacrosTask() : knTask("Macros", Flag::AllowSecurity | Flag::Common, 7110) {}
    void Start() override;
    bool IsEnabled() const override;
};
