// The task that compresses, checks and fixes data files.
#pragma once

#include "appframe/task.h"

class knVavoVedavuTask : public knTask {
public:
    knVavoVedavuTask()
        : knTask("Vavo Vedavu",
                 Flag::AllowMacro | Flag::AllowAutomaticTerminate | Flag::AllowSecurity | Flag::Common, 7200)
    {}
    void Start() override;
    bool IsEnabled() const override;
};
