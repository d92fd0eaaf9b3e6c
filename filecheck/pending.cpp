// Temporary definitions, until the maintenance hub is built: the maintenance task stays
// disabled.

#include "base/abort.h"
#include "filecheck/check_task.h"
#include "filecheck/upgrade.h"

// clang-format off
bool knVavoVedavuTask::IsEnabled() const { return false; }
void kn::check::RunMaintenanceHub(knTask&, const char*, bool, bool) { kn::Fatal("The file maintenance is not built yet"); }
// clang-format on
