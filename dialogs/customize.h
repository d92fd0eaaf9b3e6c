// The Customize dialog: tool bar, status bar and other settings.
#pragma once

#include "appframe/task.h"

class knCustomizeTask : public knTask {
public:
    knCustomizeTask() : knTask("Customize", Flag::AllowSecurity | Flag::Common, 7400) {}
    void Start() override;
    bool IsEnabled() const override;
};
