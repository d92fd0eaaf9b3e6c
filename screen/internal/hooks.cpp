#include "screen/internal/hooks.h"

#include "base/internal/hook.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows/internal/desktop.h"

namespace kn::screen {
namespace {

constinit Hook<ApplicationHooks> application;
constinit Hook<CompanyHooks> company;

} // namespace

std::string ApplicationHooks::ModuleString(std::string_view module, uint32_t id) const
{
    const HMODULE loaded = GetModuleHandle(module);
    return loaded ? LoadString(id, loaded) : "";
}

void ApplicationHooks::ShowHelp(DWORD context, UINT command) const
{
    WinHelp("", command, context);
}

void SetApplicationHooks(const ApplicationHooks* hooks)
{
    application.Set(hooks);
}

void SetCompanyHooks(const CompanyHooks* hooks)
{
    company.Set(hooks);
}

std::string ApplicationName()
{
    return application->ApplicationName();
}

bool InTestMode()
{
    return application->InTestMode();
}

bool IsOvertyping()
{
    return application->IsOvertyping();
}

void SetOvertyping(bool overtype)
{
    application->SetOvertyping(overtype);
}

HWND FrameWindow()
{
    return application->FrameWindow();
}

void AdoptDocumentWindow(HWND document)
{
    application->AdoptDocumentWindow(document);
}

void ShowStatusText(std::string_view text)
{
    application->ShowStatusText(text);
}

std::string ModuleString(std::string_view module, uint32_t id)
{
    return application->ModuleString(module, id);
}

void ShowHelp(DWORD context, UINT command)
{
    application->ShowHelp(context, command);
}

void BindAction(EditAction action, std::function<void()> invoke, std::function<bool()> enabled)
{
    application->BindAction(action, std::move(invoke), std::move(enabled));
}

void UnbindAction(EditAction action)
{
    application->UnbindAction(action);
}

bool InvokeAction(EditAction action)
{
    return application->InvokeAction(action);
}

std::optional<bool> IsActionEnabled(EditAction action)
{
    return application->IsActionEnabled(action);
}

void FillCustomListCombo(short window, short field, const char* list)
{
    company->FillCustomListCombo(window, field, list);
}

} // namespace kn::screen
