// The Vavo Vedavu, Upgrade Files and the install upgrade: the choice of files that a run is given, and the
// run over the data files of one folder or of every folder of the folder list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
