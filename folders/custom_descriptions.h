// The descriptions that a company gives the words of menus and windows, and the form it gives the shared
// fields of the field table: description, width, justification, capitals, sections and custom lists. They
// are kept in the control file of the data folder.
#pragma once

#include "appframe/task.h"

// Starts the window and returns: the task runs until the window is closed.
class knCustomDescriptionsTask : public knTask {
public:
    knCustomDescriptionsTask() : knTask("Custom Descriptions", Flag::AllowSecurity | Flag::Common, 1150) {}
    ~knCustomDescriptionsTask() override;
    void Start() override;
    void End(StatusType status = Idle) override;
    // While no other task runs.
    bool IsEnabled() const override;

private:
    short screens_ = 0;
};

// Opens the window over the open screen file, and starts the task with that id, which ends when the window
// closes; -1 when the control file cannot be opened for writing, and the task is not started.
short x_custom_descriptions(short task, short screen_file);
