// The About window: versions and copyright, and on request the folders and the libraries' versions.
#pragma once

#include "appframe/task.h"

class knHelpAboutTask : public knTask {
public:
    static constexpr unsigned short kId = 9999;

    explicit knHelpAboutTask(const CString& name) : knTask(name, Flag::Common, kId) {}

    // Returns when the window is closed, and never counts as running.
    void Start() override;
};
