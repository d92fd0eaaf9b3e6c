/*
 * Lists what can be secured in the running application and finds, adds or removes the option
 * behind each line. SecurableTasks builds the lines in order of id, each menu before its tasks and
 * each task before its sub-tasks, and users of the list find parents by that order. IsIn, AddTo
 * and RemoveFrom work on the three sets of a StoredOptions, of which SetOf picks the one that a
 * line belongs to.
 */
#include "folders/security/detail/securable_task.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "folders/security.h"
#include "platform/gui/classes.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kn::security {

namespace {

// 0 when there is none.
UINT FirstCommandOf(const MenuItem& item)
{
    // Searches depth first and skips items without an id, so a menu that opens with an empty
    // submenu still yields its first real command.
    for (const MenuItem& inner : CMenu(item.submenu).Items())
        if (const UINT id = FirstCommandOf(inner))
            return id;
    return item.submenu ? 0 : item.id;
}

CString MenuOfGroup(int group)
{
    const CWnd* const frame = AfxGetMainWnd();
    for (MenuItem& item : CMenu(frame ? GetMenu(frame->m_hWnd) : nullptr).Items()) {
        // A menu is known by its first command: with 100 options per group, say, command 305 marks
        // the menu of group 3.
        if (static_cast<int>(FirstCommandOf(item)) / kOptionsPerGroup == group) {
            std::erase(item.text, '&');
            return item.text;
        }
    }
    return {};
}

// Those of the library's own application that no task carries.
struct LibraryRight {
    unsigned short id;
    const char* name;
};
constexpr LibraryRight kLibraryRights[] = {{kUpgradeFilesRight, "Upgrade Files"}};

// Serves constant and changeable options alike, as the result takes its constness from the
// argument.
template <class Options>
auto& SetOf(SecurableTask::Set set, Options& options)
{
    return set == SecurableTask::Common    ? options.common
           : set == SecurableTask::Library ? options.library
                                           : options.application;
}

bool Has(const SecurableTask& line, const SecurityOptions& set)
{
    // A line with variable text is known by that text, any other by its number.
    return line.variableText.IsEmpty() ? set.HasOption(line.id) : set.HasVariableOption(line.variableText);
}

void Remove(const SecurableTask& line, SecurityOptions& set)
{
    line.variableText.IsEmpty() ? set.RemoveOption(line.id) : set.RemoveVariableOption(line.variableText);
}

} // namespace

// No task of the running application carries the id of a sub-task or of a right of the library's own
// application, so that the option holds as a common option too, and is taken from both.
bool SecurableTask::HoldsAsCommon() const
{
    return kind == SubTask || set == Library;
}

bool SecurableTask::IsIn(const StoredOptions& options) const
{
    return kind != Menu &&
           (Has(*this, SetOf(set, options)) || (HoldsAsCommon() && Has(*this, options.common)));
}

void SecurableTask::AddTo(StoredOptions& options) const
{
    // Adding writes to one set only, though IsIn may look in two.
    SecurityOptions& into = SetOf(set, options);
    if (kind != Menu)
        variableText.IsEmpty() ? into.AddOption(id) : into.AddVariableOption(variableText);
}

void SecurableTask::RemoveFrom(StoredOptions& options) const
{
    Remove(*this, SetOf(set, options));
    // Otherwise IsIn would still find the option among the common ones.
    if (HoldsAsCommon())
        Remove(*this, options.common);
}

std::vector<SecurableTask> SecurableTasks()
{
    const knApplication& application = *KNGetApplication();
    // In the library's own application its rights are the application's.
    const SecurableTask::Set libraries =
        EqualNoCase(std::string_view(application.Abbr()), kLibraryApplication) ? SecurableTask::Application
                                                                               : SecurableTask::Library;
    // Sorted by id, so the tasks of a group come together and its menu appears once. A null
    // pointer stands for a task of the application; emplace keeps the first entry, so a task wins
    // over a library right with the same id.
    std::map<unsigned short, const LibraryRight*> ids;
    for (const auto& [id, command] : application.Commands())
        if (const knTask* const task = application.FindTask(id); task && task->AllowSecurity())
            ids.emplace(id, nullptr);
    for (const LibraryRight& right : kLibraryRights)
        ids.emplace(right.id, &right);

    std::vector<SecurableTask> lines;
    // No id gives group -1, so the first line is a menu.
    int group = -1;
    for (const auto& [id, right] : ids) {
        if (const int before = std::exchange(group, id / kOptionsPerGroup); before != group)
            lines.push_back({SecurableTask::Menu, static_cast<unsigned short>(group * kOptionsPerGroup),
                             MenuOfGroup(group)});
        if (right) {
            lines.push_back({SecurableTask::Task, id, right->name, libraries});
            continue;
        }
        // Not null: an id without a right got into the map only after its task was found.
        knTask* const task = application.FindTask(id);
        lines.push_back({SecurableTask::Task, id, task->Name(),
                         task->Common() ? SecurableTask::Common : SecurableTask::Application,
                         task->VariableID() ? SecVarTaskID(task).Text() : CString()});
        for (auto part = task->BeginSubTask(); part != task->EndSubTask(); ++part)
            lines.push_back({SecurableTask::SubTask, part->first, part->second->Name()});
    }
    return lines;
}

bool AnyInLibrary(const std::vector<SecurableTask>& lines)
{
    // Decides whether the library's file is opened and written at all.
    return std::ranges::any_of(lines,
                               [](const SecurableTask& line) { return line.set == SecurableTask::Library; });
}

} // namespace kn::security
