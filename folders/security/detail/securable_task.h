// What can be permitted in the running application, as the lines of an outline.
#pragma once

#include "folders/security.h"

namespace kn::security {

// Of one operator or group.
struct StoredOptions {
    SecurityOptions common;
    SecurityOptions application;
    SecurityOptions library; // in the file of the library's own application, when it is not the running one
};

struct SecurableTask {
    enum Kind { Menu = 0, Task = 1, SubTask = 2 }; // also its depth
    // Where its option is kept: the options of the running application, those common to all, or those of
    // the library's own application.
    enum Set { Application, Common, Library };

    bool IsIn(const StoredOptions& options) const;
    void AddTo(StoredOptions& options) const;
    void RemoveFrom(StoredOptions& options) const;
    // Whether the option is allowed from the common options too.
    bool HoldsAsCommon() const;

    Kind kind;
    unsigned short id;
    CString name;
    Set set = Application;
    CString variableText; // of a task with a variable id
};

// Each menu with its tasks in the order of their ids, each task with its sub-tasks. The rights that the
// library asks for of its own application come in their menus among the tasks.
std::vector<SecurableTask> SecurableTasks();
// Whether a line of them is kept in the library's own application file.
bool AnyInLibrary(const std::vector<SecurableTask>& lines);

} // namespace kn::security
