#include "base/internal/hooks.h"

#include "base/internal/hook.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/text.h"

#include <cstdio>

namespace kn::base {
namespace {

constexpr short kNoAnswer = 0;

constinit Hook<ApplicationHooks> application;
constinit Hook<WindowHooks> windows;
constinit Hook<CompanyHooks> company;

void PutOnStandardError(const char* text)
{
    std::fprintf(stderr, "%s\n", ToUtf8(TextOrEmpty(text)).c_str());
}

} // namespace

bool ApplicationHooks::OnPrimaryThread() const
{
    return OnMainThread();
}

short WindowHooks::ShowError(const char* text) const
{
    PutOnStandardError(text);
    return kNoAnswer;
}

void WindowHooks::ShowWarning(const char* text) const
{
    PutOnStandardError(text);
}

void WindowHooks::ShowFatalError(const char* text) const
{
    PutOnStandardError(text);
}

int WindowHooks::TextWidthInHalfCells(short /*font*/, const char* text) const
{
    return 2 * static_cast<int>(TextOrEmpty(text).size());
}

void SetApplicationHooks(const ApplicationHooks* hooks)
{
    application.Set(hooks);
}

void SetWindowHooks(const WindowHooks* hooks)
{
    windows.Set(hooks);
}

void SetCompanyHooks(const CompanyHooks* hooks)
{
    company.Set(hooks);
}

bool InBackground()
{
    return application->InBackground();
}

bool OnPrimaryThread()
{
    return application->OnPrimaryThread();
}

std::string ApplicationAbbreviation()
{
    return application->ApplicationAbbreviation();
}

std::string StationName()
{
    return application->StationName();
}

const knCountryInfo* ApplicationCountry()
{
    return application->ApplicationCountry();
}

bool PostAbortToPrimaryThread()
{
    return application->PostAbortToPrimaryThread();
}

void CloseAbortedApplication()
{
    application->CloseAbortedApplication();
}

void ShowStatus(const char* text)
{
    application->ShowStatus(text);
}

std::string TaskName(short task)
{
    return application->TaskName(task);
}

void SetStepStatusMessage(const char* text)
{
    application->SetStepStatusMessage(text);
}

void MarkStepUnsuccessful()
{
    application->MarkStepUnsuccessful();
}

void ReportProgress(short task, const char* text)
{
    application->ReportProgress(task, text);
}

std::string MacroLogPath()
{
    return application->MacroLogPath();
}

short ShowError(const char* text)
{
    return windows->ShowError(text);
}

void ShowWarning(const char* text)
{
    windows->ShowWarning(text);
}

void ShowFatalError(const char* text)
{
    windows->ShowFatalError(text);
}

int TextWidthInHalfCells(short font, const char* text)
{
    return windows->TextWidthInHalfCells(font, text);
}

KeySection CompanySection(short kind, short section)
{
    return company->CompanySection(kind, section);
}

KeySection DefaultSection(short kind)
{
    return company->DefaultSection(kind);
}

bool IsSectionedField(short kind)
{
    return company->IsSectionedField(kind);
}

std::string CustomList(short kind)
{
    return company->CustomList(kind);
}

std::string OperatorId()
{
    return company->OperatorId();
}

} // namespace kn::base
