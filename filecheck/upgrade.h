// Bringing a data file to the application's current dictionary, and the dictionaries of an installation
// to the user-defined fields of the ones they replace. docs/file-check.md tells the run and what it leaves.
#pragma once

#include "base/functor.h"
#include "base/version.h"
#include "datafile/definitions.h"
#include "filecheck/event.h"
#include "platform/sys/cstring.h"

#include <cstdint>

class knCkRbldEventHandler;
class knTask;

namespace kn {

struct UpgradeMode {
    enum : short { Silent = 0, AskForBackup = 1 };
};

namespace check {

// What a run is for; docs/file-check.md has what each reports and shows.
struct RunMode {
    enum : short {
        Compact = 0,       // a clean file rebuilt into a fresh one of the same dictionary
        Silent = 1,        // nothing reported, nothing shown
        Reported = 2,      // a report, no window; a terminate request cancels
        Window = 3,        // a report, the progress window, and boxes for what the operator must act on
        KeyUpdate = 4,     // only the examination, with the key update's window
        InstallWindow = 6, // a report and the progress window
    };
};

} // namespace check
} // namespace kn

// What an application library's "x_upgrade_dllcall" is handed, once for each header, once for each record
// and once at the end. It holds objects, so it is laid out as the compiler lays it out: a library is built
// against this header (docs/file-check.md).
struct knUpgradeDllCall {
    struct Stage {
        enum : short { Final = 0, Header = 1, Record = 2 };
    };

    uint8_t done = 0; // 1 in the final call
    short stage = Stage::Final;
    short number = 0; // of the header or record type
    CString type;     // the type in capitals; for a parameter file its whole path
    knVersion oldVersion;
    knVersion newVersion;
    short oldFile = 0;
    short newFile = 0;
    short window = 0; // the progress window, 0 when there is none
    short task = 0;   // the calling task, for a parameter file
    // Prints a line of its own in the run's report; empty when the run has no report.
    CBFunctor1<const char*> message;
    uint8_t final = 0;
    // Status text, task-status text, percent and window; answers 13 once the operator has cancelled.
    kn::Functor<short, const char*, const char*, short, short> progress;
};

// The library function's type: an answer other than 0 fails the run with that status.
using knUpgradeDllFn = short (*)(knUpgradeDllCall* call);

// A kn::Status: 0 when the file is upgraded, or was current already; 13 when the operator declined.
short x_upgrade_file(short task, const char* path, short mode);

// The upgrade of one file, reported on the writer when there is one. Mode 1 asks nothing and shows nothing.
short knUpgradeDataFile(knCkRbldEventHandler* writer, const char* path, short mode, short task);
// The examination of a file's trees that begins every upgrade (0, 7 in use, 13 stopped, 14 damaged), with
// its report lines; the key update makes it in mode 4.
short knUpgradeVerify(const knCkRbldSink& sink, const char* path, short mode);
// Progress handed to the libraries, and used by the key update: into the progress window when there is one,
// and the task manager's list in the background. 13 once the operator has cancelled in the window.
short knUpgradeProgress(const char* text, const char* taskText, short percent, short window);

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
// Carries the user-defined fields of one dictionary into the other; a kn::Status, the first failure.
short knCarryUserFields(const knDictionaryPair& pair, short mode);
// Whether two data versions differ in a way that the installation must keep the old dictionary for.
bool knDictionaryVersionsDiffer(const xio_file_def& old, const xio_file_def& current, bool byDefault);
// Closes both files; a failed close is a failure.
short knCloseDictionaryPair(knDictionaryPair& pair);

namespace kn::check {

// The upgrade of one file, reported to the sink when it is set.
short UpgradeDataFile(const knCkRbldSink& sink, const char* path, short mode, short task);
// Runs the upgrade of one file through the print hub, with its progress window and report.
short UpgradeThroughHub(const char* path);
// The maintenance hub with its panel, for the Vavo Vedavu, Upgrade Files and the install upgrade.
void RunMaintenanceHub(knTask& task, const char* panel, bool upgrade, bool installUpgrade);

} // namespace kn::check
