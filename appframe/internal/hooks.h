// The calls that the framework makes into the layers above it. The framework declares them here and calls
// them through these tables; the features set theirs in folders/framework_hooks.cpp, the composition its
// own in composition/framework_hooks.cpp, each as its library is loaded, before a program makes its
// application object. So the framework links alone, and nothing of it names a feature or the composition.
// Until a layer sets its own, each slot answers as a program without that layer would, or ends it with a
// fatal message that names what it needs (appframe/hooks.cpp).
#pragma once

#include "platform/gui/classes.h"
#include "platform/sys/text.h"

#include <cstdint>
#include <string>

class knApplication;
class knTask;

namespace kn::framework {

// The company folder, its catalogue, the operator and the security: the features'.
struct FeatureHooks {
    // Whether the catalogue has the application of that code.
    bool (*applicationInstalled)(const char* code) = nullptr;
    // The name of the open company, empty when none is open.
    CString (*companyName)() = nullptr;
    // The company's folder for files of a kind ("mac"), ready for a name; empty when it has none.
    std::string (*folderOfKind)(const char* kind) = nullptr;
    // Whether an operator is logged in whose rights are restricted.
    bool (*restrictedOperator)() = nullptr;
    // Whether the operator may run the task of that id, or the option of that task group.
    bool (*taskAllowed)(unsigned short id) = nullptr;
    bool (*optionAllowed)(short group, short option) = nullptr;
    // Carries the rights of a task with a variable id over to its new name; an empty name removes them.
    void (*renameTaskRights)(knTask* task, const char* newName) = nullptr;
    // The scrambling of stored passwords, in place (folders/security.h).
    void (*scramble)(char* text) = nullptr;
    void (*unscramble)(char* text) = nullptr;
};

// The application's start-up and the closing of what it started, a task's hand-over to a background
// process, the end of a recorded step and the conversion of an older macro: the composition's.
struct CompositionHooks {
    BOOL (*startUp)(knApplication& application) = nullptr;
    // Closes the subsystems that the start-up opened; without a finished start-up, only those that a
    // program may have used anyway.
    void (*closeSubsystems)(knApplication& application, bool startedUp) = nullptr;
    bool (*startBackgroundProcess)(knTask& task, CString& message) = nullptr;
    void (*endStepRecording)(int32_t status) = nullptr;
    // Turns a macro of an older version into the current one in place. 0 after a message.
    short (*convertMacro)(const char* path) = nullptr;
};

extern FeatureHooks featureHooks;
extern CompositionHooks compositionHooks;

} // namespace kn::framework
