// The ways into the file-maintenance runs: the Vavo Vedavu task, the upgrade of one file, and the install
// upgrade's dictionaries.
#include "appframe/application.h"
#include "appframe/macros.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "base/path.h"
#include "base/version_text.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/check_task.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/detail/user_fields.h"
#include "filecheck/upgrade.h"
#include "folders/installation.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kn;
using kn::base::InBackground;

namespace {

constexpr char kBackupQuestion[] = "Do you have a current backup of your data files?";
constexpr char kFileBackupQuestion[] = "Do you have a current backup of your data file?";

// Only an operator at the screen is asked, and only when no macro plays for him.
bool BackupDeclined(const char* question)
{
    if (xm_get_status() != knApplication::NoMacro || InBackground())
        return false;
    return xw_wr_message(0, MessageKind::YesNo, question) != kn::Answer::Yes;
}

std::unique_ptr<knApplication> installer;

// The three characters before an extension of four.
std::string TypeOf(const std::string& name)
{
    return name.size() >= 7 ? name.substr(name.size() - 7, 3) : std::string();
}

// What a dictionary kept from an earlier install gave the current one of its type.
struct Carried {
    bool whole = false; // opened, and every field carried
    bool versionsDiffer = false;
};

// A dictionary whose fields could not all be carried is to be kept, for another try.
Carried CarryFromKept(const std::string& kept, const std::string& type, const std::string& shown,
                      bool& failed)
{
    knDictionaryPair pair;
    bool missing = false;
    if (kn::check::OpenKeptAndCurrentDictionary(kept, type, pair, missing) != Status::Ok) {
        if (!missing) {
            failed = true;
            x_log(0,
                  Format("IO Error during install,\rUnable to move dct fields\rfrom old to new dct file:\r%s",
                         shown.c_str())
                      .c_str());
        }
        return {};
    }
    Carried carried{.whole = knCarryUserFields(pair, 0) == Status::Ok};
    failed |= !carried.whole;
    xio_file_def from{}, to{};
    xio_get_def(pair.from, &from);
    xio_get_def(pair.to, &to);
    carried.versionsDiffer = knDictionaryVersionsDiffer(from, to, false);
    knCloseDictionaryPair(pair);
    return carried;
}

} // namespace

void knVavoVedavuTask::Start()
{
    if (BackupDeclined(kBackupQuestion)) {
        // Only a running task can end, and it ends cancelled.
        knTask::Start();
        End(Cancelled);
        return;
    }
    knTask::Start();
    check::RunMaintenanceHub(*this, "VAVOVED", false, false);
}

void _upgrade_files(knTask& task)
{
    if (BackupDeclined(kBackupQuestion)) {
        task.SetStatus(knTask::Cancelled);
        task.End(knTask::Cancelled);
        return;
    }
    check::RunMaintenanceHub(task, "UPGRADE", true, false);
}

void UPTask::Start()
{
    knTask::Start();
    check::RunMaintenanceHub(*this, "INSTUP", true, true);
}

short x_upgrade_file(short, const char* path, short interactive)
{
    if (!interactive)
        return knUpgradeDataFile(nullptr, path, 1, 0);
    if (BackupDeclined(kFileBackupQuestion))
        return Status::Cancelled;
    return check::UpgradeThroughHub(path);
}

short xinst_initialize()
{
    installer = std::make_unique<knApplication>("Install", "EW", knVersion(kLibraryVersion), knVersion(""));
    if (installer->InitInstance())
        return 1;
    installer.reset();
    return 0;
}

short xinst_update_dict()
{
    if (!installer)
        return 0;
    installer->SetMinDataVersion(knVersion("0.0.1"));
    bool failed = false;
    bool differ = false;

    for (const std::string& name : kn::check::Listed(std::string(knPath::DefaultData("*.def")))) {
        knDictionaryPair pair;
        bool missing = false;
        if (knOpenTemplateAndDictionary(TypeOf(name).c_str(), pair, missing) != Status::Ok) {
            if (!missing) {
                failed = true;
                x_log(
                    0,
                    Format(
                        "IO Error during install,\rUnable to move UD fields\rfrom def file to dct file:\r%s",
                        name.c_str())
                        .c_str());
            }
            continue;
        }
        failed |= knCarryUserFields(pair, 1) != Status::Ok;
        knCloseDictionaryPair(pair);
    }

    // Each type once: a longer name that merely ends in a type names the same pair again, whose kept
    // dictionary is gone once it was compared.
    std::set<std::string> compared;
    std::vector<std::string> names = kn::check::Listed(std::string(knPath::Install("*.dct")));
    for (std::string& name : kn::DictionariesWithReplacedOnes())
        names.push_back(std::move(name));
    for (const std::string& name : names) {
        // Opened, compared and deleted by its type alone: a longer name that merely ends in a type is not the
        // dictionary that was compared.
        const std::string type = TypeOf(name);
        if (!compared.insert(ToUpper(type)).second)
            continue;
        // The kept dictionary first, then those replaced since it in their turns, so that the latest
        // definition of a field is the one that stays. The kept one tells what the data files were made of.
        // One that could not be carried stays, and so do those after it and the kept one: the next try
        // carries them all again in their order. Those after it are carried now all the same, so that the
        // fields they hold are in the dictionary meanwhile.
        const std::string kept = std::string(knPath::Install()) + type;
        bool held = false, keptDone = false;
        if (knFileExists(kept + ".dct")) {
            const Carried carried = CarryFromKept(kept, type, name, failed);
            differ |= carried.versionsDiffer;
            held = !carried.whole;
            keptDone = carried.whole && !carried.versionsDiffer;
        }
        for (const std::string& replaced : kn::DictionariesReplacedSinceKept(type + ".dct")) {
            if (!CarryFromKept(replaced.substr(0, replaced.size() - 4), type, replaced, failed).whole)
                held = true;
            if (!held)
                DeleteFile(replaced);
        }
        if (keptDone && !held)
            DeleteFile(kept + ".dct");
    }
    return differ ? (failed ? 3 : 1) : (failed ? 4 : 2);
}

void xinst_terminate()
{
    if (!installer)
        return;
    installer->ExitInstance();
    installer.reset();
}
