// Running a working macro: the passes that prepare it in the foreground, then a copy handed to the
// program of its first step, or, in test mode, every step of this application played here.

#include "appframe/frame.h"
#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "appframe/macros/internal/step_image.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/path.h"
#include "base/server_client.h"
#include "composition/macros.h"
#include "composition/macros/detail/plain_name.h"
#include "composition/macros/detail/preparation.h"
#include "composition/startup/detail/command_line.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "resources/messages/macros.h"
#include "screen/message_box.h"
#include "screen/window.h"

using kn::macros::CurrentState;

namespace {

constexpr size_t kLongestAbbreviation = 3;

bool OfThisApplication(const xm_step_def& step)
{
    const knApplication* application = KNGetApplication();
    return application &&
           kn::EqualNoCase(kn::TextOf(step.application), std::string_view(application->Abbr()));
}

// Plays the macro in this process, skipping the steps of other applications.
void PlayHere(xm_window_def& macro)
{
    _xm_set_status(knApplication::RunningMacro);
    for (short index = 0; index < xm_step_count(); ++index) {
        xm_read_step(macro.working_file, macro.offsets, index);
        xm_step_def step;
        xm_get_step(0, &step);
        bool failed = false;
        if (step.status == kn::macros::kNeedsChange) {
            kn::ShowWarning("Macro step needs to be changed.");
        } else if (!OfThisApplication(step)) {
            xm_free_step_data();
            continue;
        } else if (knTask* task = xm_find_step_task(); !task) {
            kn::ShowWarning("Macro step not found.");
            failed = true;
        } else {
            step.status = knTask::Running;
            xm_put_step(0, &step);
            if (task->SecurityAccessAllowed()) {
                xw_start_wait(kn::Format("Processing %s.", step.task_name).c_str());
                task->Start();
                xw_stop_wait();
            } else {
                kn::ShowWarning("Macro step not allowed for this operator.");
                failed = true;
            }
        }
        xm_get_step(0, &step);
        xm_free_step_data();
        if ((failed || step.status != knTask::Running) && step.terminate_on_failure) {
            kn::ShowWarning("Macro terminated.");
            break;
        }
    }
    _xm_set_status(knApplication::NoMacro);
}

// The process server takes a command line, and the password as its last argument. A part that the line
// cannot carry leaves the start to this machine.
bool StartOnServer(const std::string& program, const std::vector<std::string>& arguments)
{
    if (!_KNServerEnabled() || !_KNServerAvailable() || !_KNClientServerMatch())
        return false;
    std::vector<std::string> parts{std::string(_KNGetServerKNPath()) + "\\" + program};
    parts.insert(parts.end(), arguments.begin(), arguments.end());
    parts.emplace_back(kn::TextOf(kn::CurrentOperator().password));
    std::string line;
    for (const std::string& part : parts) {
        const std::optional<std::string> quoted = kn::QuotedArgument(part);
        if (!quoted)
            return false;
        line += (line.empty() ? "" : " ") + *quoted;
    }
    return _KNSendProcessToServer(line.c_str(), GetCurrentDirectory().c_str()) > 0;
}

// This application's program is the one running, as for a background run; another's is its abbreviation's.
std::string ProgramOf(std::string_view abbreviation)
{
    const knApplication* application = KNGetApplication();
    if (application && kn::EqualNoCase(abbreviation, std::string_view(application->Abbr())))
        return GetModuleFileName();
    return std::string(abbreviation) + ".exe";
}

bool StartHere(const std::string& program, const std::vector<std::string>& arguments)
{
    const knApplication* application = KNGetApplication();
    const xs_oper_def& oper = kn::CurrentOperator();
    const HANDLE process = CreateProcess({.program = program,
                                          .arguments = arguments,
                                          .standardInput = std::string(kn::TextOf(oper.password)) + '\n',
                                          .detached = !(application && application->DebugMode())});
    if (process == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(process);
    return true;
}

void DeleteOldLog()
{
    char log[kn::kPathSize];
    xm_macro_log_name(log);
    DeleteFile(log);
}

} // namespace

bool kn::composition::macros::PlainName(std::string_view name, size_t longest)
{
    return !name.empty() && name.size() <= longest && std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

short xm_process_macro(xm_window_def* macro, short interactive)
{
    const knApplication* application = KNGetApplication();
    if (xm_step_count() == 0)
        return 1;
    if (interactive) {
        xw_start_wait("Processing macro.");
        macro->timer_running = 1;
    }
    const bool prepared = kn::composition::macros::PrepareDataFiles(*macro) &&
                          kn::composition::macros::PrepareDates(*macro) &&
                          kn::composition::macros::PreparePrinters(*macro) &&
                          kn::composition::macros::CallStepFunctions(*macro);
    if (interactive)
        xw_stop_wait();
    if (!prepared) {
        macro->timer_running = 0;
        return 0;
    }
    DeleteOldLog();

    if (application && application->TestMode()) {
        PlayHere(*macro);
        return 1;
    }
    xm_step_def first = *xm_step_record(0);
    xm_put_step(0, &first);
    char copy[kn::kPathSize];
    x_temp_name(copy, true);
    // The copy that the programs of the steps play is theirs and ours alone.
    if (!kn::macros::CopyMacroFile(macro->working_path, copy, kn::Audience::Owner)) {
        xw_wr_message(0, kn::MessageKind::Error, "Cannot copy macro to temporary file.");
        return 1;
    }
    xm_chain_macro(copy, 0, interactive);
    return 1;
}

void xm_chain_macro(const char* copy, short startStep, short interactive)
{
    const knApplication* application = KNGetApplication();
    xm_step_def step;
    xm_get_step(0, &step);
    const std::string_view abbreviation = kn::TextOf(step.application);
    const std::vector<std::string> arguments = {"macro", CurrentState().macroName, copy,
                                                std::to_string(startStep),
                                                std::string(kn::TextOf(kn::CurrentOperator().id))};
    std::string failure;
    if (kn::composition::macros::PlainName(abbreviation, kLongestAbbreviation)) {
        const std::string program = std::string(abbreviation) + ".exe";
        if (StartOnServer(program, arguments) || StartHere(ProgramOf(abbreviation), arguments)) {
            if (interactive && application && !application->InBackground()) {
                if (knAppFrame* frame = application->MainWindow())
                    frame->StatusBar().StartBackground();
                xw_wr_message(0, kn::MessageKind::Information, "Macro started in background.");
            }
            return;
        }
        failure = kn::Format("%s could not be started: %s.", program.c_str(), kn::LastErrorText().c_str());
    } else {
        failure = kn::Format("\"%.*s\" names no application.", static_cast<int>(abbreviation.size()),
                             abbreviation.data());
    }
    // Nobody else will play the copy, and its steps may hold passwords.
    DeleteFile(copy);
    if (startStep != 0)
        kn::Fatal(kn::macros::Fault::CannotChain);
    kn::ShowWarning(("Cannot start macro.\r" + failure).c_str());
}
