// What the base runtime asks of the folders above it, each of which defines its share in a
// base_upcalls.cpp. All of it works without an application object: the process is then a foreground
// program whose primary thread is the main thread.
#pragma once

#include <string>

class knCountryInfo;

namespace kn::base {

// The application (appframe)

bool InBackground();
bool OnPrimaryThread();
std::string ApplicationAbbreviation();
std::string StationName();
// Null when there is no application object.
const knCountryInfo* ApplicationCountry();
// Has the primary thread call kn::RunHandedOverAbort, from its next message loop or else from the
// application's exit. False when neither is to come.
bool PostAbortToPrimaryThread();
// Reports the active tasks as aborted, and does the application's closing work.
void CloseAbortedApplication();
// In the status bar of the main window, when there is one.
void ShowStatus(const char* text);

// Tasks and macros (appframe)

// Task 0 is the current task. Empty when there is no such task.
std::string TaskName(short task);
// These two concern the task of the macro step that is being played, when there is one.
void SetStepStatusMessage(const char* text);
void MarkStepUnsuccessful();
void ReportProgress(short task, const char* text);
// Empty unless a macro is running.
std::string MacroLogPath();

// The window layer (screen)

// An error box with a beep, and its answer.
short ShowError(const char* text);
// A warning box with a beep.
void ShowWarning(const char* text);
// An error box that paints nothing else first.
void ShowFatalError(const char* text);
int TextWidthInHalfCells(short font, const char* text);

// The company's key formats (folders)

struct KeySection {
    char description[26];
    short type;
    short width;    // 0: there is no such section
    char separator; // follows it in the shown key; 0 for none
    bool rightJustify;
    bool capitals;
};
// From the control file, and the field table's default. Zeros when there is none.
KeySection CompanySection(short kind, short section);
KeySection DefaultSection(short kind);
bool IsSectionedField(short kind);
// The company's, or else the field table's.
std::string CustomList(short kind);

// Security (folders)

// Empty while nobody is logged in.
std::string OperatorId();

} // namespace kn::base
