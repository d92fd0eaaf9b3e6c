#include "dialogs/hooks.h"

namespace kn::dialogs {
namespace {

FileUpgrade& Upgrade()
{
    static FileUpgrade upgrade = nullptr;
    return upgrade;
}

} // namespace

void SetFileUpgrade(FileUpgrade upgrade)
{
    Upgrade() = upgrade;
}

short UpgradeFile(short task, const char* path, bool askForBackup)
{
    return Upgrade()(task, path, askForBackup);
}

} // namespace kn::dialogs
