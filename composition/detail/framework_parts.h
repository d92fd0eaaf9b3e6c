// The composition's answers to the framework's hooks (appframe/internal/hooks.h), which
// composition/framework_hooks.cpp sets.
#pragma once

#include "platform/sys/text.h"

#include <cstdint>

class knTask;

namespace kn::composition {

// Writes the task's one-step macro and starts the background process that plays it.
bool StartBackgroundProcess(knTask& task, CString& message);

} // namespace kn::composition

namespace kn::composition::macros {

// Closes the step that is being recorded or changed, in the macros window that records it.
void EndStepRecording(int32_t status);
short ConvertMacro(const char* path);

} // namespace kn::composition::macros
