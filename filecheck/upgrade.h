// Bringing a data file to the application's current dictionary, and the dictionaries of an installation
// to the user-defined fields of the ones they replace.
#pragma once

#include "platform/sys/cstring.h"

class knCkRbldEventHandler;
class knTask;

namespace kn {

struct UpgradeMode {
    enum : short { Silent = 0, AskForBackup = 1 };
};

} // namespace kn

// A kn::Status: 0 when the file is upgraded, or was current already; 13 when the operator declined.
short x_upgrade_file(short task, const char* path, short mode);

// The upgrade of one file, reported on the writer when there is one. `mode` 1 asks nothing and shows nothing.
short knUpgradeDataFile(knCkRbldEventHandler* writer, const char* path, short mode, short task);

// The install upgrade: 1 when the installer's application started.
short xinst_initialize();
// 0 before xinst_initialize; else 1 when some data versions differ, 2 when none do, 3 and 4 the same with
// failures.
short xinst_update_dict();
void xinst_terminate();

// A template or install dictionary and the current one, opened as a pair; `missing` when either is not there.
struct knDictionaryPair {
    short from = 0;
    short to = 0;
};
short knOpenTemplateAndDictionary(const CString& type, knDictionaryPair& pair, bool& missing);
short knOpenInstallDictionaries(const CString& name, knDictionaryPair& pair, bool& missing);
// Carries the user-defined fields of one dictionary into the other; a kn::Status.
short knCarryUserFields(const knDictionaryPair& pair, short mode);
bool knDictionaryVersionsDiffer(const char* first, const char* second, bool byDefault);
void knCloseDictionaryPair(knDictionaryPair& pair);

namespace kn::check {

// Runs the upgrade of one file through the print hub, with its progress window and report.
short UpgradeThroughHub(const char* path);
// The maintenance hub with its panel, for the Vavo Vedavu, Upgrade Files and the install upgrade.
void RunMaintenanceHub(knTask& task, const char* panel, bool upgrade, bool installUpgrade);

} // namespace kn::check
