// Temporary definitions, until the upgrade and the maintenance hub are built: the maintenance task stays
// disabled, and no file is upgraded.

#include "base/abort.h"
#include "datafile/definitions.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/check_task.h"
#include "filecheck/key_update.h"
#include "filecheck/upgrade.h"
#include "platform/sys/text.h"

// clang-format off
bool knVavoVedavuTask::IsEnabled() const { return false; }
void kn::check::RunMaintenanceHub(knTask&, const char*, bool, bool) { kn::Fatal("The file maintenance is not built yet"); }
// clang-format on

// A file that opens at the current version needs nothing; any other cannot be upgraded yet.
short knUpgradeDataFile(knCkRbldEventHandler*, const char* path, short, short)
{
    xio_open_def open{.read_only = 1, .share = kn::Share::Shared};
    kn::CopyText(open.path, kn::TextOrEmpty(path));
    if (xio_open_file(&open) != kn::Status::Ok)
        return kn::Status::Incompatible;
    xio_cls_file(open.file);
    return kn::Status::Ok;
}

// Without the hub, the upgrade has no window and no report.
short kn::check::UpgradeThroughHub(const char* path)
{
    return knUpgradeDataFile(nullptr, path, 3, 0);
}

short knOpenTemplateAndDictionary(const CString&, knDictionaryPair&, bool&)
{
    kn::Fatal("Carrying user-defined fields is not built yet");
}

short knOpenInstallDictionaries(const CString&, knDictionaryPair&, bool&)
{
    kn::Fatal("Carrying user-defined fields is not built yet");
}

short knCarryUserFields(const knDictionaryPair&, short)
{
    kn::Fatal("Carrying user-defined fields is not built yet");
}

bool knDictionaryVersionsDiffer(const char*, const char*, bool)
{
    kn::Fatal("Carrying user-defined fields is not built yet");
}

void knCloseDictionaryPair(knDictionaryPair&) {}

short xio_update_keys(std::vector<xio_key_chg_def>&)
{
    kn::Fatal("The key update is not built yet");
}
