// The upgrade of one file in the foreground: a task of its own, the print hub for its report, and the
// progress window while it runs. The caller waits in the message loop until the run has a result.
#include "appframe/application.h"
#include "appframe/frame.h"
#include "datafile/status.h"
#include "filecheck/check_task.h"
#include "filecheck/detail/hub_run.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/report.h"
#include "filecheck/upgrade.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "print/hub.h"
#include "screen/window.h"

#include <memory>
#include <string>

namespace kn::check {

namespace {

// What the hub hands to the print and end functions.
struct RunRequest {
    bool started = false;
    short result = -1; // until the run has finished
    std::string path;
    short window = 0; // the hub's
    MessageLoop* waiting = nullptr;
};

short PrintUpgrade(xh_print_args* args)
{
    auto& request = *reinterpret_cast<RunRequest*>(args->user_data);
    request.started = true;
    if (request.window != 0)
        xw_hide_window(request.window);
    short result;
    {
        knStatusWindowData data;
        CopyText(data.path, request.path);
        const StatusWindow window(data, 0);
        knCkRbldEventHandler writer(args->jobs[0], ReportType::Upgrade);
        result = knUpgradeDataFile(&writer, request.path.c_str(), RunMode::Window, 0);
    }
    // The progress window disabled the frame while it was shown.
    if (const knApplication* application = KNGetApplication(); application && application->MainWindow())
        EnableWindow(application->MainWindow()->m_hWnd, true);
    request.result = result;
    return 1;
}

void EndUpgrade(intptr_t data)
{
    auto& request = *reinterpret_cast<RunRequest*>(data);
    if (!request.started || request.result == -1)
        request.result = Status::Cancelled;
    if (request.waiting)
        request.waiting->End();
}

} // namespace

short UpgradeThroughHub(const char* path)
{
    ForegroundUpgradeTask task;
    RunRequest request;
    request.path = TextOrEmpty(path);
    return RunThroughHub(task, request, PrintUpgrade, EndUpgrade);
}

} // namespace kn::check
