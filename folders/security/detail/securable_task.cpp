#include "folders/security/detail/securable_task.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "folders/security/allowed_options.h"
#include "platform/gui/classes/menu.h"
#include "platform/gui/classes/wnd.h"

#include <utility>

namespace kn::security {

namespace {

// 0 when there is none.
UINT FirstCommandOf(const MenuItem& item)
{
    for (const MenuItem& inner : CMenu(item.submenu).Items())
        if (const UINT id = FirstCommandOf(inner))
            return id;
    return item.submenu ? 0 : item.id;
}

CString MenuOfGroup(int group)
{
    const CWnd* const frame = AfxGetMainWnd();
    for (MenuItem& item : CMenu(frame ? GetMenu(frame->m_hWnd) : nullptr).Items()) {
        if (static_cast<int>(FirstCommandOf(item)) / kOptionsPerGroup == group) {
            std::erase(item.text, '&');
            return item.text;
        }
    }
    return {};
}

} // namespace

bool SecurableTask::IsIn(const StoredOptions& options) const
{
    const SecurityOptions& set = common ? options.common : options.application;
    return kind != Menu && (variableText.IsEmpty() ? set.HasOption(id) : set.HasVariableOption(variableText));
}

void SecurableTask::AddTo(StoredOptions& options) const
{
    SecurityOptions& set = common ? options.common : options.application;
    if (kind != Menu)
        variableText.IsEmpty() ? set.AddOption(id) : set.AddVariableOption(variableText);
}

void SecurableTask::RemoveFrom(StoredOptions& options) const
{
    SecurityOptions& set = common ? options.common : options.application;
    variableText.IsEmpty() ? set.RemoveOption(id) : set.RemoveVariableOption(variableText);
}

std::vector<SecurableTask> SecurableTasks()
{
    std::vector<SecurableTask> lines;
    int group = -1;
    for (const auto& [id, command] : KNGetApplication()->Commands()) {
        knTask* const task = KNGetApplication()->FindTask(id);
        if (!task || !task->AllowSecurity())
            continue;
        if (const int before = std::exchange(group, id / kOptionsPerGroup); before != group)
            lines.push_back({SecurableTask::Menu, static_cast<unsigned short>(group * kOptionsPerGroup),
                             MenuOfGroup(group)});
        lines.push_back({SecurableTask::Task, id, task->Name(), task->Common(),
                         task->VariableID() ? SecVarTaskID(task).Text() : CString()});
        for (auto part = task->BeginSubTask(); part != task->EndSubTask(); ++part)
            lines.push_back({SecurableTask::SubTask, part->first, part->second->Name()});
    }
    return lines;
}

} // namespace kn::security
