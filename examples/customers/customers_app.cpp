// Start-up as every application does it: the library's checks, the foreground's login and data folder, all
// the commands, and then either the one step of a background process or the frame.

#include "customers_app.h"

#include "commands.h"
#include "customer_file.h"
#include "resources.h"

#include "appframe/frame.h"
#include "folders/security.h"
#include "platform/gui/drawing.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"

#include <cstdio>

namespace ex {
namespace {

// Nobody needs to log in while there are no operators. Says why when the login fails.
bool LogIn(const char* id)
{
    OprFile operators;
    if (!operators.Open(OprFile::Read, true))
        return false;
    const bool inForce = operators.OperatorCount() > 0;
    operators.Close();
    if (!inForce)
        return true;
    if (!id) {
        // A script that runs the list for its user says how its user names one.
        const std::string command = GetEnvironmentVariable("EX_LIST_COMMAND").value_or("customers list");
        std::fprintf(stderr,
                     "The company has operators: name one, as in \"%s OPERATOR\", and give the password on "
                     "standard input.\n",
                     command.c_str());
        return false;
    }
    xs_oper_def record;
    if (!xs_verify_operator(id, kn::ReadStandardInputLine().c_str(), &record)) {
        std::fputs("Unknown operator or wrong password.\n", stderr);
        return false;
    }
    xs_set_oper_def(&record);
    if (kn::RestrictionsApply())
        xs_load_options("", kn::LoadedOptions());
    return true;
}

} // namespace

CustomersApp::CustomersApp() : knApplication("Customers", "EX", "5.0.0", "5.0.0") {}

BOOL CustomersApp::InitInstance()
{
    if (!knApplication::InitInstance())
        return FALSE;
    const bool listOnly = ArgCount() > 1 && std::string_view(ArgValue()[1]) == "list";
    if (!InBackground() && !listOnly && !InitForeground())
        return FALSE;
    // Every command exists before a macro plays, or its steps would find no task.
    NewCommonCommands();
    new CustomersTask;
    new CustomerListTask;
    if (InBackground()) {
        ProcessMacro();
        return FALSE;
    }
    if (listOnly) {
        handOverFailed_ = !HandOverList();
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

int CustomersApp::ExitInstance()
{
    const int code = knApplication::ExitInstance();
    return handOverFailed_ ? 1 : code;
}

bool CustomersApp::NewDataFolder()
{
    return MakeCustomerFile();
}

bool CustomersApp::HandOverList()
{
    // Every local user can read a command line.
    if (ArgCount() > 3) {
        std::fputs("A password is never taken from the command line: give it on standard input.\n", stderr);
        return false;
    }
    if (!LogIn(ArgCount() > 2 ? ArgValue()[2] : nullptr))
        return false;
    auto* const list = static_cast<CustomerListTask*>(FindTask(kCustomerListId));
    if (!list->SecurityAccessAllowed()) {
        std::fputs("The customer list is not allowed to this operator.\n", stderr);
        return false;
    }
    list->Answer(true);
    // A process that cannot be started says so itself, and so does a file that cannot be opened.
    list->Start();
    if (list->LastRunFailed()) {
        std::fputs("The customer list was not printed.\n", stderr);
        return false;
    }
    std::printf("%s\n", kn::HostPathOf(kPrintoutsFolder).c_str());
    return true;
}

} // namespace ex
