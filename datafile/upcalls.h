// What the data-file layer asks of the folders above it, each of which defines its share in a
// datafile_upcalls.cpp. It also uses base/upcalls.h. All of it works without an application object.
#pragma once

#include "datafile/file_choice.h"

#include <string>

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

// Choosing files (appframe)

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
