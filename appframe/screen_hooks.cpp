// The framework's answers to the window layer.

#include "appframe/action.h"
#include "appframe/application.h"
#include "appframe/frame/mdi_child.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows/desktop.h"
#include "screen/upcalls.h"

namespace kn::screen {

namespace {

// It takes part in the routing of commands, and leaves the messages, help among them, to the window layer.
class LayerDocument : public knMDIChildWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return Default(message, wParam, lParam);
    }
};

knAction* ActionOf(EditAction action)
{
    const knApplication* const application = KNGetApplication();
    return application ? application->FindAction(static_cast<unsigned short>(action)) : nullptr;
}

} // namespace

std::string ApplicationName()
{
    return AfxGetApp() ? AfxGetApp()->m_pszAppName.str() : "";
}

bool InTestMode()
{
    return KNGetApplication() && KNGetApplication()->TestMode();
}

bool IsOvertyping()
{
    return KNGetApplication() && KNGetApplication()->TypingMode() == knApplication::Overtype;
}

void SetOvertyping(bool overtype)
{
    if (knApplication* const application = KNGetApplication())
        application->SetTypingMode(overtype ? knApplication::Overtype : knApplication::Insert);
}

HWND FrameWindow()
{
    const CWnd* const frame = AfxGetMainWnd();
    return frame ? frame->m_hWnd : HWND{};
}

void AdoptDocumentWindow(HWND document)
{
    (new LayerDocument)->Attach(document);
}

void ShowStatusText(std::string_view text)
{
    if (auto* const frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}

std::string ModuleString(std::string_view module, uint32_t id)
{
    const HMODULE loaded = GetModuleHandle(module);
    return loaded ? LoadString(id, loaded) : "";
}

void ShowHelp(DWORD context, UINT command)
{
    if (CWinApp* const application = AfxGetApp())
        application->WinHelp(context, command);
    else
        WinHelp("", command, context);
}

void BindAction(EditAction id, std::function<void()> invoke, std::function<bool()> enabled)
{
    if (knAction* const action = ActionOf(id)) {
        action->SetInvokeCallback([invoke] { invoke(); });
        action->SetEnabledCallback([enabled] { return enabled(); });
    }
}

void UnbindAction(EditAction id)
{
    if (knAction* const action = ActionOf(id))
        action->ClearCallbacks();
}

bool InvokeAction(EditAction id)
{
    knAction* const action = ActionOf(id);
    if (action)
        action->Invoke();
    return action;
}

std::optional<bool> IsActionEnabled(EditAction id)
{
    const knAction* const action = ActionOf(id);
    return action ? std::optional(action->IsEnabled()) : std::nullopt;
}

} // namespace kn::screen
