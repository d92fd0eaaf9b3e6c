#include "appframe/application.h"

#include "appframe/command.h"
#include "appframe/internal/hooks.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "platform/sys/internal/threads.h"

#include <algorithm>

namespace {

constexpr UINT kFirstCommandId = 1000;
constexpr UINT kLastCommandId = 9999;

} // namespace

knApplication* KNGetApplication()
{
    return dynamic_cast<knApplication*>(AfxGetApp());
}

std::string kn::ApplicationName()
{
    const knApplication* application = KNGetApplication();
    return application ? std::string(application->Name()) : std::string();
}

knTask* kn::TaskOf(unsigned short id)
{
    const knApplication* application = KNGetApplication();
    return application ? application->FindTask(id) : nullptr;
}

bool kn::TerminateRequested()
{
    knApplication* application = KNGetApplication();
    return application && application->CheckTerminate();
}

knApplication::knApplication(const CString& name, const CString& abbreviation, const knVersion& version,
                             const knVersion& minDataVersion)
    : CWinApp(name), abbreviation_(abbreviation), version_(version), minDataVersion_(minDataVersion)
{}

knApplication::MacroStatusType knApplication::MacroStatus() const
{
    return xm_get_status();
}

bool knApplication::PrimaryThread() const
{
    return mainThreadId_ != 0 ? GetCurrentThreadId() == mainThreadId_ : kn::OnMainThread();
}

void knApplication::AddCommand(knCommand* command)
{
    if (command->ID() != 0)
        commands_[command->ID()] = command;
}

knCommand* knApplication::FindCommand(unsigned short id) const
{
    const auto found = commands_.find(id);
    return found == commands_.end() ? nullptr : found->second;
}

knTask* knApplication::FindTask(unsigned short id) const
{
    return dynamic_cast<knTask*>(FindCommand(id));
}

knAction* knApplication::FindAction(unsigned short id) const
{
    return dynamic_cast<knAction*>(FindCommand(id));
}

bool knApplication::ActiveTasks() const
{
    return std::ranges::any_of(commands_, [](const auto& entry) {
        const auto* task = dynamic_cast<const knTask*>(entry.second);
        return task && task->Status() != knTask::Idle;
    });
}

void knApplication::DeleteCommands()
{
    // A command may delete others as it goes, so no iterator is kept.
    while (!commands_.empty()) {
        const auto [id, command] = *commands_.begin();
        delete command;
        RemoveCommand(id);
    }
}

bool knApplication::IsCommandId(UINT id)
{
    return id >= kFirstCommandId && id <= kLastCommandId;
}

BOOL knApplication::OnCmdMsg(UINT id, CCmdUI* item)
{
    if (!IsCommandId(id))
        return CWinApp::OnCmdMsg(id, item);
    if (item)
        OnUpdateCommandUI(item);
    else
        OnCommand(id);
    return TRUE;
}

void knApplication::OnCommand(UINT id)
{
    knAction* const action = FindAction(static_cast<unsigned short>(id));
    knTask* const task = FindTask(static_cast<unsigned short>(id));
    if (action && action->IsEnabled())
        action->Invoke();
    else if (task && task->IsEnabled())
        task->Start();
    else if (action || task)
        MessageBeep();
}

void knApplication::OnUpdateCommandUI(CCmdUI* item)
{
    if (const knCommand* command = FindCommand(static_cast<unsigned short>(item->m_nID)))
        item->Enable(command->IsEnabled());
}

BOOL knApplication::InitInstance()
{
    return kn::framework::compositionHooks.startUp(*this);
}
