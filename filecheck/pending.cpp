// Temporary definitions, until the maintenance hub and the key update are built: the maintenance task stays
// disabled.

#include "base/abort.h"
#include "filecheck/check_task.h"
#include "filecheck/key_update.h"
#include "filecheck/upgrade.h"

// clang-format off
bool knVavoVedavuTask::IsEnabled() const { return false; }
void kn::check::RunMaintenanceHub(knTask&, const char*, bool, bool) { kn::Fatal("The file maintenance is not built yet"); }
// clang-format on

short xio_update_keys(std::vector<xio_key_chg_def>&)
{
    kn::Fatal("The key update is not built yet");
}
