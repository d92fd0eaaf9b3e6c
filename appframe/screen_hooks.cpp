// The framework's answers to the window layer, set as this library is loaded.

#include "appframe/application.h"
#include "appframe/command.h"
#include "appframe/frame.h"
#include "screen/internal/hooks.h"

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

class Answers final : public ApplicationHooks {
    std::string ApplicationName() const override
    {
        return AfxGetApp() ? AfxGetApp()->m_pszAppName.str() : "";
    }

    bool InTestMode() const override { return KNGetApplication() && KNGetApplication()->TestMode(); }

    bool IsOvertyping() const override
    {
        return KNGetApplication() && KNGetApplication()->TypingMode() == knApplication::Overtype;
    }

    void SetOvertyping(bool overtype) const override
    {
        if (knApplication* const application = KNGetApplication())
            application->SetTypingMode(overtype ? knApplication::Overtype : knApplication::Insert);
    }

    HWND FrameWindow() const override
    {
        const CWnd* const frame = AfxGetMainWnd();
        return frame ? frame->m_hWnd : HWND{};
    }

    void AdoptDocumentWindow(HWND document) const override { (new LayerDocument)->Attach(document); }

    void ShowStatusText(std::string_view text) const override
    {
        if (auto* const frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
            frame->SetMessageText(text);
    }

    void ShowHelp(DWORD context, UINT command) const override
    {
        if (CWinApp* const application = AfxGetApp())
            application->WinHelp(context, command);
        else
            ApplicationHooks::ShowHelp(context, command);
    }

    void BindAction(EditAction id, std::function<void()> invoke, std::function<bool()> enabled) const override
    {
        if (knAction* const action = ActionOf(id)) {
            action->SetInvokeCallback([invoke] { invoke(); });
            action->SetEnabledCallback([enabled] { return enabled(); });
        }
    }

    void UnbindAction(EditAction id) const override
    {
        if (knAction* const action = ActionOf(id))
            action->ClearCallbacks();
    }

    bool InvokeAction(EditAction id) const override
    {
        knAction* const action = ActionOf(id);
        if (action)
            action->Invoke();
        return action;
    }

    std::optional<bool> IsActionEnabled(EditAction id) const override
    {
        const knAction* const action = ActionOf(id);
        return action ? std::optional(action->IsEnabled()) : std::nullopt;
    }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetApplicationHooks(&answers), true);

} // namespace

} // namespace kn::screen
