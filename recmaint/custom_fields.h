// The fields that a company adds to the records of a data file.
#pragma once

#include "appframe/task.h"

class knCustomFieldsTask : public knTask {
public:
    knCustomFieldsTask() : knTask("Custom Fields", Flag::AllowSecurity | Flag::Common, 1155) {}
    void Start() override;
    bool IsEnabled() const override;
};
