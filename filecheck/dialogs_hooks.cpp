// The file check's answer to what the dialogs ask of it (dialogs/internal/hooks.h), set as the library is
// loaded.

#include "dialogs/internal/hooks.h"
#include "filecheck/upgrade.h"

namespace {

[[maybe_unused]] const bool kHooksSet = [] {
    kn::dialogs::fileCheckHooks.upgradeFile = [](short task, const char* path, bool askForBackup) {
        return x_upgrade_file(task, path,
                              askForBackup ? kn::UpgradeMode::AskForBackup : kn::UpgradeMode::Silent);
    };
    return true;
}();

} // namespace
