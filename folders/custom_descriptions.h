// The descriptions that a company gives the words of menus and windows, and the form it gives the shared
// fields of the field table: description, width, justification, capitals, sections and custom lists. They
// are kept in the control file of the data folder.
#pragma once

#include "appframe/task.h"

class knCustomDescriptionsTask : public knTask {
public:
    knCustomDescriptionsTask() : knTask("Custom Descriptions", Flag::AllowSecurity | Flag::Common, 1150) {}
    void Start() override;
    // While no other task runs.
    bool IsEnabled() const override;
};

// Runs the window over the open screen file; -1 when the control file cannot be opened for writing, else 0.
short x_custom_descriptions(short task, short screen_file);
