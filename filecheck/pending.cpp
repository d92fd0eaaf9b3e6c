// Temporary definitions, until the file check is built: its task stays disabled.

#include "base/abort.h"
#include "filecheck/check_task.h"

// clang-format off
void knVavoVedavuTask::Start() { kn::Fatal("The file check is not built yet"); }
bool knVavoVedavuTask::IsEnabled() const { return false; }
// clang-format on
