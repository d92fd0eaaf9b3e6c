// What a program does when its command line names a macro: it plays the steps of a chained macro,
// the one step of a background process, or prepares a macro file and hands it on.

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "appframe/macros/internal/step_image.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/text_utilities.h"
#include "composition/macros.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "resources/messages/macros.h"
#include "screen/message_box.h"
#include "screen/panels.h"

#include <charconv>
#include <utility>

using kn::macros::CurrentState;

namespace {

constexpr unsigned short kMacrosTask = 7110;
constexpr const char* kObjectViewer = "Wendmarrow Object Viewer";

struct Arguments {
    std::vector<std::string> texts;
    std::vector<char*> pointers;

    explicit Arguments(const knApplication& application)
    {
        if (application.ArgCount() > 0)
            texts.assign(application.ArgValue(), application.ArgValue() + application.ArgCount());
        else
            texts = kn::ProcessArguments();
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }

    // Without the quotes that a command line may have put around it.
    std::string operator[](size_t index) const
    {
        std::string_view text = index < texts.size() ? texts[index] : std::string_view{};
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        return std::string(text);
    }

    bool LogIn() { return xs_ask_operator(static_cast<short>(texts.size()), pointers.data()) == 1; }
};

bool OfThisApplication(const knApplication& application, const xm_step_def& step)
{
    return kn::EqualNoCase(kn::TextOf(step.application), std::string_view(application.Abbr()));
}

[[noreturn]] void CannotOpen(const std::string& path)
{
    kn::IoFatal(path.c_str());
}

// From the command line; -1 when it is no step of the macro.
short StartStep(const std::string& text)
{
    int index = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    return error == std::errc{} && end == text.data() + text.size() && index >= 0 && index < xm_step_count()
               ? static_cast<short>(index)
               : short{-1};
}

// Playing macros is the Macros task's right, wherever the macro comes from. Says so when it is not allowed.
bool MayPlayMacros(const knTask& macros)
{
    if (macros.SecurityAccessAllowed())
        return true;
    xw_wr_message(0, kn::MessageKind::Warning, "Macro step not allowed for this operator.");
    return false;
}

enum class Played { Ok, Failed };

// Starts the current step's task when the operator may use it, and logs why not otherwise.
Played StartStepTask()
{
    knTask* task = xm_find_step_task();
    if (!task) {
        x_log(0, "Macro step not found");
        return Played::Failed;
    }
    xm_step_def step;
    xm_get_step(0, &step);
    step.status = knTask::Running;
    xm_put_step(0, &step);
    if (!task->SecurityAccessAllowed()) {
        x_log(0, "Macro step not allowed\rfor this operator");
        return Played::Failed;
    }
    task->Start();
    return Played::Ok;
}

// The copy is nobody else's to delete, from the login on, until it is handed on: a refused login or an
// abort deletes it too (kn::composition::macros::CloseMacroLayer).
void DeleteCopy()
{
    DeleteFile(std::exchange(CurrentState().copyInPlay, {}));
}

void PlayChainedMacro(const knApplication& application, Arguments& arguments)
{
    const std::string copy = arguments[3];
    CurrentState().copyInPlay = copy;
    if (!arguments.LogIn()) {
        DeleteCopy();
        return;
    }
    xm_set_macro_name(arguments[2].c_str());
    if (const knTask* macros = application.FindTask(kMacrosTask); macros && !MayPlayMacros(*macros)) {
        DeleteCopy();
        return;
    }
    const short file = xm_open_file(copy.c_str());
    if (file == -1)
        CannotOpen(copy);
    int32_t offsets[kn::macros::kMaxSteps];
    xm_read_steps(file, offsets);
    const short first = StartStep(arguments[4]);
    if (xm_step_count() == 0) {
        xm_close_file(file);
        DeleteCopy();
        return;
    }
    if (first == -1)
        kn::Fatal(kn::macros::Fault::NoSuchStep);
    if (!OfThisApplication(application, *xm_step_record(first)))
        kn::Fatal(kn::macros::Fault::StepOfOtherApplication);

    short chainAt = -1;
    for (short index = first; index < xm_step_count(); ++index) {
        xm_read_step(file, offsets, index);
        if (!OfThisApplication(application, *xm_step_record(index))) {
            xm_free_step_data();
            chainAt = index;
            break;
        }
        const xm_step_def& record = *xm_step_record(index);
        Played played = Played::Ok;
        if (record.status == kn::macros::kNeedsChange) {
            x_log(0, kn::Format("Macro step needs to be changed:\r%s", record.task_name).c_str());
        } else {
            played = StartStepTask();
        }
        xm_step_def step;
        xm_get_step(0, &step);
        xm_free_step_data();
        if ((played == Played::Failed || step.status != knTask::Running) && step.terminate_on_failure) {
            x_log(0, "Macro terminated");
            break;
        }
    }
    xm_free_steps();
    xm_close_file(file);
    if (chainAt >= 0) {
        // The record of the foreign step is still the current one.
        xm_chain_macro(copy.c_str(), chainAt, 0);
        CurrentState().copyInPlay.clear();
    } else {
        DeleteCopy();
    }
}

// The step file is read and deleted before the login, so that a refused one leaves nothing behind: its
// steps may hold the passwords of data files.
void PlayBackgroundStep(const knApplication& application, Arguments& arguments)
{
    const std::string path = arguments[2];
    const short file = xm_open_file(path.c_str());
    if (file == -1)
        CannotOpen(path);
    int32_t offsets[kn::macros::kMaxSteps];
    xm_read_steps(file, offsets);
    const bool hasStep = xm_step_count() > 0;
    if (hasStep)
        xm_read_step(file, offsets, 0);
    xm_free_steps();
    xm_close_file(file);
    DeleteFile(path);
    bool loggedIn = true;
    if (application.Name() == kObjectViewer)
        xs_skip_login();
    else
        loggedIn = arguments.LogIn();
    if (hasStep && loggedIn)
        StartStepTask();
    xm_free_step_data();
}

void RunMacroFile(const knApplication& application, Arguments& arguments)
{
    knTask* macros = application.FindTask(kMacrosTask);
    if (!macros)
        return;
    if (!MayPlayMacros(*macros))
        return;
    macros->knTask::Start();
    xm_window_def macro{};
    macro.macro_file = -1;
    macro.screen_file = xw_open_screen_file("KN");
    const std::string path = arguments[1];
    xm_set_macro_name(path.c_str());
    kn::CopyText(macro.working_path, path);
    macro.working_file = xm_open_file(path.c_str());
    if (macro.working_file == -1)
        CannotOpen(path);
    xm_read_steps(macro.working_file, macro.offsets);
    xm_process_macro(&macro, 0);
    xm_free_steps();
    xm_close_file(macro.working_file);
    xw_cls_screen_file(macro.screen_file);
    macros->End(knTask::Idle);
}

} // namespace

void kn::composition::macros::TakeCopyInPlay(std::string_view path)
{
    CurrentState().copyInPlay = path;
}

void kn::composition::macros::CloseMacroLayer()
{
    if (CurrentState().copyInPlay.empty())
        return;
    // A step cut short leaves the copy open.
    kn::macros::DropOpenFiles();
    DeleteCopy();
}

void knApplication::ProcessMacro()
{
    Arguments arguments(*this);
    if (arguments[1] == "macro") {
        _xm_set_status(RunningMacro);
        PlayChainedMacro(*this, arguments);
    } else if (InBackground()) {
        PlayBackgroundStep(*this, arguments);
    } else {
        RunMacroFile(*this, arguments);
    }
}
