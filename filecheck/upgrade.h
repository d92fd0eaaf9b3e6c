// Upgrades and key updates: bringing a data file to the application's current dictionary, switching alternate
// keys, the Vavo Vedavu and Upgrade Files runs over the files of a folder, and the progress window and the
// small path functions that they share.
//
// In this order: the upgrade; key updates; the runs over folders; progress and paths.
#pragma once

#include "base/functor.h"
#include "base/version.h"
#include "datafile/definitions.h"
#include "filecheck/report.h"
#include "platform/sys/text.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// --- The upgrade -------------------------------------------------------------------------------------------
// Bringing a data file to the application's current dictionary, and the dictionaries of an installation
// to the user-defined fields of the ones they replace. docs/file-check.md tells the run and what it leaves.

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

// --- Key updates -------------------------------------------------------------------------------------------
// Switching alternate keys of data files on and off.

// One change: of the open file whose number `file` points to, or of every file of that type.
struct xio_key_chg_def {
    short* file;
    char type[4];
    short fileCodes;
    short key;
    short activate;

    xio_key_chg_def(short* file, short key, short activate);
    xio_key_chg_def(const char* type, short fileCodes, short key, short activate);
    xio_key_chg_def();
};

// The key update's result; 13 when it was cancelled.
short xio_update_keys(std::vector<xio_key_chg_def>& changes);

// --- The runs over folders ---------------------------------------------------------------------------------
// The Vavo Vedavu, Upgrade Files and the install upgrade: the choice of files that a run is given, and the
// run over the data files of one folder or of every folder of the folder list.

class knTask;
class knCkRbldEventHandler;
struct xp_setup_def;
struct x_value_def;

// The choice of a run, stored in a macro step as option entry 1, version 0: exactly these 28 bytes.
#pragma pack(push, 1)
struct knVavoVedavuOptions {
    int32_t allFolders = 0;  // every data folder of the folder list, else the current folder
    int32_t allFiles = 0;    // every listed file; no key list is stored
    int32_t compactGood = 0; // compact the files whose check is clean
    int32_t fixBad = 0;      // fix and compact the files whose check finds errors
    int32_t upgrade = 0;     // the run upgrades, else it checks
    int32_t keysLength = 0;  // bytes of option entry 2
    int16_t keyCount = 0;    // keys in option entry 2, each followed by a NUL
    int16_t installUpgrade = 0;

    void Clear() { *this = {}; }
};
#pragma pack(pop)
static_assert(sizeof(knVavoVedavuOptions) == 28);

// A line of the options page's list: what it shows, and a file name or an application code.
struct knVavoVedavuItem {
    std::string text;
    std::string key;
};

struct knVavoVedavuState {
    knTask* task = nullptr;
    short screenFile = 0;
    uint8_t folderListShown = 1;
    std::vector<knVavoVedavuItem> folderFiles;
    uint8_t folderFilesEmpty = 1;
    short folderTop = 0;
    std::vector<knVavoVedavuItem> fileTypes;
    uint8_t fileTypesEmpty = 1;
    knVavoVedavuOptions options;
    std::string keys;  // the chosen keys, each followed by a NUL
    std::string texts; // their display texts, the same way
    uint8_t warnings = 0;
    uint8_t errors = 0;
    uint8_t fixes = 0;
    // Set once a run went through every chosen file without an error, a cancel or a stop.
    uint8_t completed = 0;
    // The hub's printer destination, which lives as long as the hub run.
    std::shared_ptr<xp_setup_def> destination;
};

// The data files of the current folder as the options page lists them.
void knVavoVedavuFolderFiles(knVavoVedavuState& state);
// The old ZV master ("zvm") or time ("zvt") files that the WX module takes over, listed under WX.
void knVavoVedavuZvFiles(const char* type, knVavoVedavuState& state);
// The UY issue file ("uyi"), listed under UJ once that module is installed.
void knVavoVedavuUyFiles(const char* type, knVavoVedavuState& state);
// Whether an old ZV file still has to move to the WX module: no WX file of its name yet, the ZV module is
// not the new one of that code, and its data are older than version 4.
bool knZvFileNeedsConversion(const char* path);
bool knUjInstalled();
// The applications whose data files the all-folders run can be given.
void knVavoVedavuFileTypes(knVavoVedavuState& state);
// The absolute folder of a type's files, ending with "\" (or empty), into a buffer of 256.
void knFileLocationDir(const char* type, char* path);
// Whether a value of a sectioned key fits its kind and part: letters, digits and blanks only (any character
// in an account of one section), of a length within the part's bounds. A rejected value with a repair text
// and `repair` set empties the repair text; otherwise `error` is 1 (a character) or 2 (the length).
bool knVavoVedavuKeyFormatCheck(short kind, short part, const x_value_def* value, x_value_def* repairText,
                                uint8_t repair, short* minimum, short* maximum, short* error);
bool knVavoVedavuFileCodeCheck(const char* path, short file, short code, bool change, short* proper);

void knVavoVedavuFolder(knVavoVedavuState& state, knCkRbldEventHandler& writer);
void knVavoVedavuAllFolders(knVavoVedavuState& state, knCkRbldEventHandler& writer);
// The status message from the result flags ("" for none): errors before fixes before warnings.
std::string knVavoVedavuStatusMessage(const knVavoVedavuState& state);
// After an install upgrade that completed cleanly, the install folder's dictionaries have served.
void knVavoVedavuRemoveInstallDictionaries();

// --- Progress and paths ------------------------------------------------------------------------------------
// The progress window of an upgrade or a key update in the foreground, and the progress of the long passes of
// a check run; the old-files folder that replaced files go to, free work names, and the file-name part of a
// path.

struct ixf_control_block;

short knStatusWindowProc(short window, short message, short a1, short a2, short a3, short a4, short a5);

// Progress of a long pass of the record manager, into the open progress window; a cancel there stops the
// pass.
void knStatusWindowPassProgress(ixf_control_block* cb, int32_t count, intptr_t data);

// Progress of the passes of a check run, for the task manager; a terminate request stops the pass.
void knVavoVedavuTaskProgress(ixf_control_block* cb, int32_t count, const char* text);
void knVavoVedavuExamineProgress(ixf_control_block* cb, int32_t count, intptr_t data);
void knVavoVedavuRecreateProgress(ixf_control_block* cb, int32_t count, intptr_t data);
void knVavoVedavuLengthsProgress(ixf_control_block* cb, int32_t count, intptr_t data);

// Moves a file that an upgrade replaced into the folder "oldfiles" beside it, which is made when missing.
// Nothing is ever overwritten: a name that is taken there gets a number after it (2 to 98). A path too long
// for the folder is renamed in its own folder with "bac" in place of its last three characters. False when
// the file stayed where it was.
bool knUpgradeBackupFile(std::string_view path);
// The folder text in `buffer` (which ends with "\") followed by the first free name of eight digits. The
// name is only free when it is looked at: a creator makes it create-new and tries again on a clash.
void knUpgradeTempName(std::span<char> buffer);
short knFileExists(std::string_view path);
// The part after the last ":" or "\".
std::string knPathFileName(std::string_view path);
