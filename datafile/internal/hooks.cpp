/*
 * Routes the data-file layer's questions to the layers above it through four hooks, one for each
 * interface, shared by the whole process. A setter changes the object that a hook answers with,
 * and the free functions go through the hook at each call, so no answer is kept here between
 * calls. The default answers defined here refuse, stop or cancel rather than report a success that
 * nothing stands behind.
 */
#include "datafile/internal/hooks.h"

#include "base/errors.h"
#include "base/internal/hook.h"
#include "datafile/status.h"
#include "platform/sys/text.h"
#include "resources/messages/datafile.h"

namespace kn::datafile {
namespace {

// Constant initialization has these ready before any constructor at namespace scope runs, so a
// registration in another source file can set its hook during loading, whatever order the files
// are initialized in.
constinit Hook<ApplicationHooks> application;
constinit Hook<CompanyHooks> company;
constinit Hook<SelectionHooks> selection;
constinit Hook<FileChoiceHooks> fileChoice;

} // namespace

bool CompanyHooks::AccessAllowed(const char* securityId) const
{
    // Without security there are no rights to look up, so an id with any text is refused: "" gives
    // true, "A" gives false.
    return TextOrEmpty(securityId).empty();
}

void CompanyHooks::Scramble(char* /*text*/) const
{
    // Returning is no option: there is no result by which the caller could learn that the text is
    // unchanged.
    Fatal(Fault::NoScrambler);
}

ChosenFiles FileChoiceHooks::ChooseFiles(const xio_ask_def& /*ask*/) const
{
    // Status, source and destination, in the order of the struct; both file numbers stay 0.
    return {Status::Cancelled, 0, 0};
}

short FileChoiceHooks::ValidateRecordedFiles(const xm_file_def* /*first*/, const xm_file_def* /*second*/,
                                             short /*fileId*/, const char* /*applicationNames*/,
                                             const char* /*taskNames*/) const
{
    // Anything but Ok, as nothing has validated the recorded files.
    return Status::Cancelled;
}

// Ownership stays with the caller: the interfaces' destructors are protected, so the object cannot
// be deleted through this pointer.
void SetApplicationHooks(const ApplicationHooks* hooks)
{
    application.Set(hooks);
}

void SetCompanyHooks(const CompanyHooks* hooks)
{
    company.Set(hooks);
}

void SetSelectionHooks(const SelectionHooks* hooks)
{
    selection.Set(hooks);
}

void SetFileChoiceHooks(const FileChoiceHooks* hooks)
{
    fileChoice.Set(hooks);
}

std::string ApplicationVersion()
{
    return application->ApplicationVersion();
}

std::string MinDataVersion()
{
    return application->MinDataVersion();
}

bool InTestMode()
{
    return application->InTestMode();
}

// May not return, so a caller cannot count on the code after it being reached.
void StopIfAsked()
{
    application->StopIfAsked();
}

short StepTask()
{
    return application->StepTask();
}

short TaskId(const knTask& task)
{
    return application->TaskId(task);
}

bool OperatorHasFullAccess()
{
    return company->OperatorHasFullAccess();
}

bool AccessAllowed(const char* securityId)
{
    return company->AccessAllowed(securityId);
}

void Scramble(char* text)
{
    company->Scramble(text);
}

void Unscramble(char* text)
{
    company->Unscramble(text);
}

bool CompanyUsesKey(const char* fileKind, short key)
{
    return company->CompanyUsesKey(fileKind, key);
}

bool RecordMeets(short conditions, short file, short recordType, short key, bool flag)
{
    return selection->RecordMeets(conditions, file, recordType, key, flag);
}

bool InRanges(short ranges)
{
    return selection->InRanges(ranges);
}

// The default answers agree: InRanges accepts each record, so there is no further range to go to.
bool PutNextRangeStart(short ranges)
{
    return selection->PutNextRangeStart(ranges);
}

bool PutPreviousRangeEnd(short ranges)
{
    return selection->PutPreviousRangeEnd(ranges);
}

ChosenFiles ChooseFiles(const xio_ask_def& ask)
{
    return fileChoice->ChooseFiles(ask);
}

bool FixedNameFileExists(const char* fileKind, short fileCode)
{
    return fileChoice->FixedNameFileExists(fileKind, fileCode);
}

short ValidateRecordedFiles(const xm_file_def* first, const xm_file_def* second, short fileId,
                            const char* applicationNames, const char* taskNames)
{
    return fileChoice->ValidateRecordedFiles(first, second, fileId, applicationNames, taskNames);
}

std::string CompanyFolder(const char* fileKind)
{
    return fileChoice->CompanyFolder(fileKind);
}

Dropped ContentsOf(const knDropTarget& drop)
{
    return fileChoice->ContentsOf(drop);
}

} // namespace kn::datafile
