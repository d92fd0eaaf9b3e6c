// Temporary definitions, until the Customize dialog is built: its task stays disabled.

#include "base/abort.h"
#include "dialogs/customize.h"

// clang-format off
void knCustomizeTask::Start() { kn::Fatal("The Customize dialog is not built yet"); }
bool knCustomizeTask::IsEnabled() const { return false; }
// clang-format on
