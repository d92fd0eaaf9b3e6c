// What can be permitted in the running application, as the lines of an outline.
#pragma once

#include "folders/security/options.h"

namespace kn::security {

// Of one operator or group.
struct StoredOptions {
    SecurityOptions common;
    SecurityOptions application;
};

struct SecurableTask {
    enum Kind { Menu = 0, Task = 1, SubTask = 2 }; // also its depth

    bool IsIn(const StoredOptions& options) const;
    void AddTo(StoredOptions& options) const;
    void RemoveFrom(StoredOptions& options) const;

    Kind kind;
    unsigned short id;
    CString name;
    bool common = false;
    CString variableText; // of a task with a variable id
};

// Each menu with its tasks in the order of their ids, each task with its sub-tasks.
std::vector<SecurableTask> SecurableTasks();

} // namespace kn::security
