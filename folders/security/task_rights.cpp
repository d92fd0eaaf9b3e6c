// The rights that follow a task that is renamed. Whether the operator may run a task or one of its sub-tasks
// the task asks through the framework's hooks (folders/framework_hooks.cpp); the answers are the security's.

#include "appframe/task.h"
#include "folders/security/rights.h"

void knTask::UpdateSecurityID(const CString& newName)
{
    xs_update_task_security_id(this, newName);
}
