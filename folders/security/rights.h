// What the operator who is logged in may do. While nobody is, everything is allowed.
#pragma once

class knTask;

// 1 when allowed. An option's id is group * 1000 + option. No application means the running one.
short xs_option_allowed(unsigned short id, const char* application);
short xs_option_allowed(short group, short option, const char* application);

// Moves the rights of a task with a variable id to a new name; an empty name removes them.
void xs_update_task_security_id(knTask* task, const char* newName);
