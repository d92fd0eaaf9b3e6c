// The parent's side of a background run: the task has collected its answers into the one-step macro,
// which is written to a file and handed to a second copy of the program. The password never reaches a
// command line on this machine: it goes through the child's standard input.

#include "appframe/application.h"
#include "appframe/frame.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/path.h"
#include "base/server_client.h"
#include "composition/background/detail/command_line.h"
#include "composition/detail/framework_parts.h"
#include "folders/security.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"

using namespace kn::composition::background;

namespace {

constexpr size_t kLongestFolder = 255;

bool ServerRoute()
{
    return _KNServerEnabled() && _KNServerAvailable() && _KNClientServerMatch();
}

std::string ProgramName()
{
    const knApplication* application = KNGetApplication();
    return (application ? std::string(application->Abbr()) : "") + ".exe";
}

bool StartOnServer(const Handover& handover, const std::string& password)
{
    const std::string program = std::string(_KNGetServerKNPath()) + "\\" + ProgramName();
    // A part that the server's text cannot carry leaves the start to this machine.
    const std::optional<std::string> line = ServerCommand(handover, program, password);
    return line &&
           _KNSendProcessToServer(line->c_str(), GetCurrentDirectory().substr(0, kLongestFolder).c_str()) > 0;
}

bool StartHere(const Handover& handover, const std::string& password)
{
    const LocalStart command =
        LocalCommand(handover, GetModuleFileName(), std::string(knPath::System(ProgramName())));
    const HANDLE process = CreateProcess({.program = command.program,
                                          .arguments = command.arguments,
                                          .standardInput = password + "\n",
                                          .detached = !handover.debug});
    if (process == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(process);
    return true;
}

std::string Unquoted(std::string_view path)
{
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    return std::string(path);
}

void ShowRunningInBackground()
{
    const knApplication* application = KNGetApplication();
    if (knAppFrame* frame = application ? application->MainWindow() : nullptr)
        frame->StatusBar().StartBackground();
}

} // namespace

bool kn::composition::StartBackgroundProcess(knTask& task, CString& message)
{
    const knApplication* application = KNGetApplication();
    const bool debug = application && application->DebugMode();
    const CString run = task.BackgroundName().IsEmpty() ? task.Name() : task.BackgroundName();
    const CString mode = debug ? "debug" : "background";

    const bool server = ServerRoute();
    char stepFile[kn::kPathSize] = "";
    if (!xm_write_background_file(stepFile, server)) {
        task.SetStatus(knTask::Unsuccessful);
        message = "Cannot create temporary file\rfor background program.";
        return false;
    }
    xs_oper_def operatorDefinition;
    xs_get_oper_def(&operatorDefinition);
    const Handover handover{
        .stepFile = Unquoted(stepFile), .operatorId = operatorDefinition.id, .debug = debug};
    const std::string password = operatorDefinition.password;

    if ((server && StartOnServer(handover, password)) || StartHere(handover, password)) {
        message = run + " started in " + mode;
        ShowRunningInBackground();
        return true;
    }
    task.SetStatus(knTask::Unsuccessful);
    message = "Cannot start " + run + " in " + mode + ".";
    return false;
}
