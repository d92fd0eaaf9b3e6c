#include "folders/security.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "folders/security/detail/application_file.h"
#include "platform/sys/text.h"
#include "resources/messages/folders.h"

using namespace kn;

namespace {

template <class Question>
bool Ask(const char* application, Question question)
{
    if (!RestrictionsApply())
        return true;
    if (TextOrEmpty(application).empty() || KNGetApplication()->Abbr() == application)
        return question(LoadedOptions());
    knSecurityOptions options;
    xs_load_options(application, options);
    return question(options);
}

struct Renaming {
    CString from;
    CString to; // empty for none

    // Whether they had the option.
    bool Apply(SecurityOptions& options) const
    {
        if (!options.HasVariableOption(from))
            return false;
        options.RemoveVariableOption(from);
        if (!to.IsEmpty())
            options.AddVariableOption(to);
        return true;
    }

    void ApplyToLoaded(bool common) const
    {
        knSecurityOptions& loaded = LoadedOptions();
        SecurityOptions options = common ? loaded.CommonOptions() : loaded.ApplicationOptions();
        Apply(options);
        common ? loaded.SetCommonOptions(options) : loaded.SetApplicationOptions(options);
    }

    void ApplyToOperatorFile() const
    {
        OprFile file;
        if (!file.Open(OprFile::Update, false))
            return;
        for (SecurityOperator entry; file.NextOperator(entry);)
            if (Apply(entry.Options()))
                file.WriteOperator(entry);
        for (SecurityGroup entry; file.NextGroup(entry);)
            if (Apply(entry.Options()))
                file.WriteGroup(entry);
    }

    void ApplyToFileOf(const CString& application) const
    {
        SecFile file;
        if (!file.Open(application, SecFile::Update))
            return;
        for (const CString& name : file.OperatorNames())
            if (OperatorOptions entry(name); file.ReadOperatorOptions(entry) && Apply(entry.Options()))
                file.WriteOperatorOptions(entry);
        for (const CString& name : file.GroupNames())
            if (GroupOptions entry(name); file.ReadGroupOptions(entry) && Apply(entry.Options()))
                file.WriteGroupOptions(entry);
    }
};

} // namespace

bool xs_check_option(unsigned short id, const char* application)
{
    return Ask(application, [&](const knSecurityOptions& options) { return options.IsAllowed(id); });
}

bool xs_check_variable_option(const CString& text, const char* application)
{
    return Ask(application,
               [&](const knSecurityOptions& options) { return options.IsVariableAllowed(text); });
}

short xs_option_allowed(unsigned short id, const char* application)
{
    return xs_check_option(id, application);
}

short xs_option_allowed(short group, short option, const char* application)
{
    return xs_check_option(static_cast<unsigned short>(group * kOptionsPerGroup + option), application);
}

short xs_option_allowed(const CString& text, const char* application)
{
    return xs_check_variable_option(text, application);
}

short xs_operator_restricted()
{
    return RestrictionsApply();
}

void xs_update_task_security_id(knTask* task, const char* newName)
{
    if (!task)
        Fatal(folders::Fault::BadSecurityTask);
    const CString name(TextOrEmpty(newName));
    if (!task->AllowSecurity() || task->Name() == name)
        return;
    const Renaming renaming{SecVarTaskID(task).Text(),
                            name.IsEmpty() ? name : SecVarTaskID(task->ID(), name).Text()};
    if (RestrictionsApply())
        renaming.ApplyToLoaded(task->Common());
    if (task->Common())
        return renaming.ApplyToOperatorFile();
    for (SecNamesIterator application; application.Valid(); application.Next())
        renaming.ApplyToFileOf(application.Abbr());
}
