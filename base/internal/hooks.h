// What the base runtime asks of the layers above it: one interface for each of them, which that layer sets
// with a setter below. The base calls the free functions at the end, which ask the hooks that are set now.
//
// Each answer of an interface's own is the one of a process that lacks the layer above: a foreground program
// without an application object, whose primary thread is the main thread, without windows and without a
// company folder. The upper layers set theirs while their library is loaded, from a registration at
// namespace scope in their base_hooks.cpp (appframe, screen, folders): so every program that links kncore
// has them before main, with or without an application object, and a program that links the base alone
// (or a test that sets its own) gets these answers. Set them before other threads start; a hook object is
// never destroyed, so it stays valid while the static objects of the layers below end.
#pragma once

#include <string>

class knCountryInfo;

namespace kn::base {

// The application, its tasks and its macros (appframe).
class ApplicationHooks {
public:
    virtual bool InBackground() const { return false; }
    virtual bool OnPrimaryThread() const;
    virtual std::string ApplicationAbbreviation() const { return {}; }
    virtual std::string StationName() const { return {}; }
    // Null when there is no application object.
    virtual const knCountryInfo* ApplicationCountry() const { return nullptr; }
    // Has the primary thread call kn::RunHandedOverAbort, from its next message loop or else from the
    // application's exit. False when neither is to come.
    virtual bool PostAbortToPrimaryThread() const { return false; }
    // Reports the active tasks as aborted, and does the application's closing work.
    virtual void CloseAbortedApplication() const {}
    // In the status bar of the main window, when there is one.
    virtual void ShowStatus(const char* /*text*/) const {}

    // Task 0 is the current task. Empty when there is no such task.
    virtual std::string TaskName(short /*task*/) const { return {}; }
    // These two concern the task of the macro step that is being played, when there is one.
    virtual void SetStepStatusMessage(const char* /*text*/) const {}
    virtual void MarkStepUnsuccessful() const {}
    virtual void ReportProgress(short /*task*/, const char* /*text*/) const {}
    // Empty unless a macro is running.
    virtual std::string MacroLogPath() const { return {}; }

protected:
    ~ApplicationHooks() = default;
};

// The window layer (screen). Without it a message goes to the standard error, and nobody answers it.
class WindowHooks {
public:
    // An error box with a beep, and its answer.
    virtual short ShowError(const char* text) const;
    // A warning box with a beep.
    virtual void ShowWarning(const char* text) const;
    // An error box that paints nothing else first.
    virtual void ShowFatalError(const char* text) const;
    // Without windows every character takes a cell.
    virtual int TextWidthInHalfCells(short font, const char* text) const;

protected:
    ~WindowHooks() = default;
};

struct KeySection {
    char description[26];
    short type;
    short width;    // 0: there is no such section
    char separator; // follows it in the shown key; 0 for none
    bool rightJustify;
    bool capitals;
};

// The company's key formats and its operator (folders). Without a company folder there are no key sections
// and no custom lists, and nobody is logged in.
class CompanyHooks {
public:
    // From the control file, and the field table's default. Zeros when there is none.
    virtual KeySection CompanySection(short /*kind*/, short /*section*/) const { return {}; }
    virtual KeySection DefaultSection(short /*kind*/) const { return {}; }
    virtual bool IsSectionedField(short /*kind*/) const { return false; }
    // The company's, or else the field table's.
    virtual std::string CustomList(short /*kind*/) const { return {}; }
    // Empty while nobody is logged in.
    virtual std::string OperatorId() const { return {}; }

protected:
    ~CompanyHooks() = default;
};

// Null sets the answers of the interface's own back.
void SetApplicationHooks(const ApplicationHooks* hooks);
void SetWindowHooks(const WindowHooks* hooks);
void SetCompanyHooks(const CompanyHooks* hooks);

// What the base calls: each asks the hook that is set now.

bool InBackground();
bool OnPrimaryThread();
std::string ApplicationAbbreviation();
std::string StationName();
const knCountryInfo* ApplicationCountry();
bool PostAbortToPrimaryThread();
void CloseAbortedApplication();
void ShowStatus(const char* text);
std::string TaskName(short task);
void SetStepStatusMessage(const char* text);
void MarkStepUnsuccessful();
void ReportProgress(short task, const char* text);
std::string MacroLogPath();

short ShowError(const char* text);
void ShowWarning(const char* text);
void ShowFatalError(const char* text);
int TextWidthInHalfCells(short font, const char* text);

KeySection CompanySection(short kind, short section);
KeySection DefaultSection(short kind);
bool IsSectionedField(short kind);
std::string CustomList(short kind);
std::string OperatorId();

} // namespace kn::base
