// What the data-file layer asks of the layers above it: one interface for each of them, which that layer
// sets with a setter below. It also asks base/internal/hooks.h. The layer calls the free functions at the
// end, which ask the hooks that are set now.
//
// Each answer of an interface's own is the one of a process that lacks the layer above: without an
// application object, a company folder, record selection or the file dialogs. The upper layers set theirs
// while their library is loaded, from a registration at namespace scope in their datafile_hooks.cpp
// (appframe, folders, select, dialogs): so every program that links kncore has them before main, with or
// without an application object, and a program that links the data-file layer alone (or a test that sets
// its own) gets these answers. Set them before other threads start; a hook object is never destroyed.
#pragma once

#include "datafile/file_choice.h"

#include <string>
#include <vector>

class knDropTarget;
class knTask;

namespace kn::datafile {

// The application (appframe).
class ApplicationHooks {
public:
    // Both dotted, and empty when there is no application object.
    virtual std::string ApplicationVersion() const { return {}; }
    virtual std::string MinDataVersion() const { return {}; }
    virtual bool InTestMode() const { return false; }
    // Ends the task and the process when this is a background process that was asked to stop.
    virtual void StopIfAsked() const {}
    // The task of the macro or background step that is being played, or 0.
    virtual short StepTask() const { return 0; }
    virtual short TaskId(const knTask& /*task*/) const { return 0; }

protected:
    ~ApplicationHooks() = default;
};

// Security and the company's control file (folders). These guard access, so their own answers are those
// of the security while nobody is logged in, and never let a secret pass in the clear.
class CompanyHooks {
public:
    virtual bool OperatorHasFullAccess() const { return false; }
    // Only what names no security id.
    virtual bool AccessAllowed(const char* securityId) const;
    // In place; the length stays the same. Without a scrambler this ends the program with a fatal error,
    // since the secret would be stored in the clear.
    virtual void Scramble(char* text) const;
    // Without a scrambler the text stays as stored: what is compared with it then is the scrambled form,
    // which nobody types, so a file with a password stays shut.
    virtual void Unscramble(char* /*text*/) const {}
    // The kind is the application's code and the file-type letter. Without a control file no company
    // asks for a key that the file keeps inactive.
    virtual bool CompanyUsesKey(const char* /*fileKind*/, short /*key*/) const { return false; }

protected:
    ~CompanyHooks() = default;
};

// Record selection (select). All of it is about the record in the buffer. Without it no conditions or
// ranges can be made, so nothing is left out.
class SelectionHooks {
public:
    virtual bool RecordMeets(short /*conditions*/, short /*file*/, short /*recordType*/, short /*key*/,
                             bool /*flag*/) const
    {
        return true;
    }
    virtual bool InRanges(short /*ranges*/) const { return true; }
    // These put the key of the neighbouring range into the buffer. False when there is none.
    virtual bool PutNextRangeStart(short /*ranges*/) const { return false; }
    virtual bool PutPreviousRangeEnd(short /*ranges*/) const { return false; }

protected:
    ~SelectionHooks() = default;
};

struct Dropped {
    std::vector<std::string> files;
    std::string text;
};

struct ChosenFiles {
    short status;
    short source; // also the one file of a request for one
    short destination;
};

// Choosing files and dropping them (dialogs). Without the dialogs nobody can be asked, and every request
// is cancelled.
class FileChoiceHooks {
public:
    virtual ChosenFiles ChooseFiles(const xio_ask_def& ask) const;
    // Without a company folder no kind of file has a fixed name.
    virtual bool FixedNameFileExists(const char* /*fileKind*/, short /*fileCode*/) const { return true; }
    // A kn::Status.
    virtual short ValidateRecordedFiles(const xm_file_def* first, const xm_file_def* second, short fileId,
                                        const char* applicationNames, const char* taskNames) const;
    // Where the company keeps its files of that kind, with the drive. Empty without a company folder.
    virtual std::string CompanyFolder(const char* /*fileKind*/) const { return {}; }
    virtual Dropped ContentsOf(const knDropTarget& /*drop*/) const { return {}; }

protected:
    ~FileChoiceHooks() = default;
};

// Null sets the answers of the interface's own back.
void SetApplicationHooks(const ApplicationHooks* hooks);
void SetCompanyHooks(const CompanyHooks* hooks);
void SetSelectionHooks(const SelectionHooks* hooks);
void SetFileChoiceHooks(const FileChoiceHooks* hooks);

// What the layer calls: each asks the hook that is set now.

std::string ApplicationVersion();
std::string MinDataVersion();
bool InTestMode();
void StopIfAsked();
short StepTask();
short TaskId(const knTask& task);

bool OperatorHasFullAccess();
bool AccessAllowed(const char* securityId);
void Scramble(char* text);
void Unscramble(char* text);
bool CompanyUsesKey(const char* fileKind, short key);

bool RecordMeets(short conditions, short file, short recordType, short key, bool flag);
bool InRanges(short ranges);
bool PutNextRangeStart(short ranges);
bool PutPreviousRangeEnd(short ranges);

ChosenFiles ChooseFiles(const xio_ask_def& ask);
bool FixedNameFileExists(const char* fileKind, short fileCode);
short ValidateRecordedFiles(const xm_file_def* first, const xm_file_def* second, short fileId,
                            const char* applicationNames, const char* taskNames);
std::string CompanyFolder(const char* fileKind);
Dropped ContentsOf(const knDropTarget& drop);

} // namespace kn::datafile
