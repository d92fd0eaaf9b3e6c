// Temporary definitions, until the maintenance hub is built: the maintenance task stays disabled, and an
// upgrade of one file has no print hub around it.

#include "base/abort.h"
#include "datafile/status.h"
#include "filecheck/check_task.h"
#include "filecheck/key_update.h"
#include "filecheck/upgrade.h"

// clang-format off
bool knVavoVedavuTask::IsEnabled() const { return false; }
void kn::check::RunMaintenanceHub(knTask&, const char*, bool, bool) { kn::Fatal("The file maintenance is not built yet"); }
// clang-format on

// Without the hub, the upgrade has no window and no report.
short kn::check::UpgradeThroughHub(const char* path)
{
    return knUpgradeDataFile(nullptr, path, 1, 0);
}

short xio_update_keys(std::vector<xio_key_chg_def>&)
{
    kn::Fatal("The key update is not built yet");
}
