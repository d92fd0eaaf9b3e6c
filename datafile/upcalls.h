// What the data-file layer asks of the folders above it, each of which defines its share in a
// datafile_upcalls.cpp. It also uses base/upcalls.h. All of it works without an application object.
#pragma once

#include "datafile/file_choice.h"

#include <string>
#include <vector>

class knDropTarget;
class knTask;

namespace kn::datafile {

// The application (appframe)

// Both dotted, and empty when there is no application object.
std::string ApplicationVersion();
std::string MinDataVersion();
bool InTestMode();
// Ends the task and the process when this is a background process that was asked to stop.
void StopIfAsked();
// The task of the macro or background step that is being played, or 0.
short StepTask();
short TaskId(const knTask& task);

// The window layer (screen)

void ShowWarning(const char* text);

// Security and the company's control file (folders)

bool OperatorHasFullAccess();
bool AccessAllowed(const char* securityId);
// In place; the length stays the same.
void Scramble(char* text);
void Unscramble(char* text);
// The kind is the application's code and the file-type letter.
bool CompanyUsesKey(const char* fileKind, short key);

// Record selection (select). All of it is about the record in the buffer.

bool RecordMeets(short conditions, short file, short recordType, short key, bool flag);
bool InRanges(short ranges);
// These put the key of the neighbouring range into the buffer. False when there is none.
bool PutNextRangeStart(short ranges);
bool PutPreviousRangeEnd(short ranges);

// Choosing files and dropping them (dialogs)

// Where the company keeps its files of that kind, with the drive.
std::string CompanyFolder(const char* fileKind);
struct Dropped {
    std::vector<std::string> files;
    std::string text;
};
Dropped ContentsOf(const knDropTarget& drop);

struct ChosenFiles {
    short status;
    short source; // also the one file of a request for one
    short destination;
};
ChosenFiles ChooseFiles(const xio_ask_def& ask);
bool FixedNameFileExists(const char* fileKind, short fileCode);
// A kn::Status.
short ValidateRecordedFiles(const xm_file_def* first, const xm_file_def* second, short fileId,
                            const char* applicationNames, const char* taskNames);

} // namespace kn::datafile
