// Which task a step names, and where a running macro logs.

#include "appframe/macros.h"

#include "appframe/internal/hooks.h"
#include "appframe/macros/internal/state.h"
#include "appframe/task.h"
#include "base/path.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

using kn::macros::CurrentState;

namespace {

constexpr size_t kComparedName = 30;

bool NamesTheStep(const knTask& task, const xm_step_def& step)
{
    const std::string_view name = kn::TextOf(step.variable_name);
    return task.VariableID() && task.ID() / kn::kTaskIdsPerGroup == step.task_id / kn::kTaskIdsPerGroup &&
           std::string_view(task.Name()).substr(0, kComparedName) == name.substr(0, kComparedName);
}

knTask* FindTask(const knApplication& application, const xm_step_def& step)
{
    if (step.task_id % kn::kTaskIdsPerGroup != 0)
        return application.FindTask(step.task_id);
    if (step.variable_name[0] == '\0')
        return nullptr;
    for (const auto& [id, command] : application.Commands())
        if (auto* task = dynamic_cast<knTask*>(command); task && NamesTheStep(*task, step))
            return task;
    return nullptr;
}

} // namespace

knTask* xm_find_step_task()
{
    const knApplication* application = KNGetApplication();
    knTask* task = application ? FindTask(*application, CurrentState().step) : nullptr;
    CurrentState().stepTaskId = task ? task->ID() : 0;
    return task;
}

std::string kn::macros::BesideName(std::string_view path)
{
    const size_t folderEnd = path.find_last_of("\\:");
    const size_t nameStart = folderEnd == std::string_view::npos ? 0 : folderEnd + 1;
    return std::string(path.substr(0, nameStart)) + "~" + std::string(path.substr(nameStart));
}

void xm_set_macro_name(const char* path)
{
    CurrentState().macroName = path ? path : "";
}

void xm_macro_log_name(char* path)
{
    const std::string_view macro = CurrentState().macroName;
    // Only the macro's own ending gives way: a name without one, or with a shorter one, keeps all its
    // letters and its folder.
    const std::string name =
        macro.empty() ? kn::framework::featureHooks.folderOfKind("mac") + "Untitled.log"
                      : std::string(macro.substr(0, macro.size() - kn::ExtensionOf(macro).size())) + ".log";
    // A run deletes its macro's old log and writes into it: a macro named as a log, or one whose log's name
    // would be cut back to fit, has none rather than itself. The names are compared as files are found, so
    // that "daily.log " is "daily.log" too.
    const bool own =
        name.size() < kn::kPathSize && !kn::EqualNoCase(GetFullPathName(name), GetFullPathName(macro));
    kn::CopyText({path, kn::kPathSize}, own ? name : std::string());
}
