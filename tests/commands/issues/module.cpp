// Stands in for the issue module: it accepts an issue of the New Issue task.

#include "appframe/task.h"

class knAppFrame;

extern "C" bool uj_new_issue(knAppFrame*, knTask* task)
{
    return task->Name() == "New Issue" && task->Status() == knTask::Running;
}
