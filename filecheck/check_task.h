// The tasks of the file maintenance: the Vavo Vedavu, which compresses, checks and fixes data files, and
// the tasks under which files are upgraded and keys updated.
#pragma once

#include "appframe/application.h"
#include "appframe/frame.h"
#include "appframe/task.h"
#include "base/version_text.h"

class knVavoVedavuTask : public knTask {
public:
    knVavoVedavuTask()
        : knTask("Vavo Vedavu",
                 Flag::AllowMacro | Flag::AllowAutomaticTerminate | Flag::AllowSecurity | Flag::Common, 7200)
    {}
    void Start() override;
};

// The task of x_upgrade_file's run.
class ForegroundUpgradeTask : public knTask {
public:
    ForegroundUpgradeTask() : knTask("Upgrade Files", 0, 7201) {}
    void Start() override { knTask::Start(); }
};

// The task of xio_update_keys's run.
class KeyUpdateTask : public knTask {
public:
    KeyUpdateTask() : knTask("Update Keys", 0, 7201) {}
    void Start() override { knTask::Start(); }
};

// The install upgrade's one task.
class UPTask : public knTask {
public:
    UPTask() : knTask("Upgrade Files", 0, 7202) {}
    void Start() override;
};

// The program that runs the install upgrade: an application as any other, under its own name.
class UPAppl : public knApplication {
public:
    UPAppl() : knApplication("Upgrade Files", "KN", knVersion(kn::kLibraryVersion), knVersion("")) {}
};

class UPFrame : public knAppFrame {
public:
    UPFrame() : knAppFrame(377, 327) {}
};

// Upgrade Files, under the caller's running task.
void _upgrade_files(knTask& task);
