// A run handed to the print hub in the foreground: the caller's task stays busy while the hub's window is
// up, and messages are handled here until the run's end answers a result.
#pragma once

#include "appframe/task.h"
#include "datafile/status.h"
#include "platform/gui/windows.h"
#include "print/hub.h"

#include <cstdint>
#include <optional>

namespace kn::check {

// Request has `result` (-1 until the run has finished), `window` and `waiting`; the hub hands it back to
// print and end as the user data.
template <class Request>
short RunThroughHub(knTask& task, Request& request, xh_print_fn print, xh_end_fn end)
{
    task.Start();
    xp_setup_def destination{.task = static_cast<short>(task.ID())};
    xh_hub_def hub{.task_id = static_cast<short>(task.ID())};
    hub.destinations[0] = &destination;
    hub.print_fn = print;
    hub.end_fn = end;
    hub.user_data = reinterpret_cast<intptr_t>(&request);
    hub.input_window = 1;
    MessageLoop loop;
    request.waiting = &loop;
    request.window = xh_process_hub(&hub);
    while (request.result == -1)
        if (const std::optional<MSG> message = loop.Next()) {
            TranslateMessage(*message);
            DispatchMessage(*message);
        } else {
            break;
        }
    const short result = request.result == -1 ? short{Status::Cancelled} : request.result;
    task.End(knTask::Idle);
    return result;
}

} // namespace kn::check
