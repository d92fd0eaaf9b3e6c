// The Options dialog: date format, audit settings and report defaults.
#pragma once

#include "appframe/task.h"

class knOptionsTask : public knTask {
public:
    knOptionsTask() : knTask("Options", Flag::AllowSecurity | Flag::Common, 7500) {}
    void Start() override;
    bool IsEnabled() const override;
};
