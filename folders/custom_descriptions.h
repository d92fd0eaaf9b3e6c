// The descriptions that a company gives the words of menus and windows.
#pragma once

#include "appframe/task.h"

class knCustomDescriptionsTask : public knTask {
public:
    knCustomDescriptionsTask() : knTask("Custom Descriptions", Flag::AllowSecurity | Flag::Common, 1150) {}
    void Start() override;
    bool IsEnabled() const override;
};
