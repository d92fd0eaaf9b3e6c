// Start-up as every application does it: the library's checks, the foreground's login and data folder, all
// the commands, and then either the one step of a background process or the frame.

#include "customers_app.h"

#include "commands.h"
#include "resources.h"

#include "appframe/frame/app_frame.h"
#include "platform/sys/paths.h"

namespace ex {

CustomersApp::CustomersApp() : knApplication("Customers", "EX", "1.0.0", "1.0.0") {}

BOOL CustomersApp::InitInstance()
{
    if (!knApplication::InitInstance())
        return FALSE;
    if (!InBackground() && !InitForeground())
        return FALSE;
    // Every command exists before a macro plays, or its steps would find no task.
    NewCommonCommands();
    new CustomersTask;
    new CustomerListTask;
    if (InBackground()) {
        ProcessMacro();
        return FALSE;
    }

    auto* const frame = new knAppFrame;
    m_pMainWnd = frame;
    frame->LoadFrame(kMainMenu);
    ShowWindow(frame->m_hWnd, m_nCmdShow);
    if (ArgCount() > 1 && kn::FileExists(ArgValue()[1]))
        ProcessStandardObject(ArgValue()[1]);
    return TRUE;
}

} // namespace ex
