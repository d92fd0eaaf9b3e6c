#include "composition/commands/detail/standard_actions.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "appframe/task.h"
#include "base/path.h"
#include "base/preferences.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/gui/windows/internal/frames.h"

namespace {

constexpr unsigned short kMacrosTask = 7110;

knApplication& Application()
{
    return *KNGetApplication();
}

bool MacrosTaskIdle()
{
    const knTask* const macros = Application().FindTask(kMacrosTask);
    return !macros || macros->Status() == knTask::Idle;
}

HWND DocumentArea()
{
    const knAppFrame* const frame = Application().MainWindow();
    return frame ? frame->MdiClient() : nullptr;
}

} // namespace

void knExitAction::Invoke()
{
    Application().Exit();
}

bool knExitAction::IsEnabled() const
{
    return !Application().ActiveTasks();
}

void knCascadeAction::Invoke()
{
    if (const HWND area = DocumentArea())
        MdiCascade(area);
}

bool knCascadeAction::IsEnabled() const
{
    return MacrosTaskIdle();
}

void knTileAction::Invoke()
{
    if (const HWND area = DocumentArea())
        MdiTile(area);
}

bool knTileAction::IsEnabled() const
{
    return MacrosTaskIdle();
}

void knArrangeIconsAction::Invoke()
{
    if (const HWND area = DocumentArea())
        MdiArrangeIcons(area);
}

void knHelpTopicsAction::Invoke()
{
    Application().WinHelp(0, HELP_FINDER);
}

void knHelpContextAction::Invoke()
{
    if (knAppFrame* const frame = Application().MainWindow())
        frame->OnContextHelp();
}

void knHelpServicesAction::Invoke()
{
    ::WinHelp(knPath::Help("knserv.hlp"), HELP_CONTENTS, 0);
}

void knHelpWebAction::Invoke()
{
    ShellOpen(kn::PreferenceText(kn::PrefStore::SystemFolder, "Web Pages", key_).value_or(address_));
}
