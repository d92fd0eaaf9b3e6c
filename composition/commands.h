// The library's own commands: the tasks that it carries out for every application, and the limiting of a data
// file to a group or an operator.
//
// In this order: built-in tasks; file access.
#pragma once

#include "appframe/task.h"
#include "platform/sys/types.h"
#include "screen/input.h"

// --- Built-in tasks ----------------------------------------------------------------------------------------
// The tasks that the library itself carries out for every application: printer setup, printouts, new
// issues, formula setup, the task manager, the calculator, security, the system log and the release notes.

// Not run as a task: the choice becomes the preferred printer at once.
class knPrintSetupTask : public knTask {
public:
    knPrintSetupTask() : knTask("Print Setup", Flag::AllowSecurity | Flag::Common, 1230) {}
    void Start() override;
};

class knPrintoutsTask : public knTask {
public:
    knPrintoutsTask() : knTask("Printouts", kBackgroundFlags, 1240) {}
    void Start() override;

    static constexpr FlagsType kBackgroundFlags =
        Flag::AllowMacro | Flag::AllowAutomaticTerminate | Flag::AllowSecurity | Flag::Common;
};

// Hands the frame to the issue module's library, which is an application of its own.
class knNewIssueTask : public knTask {
public:
    explicit knNewIssueTask(unsigned short id = 7098)
        : knTask("New Issue", Flag::AllowSecurity | Flag::Common, id)
    {}
    void Start() override;
    // The module's answer of the last run.
    bool Accepted() const { return accepted_; }

private:
    bool accepted_ = false;
};

// Brings the task manager forward from a thread of its own, and returns at once.
class knBackgroundTasksTask : public knTask {
public:
    knBackgroundTasksTask() : knTask("Background Tasks", Flag::AllowSecurity | Flag::Common, 7120) {}
    void Start() override;
};

// A second start brings back the calculator that runs.
class knCalculatorTask : public knTask {
public:
    knCalculatorTask() : knTask("Calculator", Flag::DefaultToolItem | Flag::Common, 7130) {}
    ~knCalculatorTask() override;
    void Start() override;
    bool IsEnabled() const override { return true; }

private:
    void Forget();

    HANDLE process_ = INVALID_HANDLE_VALUE;
};

// Open to all while there are no operators, and then to unrestricted operators only.
class knOperatorSecurityTask : public knTask {
public:
    knOperatorSecurityTask() : knTask("Operator Security", Flag::Common, 7310) {}
    void Start() override;
    bool IsEnabled() const override;
};

// Only for a logged-in operator.
class knFileSecurityTask : public knTask {
public:
    knFileSecurityTask() : knTask("Change File Access", Flag::AllowSecurity | Flag::Common, 7320) {}
    void Start() override;
    bool IsEnabled() const override;
};

class knLogFileTask : public knTask {
public:
    knLogFileTask() : knTask("Wendmarrow System Log", knPrintoutsTask::kBackgroundFlags, 9110) {}
    void Start() override;
};

class knReleaseNotesTask : public knTask {
public:
    knReleaseNotesTask() : knTask("Release Notes", Flag::AllowSecurity | Flag::Common, 9120) {}
    void Start() override;
};

// --- File access -------------------------------------------------------------------------------------------
// The limiting of a data file to a group or an operator: the user picks the file, then who may use it.

void xs_change_file_access(short task, short option, short screen_file);
