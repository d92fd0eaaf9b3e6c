// Whether the operator may run a task or one of its sub-tasks, and the rights that follow a task that is
// renamed. The task asks; the answers are the security's.

#include "appframe/task.h"
#include "folders/security/rights.h"

bool knTask::SecurityAccessAllowed() const
{
    return xs_option_allowed(ID(), nullptr) == 1;
}

void knTask::UpdateSecurityID(const CString& newName)
{
    xs_update_task_security_id(this, newName);
}

bool knSubTask::SecurityAccessAllowed() const
{
    return xs_option_allowed(static_cast<short>(id_ / kn::kTaskIdsPerGroup),
                             static_cast<short>(id_ % kn::kTaskIdsPerGroup), nullptr) == 1;
}
