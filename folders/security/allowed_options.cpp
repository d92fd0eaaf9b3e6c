#include "folders/security.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "folders/security/detail/application_file.h"
#include "platform/sys/text.h"

using namespace kn;

SecVarTaskID::SecVarTaskID(unsigned short id, const CString& name)
    : text_(Format("%d,", id / kOptionsPerGroup * kOptionsPerGroup) + name.str())
{}

SecVarTaskID::SecVarTaskID(knTask* task) : SecVarTaskID(task->ID(), task->CommonName()) {}

bool knSecurityOptions::IsAllowed(unsigned short id) const
{
    if (id == kOperatorSecurityTask)
        return false;
    const knApplication& running = *KNGetApplication();
    knTask* const task = running.Abbr() == abbreviation_ ? running.FindTask(id) : nullptr;
    if (!task)
        return application_.HasOption(id) || common_.HasOption(id);
    if (!task->AllowSecurity())
        return true;
    const SecurityOptions& options = task->Common() ? common_ : application_;
    return task->VariableID() ? options.HasVariableOption(SecVarTaskID(task).Text()) : options.HasOption(id);
}

bool knSecurityOptions::IsVariableAllowed(const CString& text) const
{
    return application_.HasVariableOption(text) || common_.HasVariableOption(text);
}

void xs_load_options(const char* application, knSecurityOptions& options)
{
    const CString& running = KNGetApplication()->Abbr();
    const std::string_view wanted = TextOrEmpty(application);
    options.SetAbbr(wanted.empty() || EqualNoCase(wanted, running.str()) ? running : CString(wanted));
    options.Clear();

    OprFile operators;
    SecFile own;
    operators.Open(OprFile::Read, true);
    own.Open(options.Abbr(), SecFile::Read);
    const xs_oper_def& current = CurrentOperator();
    if (current.level == AccessLevel::ByOwnOptions) {
        if (OperatorOptions entry(current.id); own.ReadOperatorOptions(entry))
            options.SetApplicationOptions(entry.Options());
        if (SecurityOperator entry(current.id); operators.ReadOperator(entry))
            options.SetCommonOptions(entry.Options());
    } else if (current.level == AccessLevel::ByGroups) {
        for (const CString& group : current.groups) {
            if (GroupOptions entry(group); own.ReadGroupOptions(entry))
                options.MergeApplicationOptions(entry.Options());
            if (SecurityGroup entry(group); operators.ReadGroup(entry))
                options.MergeCommonOptions(entry.Options());
        }
    }
}

knSecurityOptions& kn::LoadedOptions()
{
    static knSecurityOptions options;
    return options;
}
