// Giving an option to an operator or a group.

#include "folders/security.h"
#include "folders/security/detail/application_file.h"
#include "platform/sys/text.h"

using namespace kn;

namespace {

// Adds the option, and answers whether it was missing.
using Addition = std::function<bool(SecurityOptions&)>;

short ResultOf(bool written)
{
    return written ? Grant::Done : Grant::FileUnavailable;
}

// Works on one entry of an application's file; the two member pointers choose between operator and
// group entries. The answer of the read is not looked at: the addition goes on with the entry as
// it then stands.
template <class Entry>
short GrantInApplication(std::string_view application, Entry entry, bool (SecFile::*read)(Entry&),
                         bool (SecFile::*write)(const Entry&), const Addition& add)
{
    constexpr size_t kLongestAbbreviation = 3;
    SecFile file;
    if (!file.Open(application.substr(0, kLongestAbbreviation), SecFile::SharedUpdate))
        return Grant::FileUnavailable;
    // Held over both the read and the write, so that the entry is not changed in between. Declared
    // after the file, it is released before the file goes.
    const SecFile::ScopedLock lock(file);
    (file.*read)(entry);
    // An option that is already there counts as done, and nothing is written.
    return ResultOf(!add(entry.Options()) || (file.*write)(entry));
}

// Finds out who gets the option. A group is looked up before an operator, so it wins if both have
// the name. An operator then gets it by level: nothing to store when unrestricted, through a group
// of its own when its rights come from groups, or in its own entry. An empty application means the
// common options.
short GrantTo(std::string_view application, const CString& name, const Addition& add)
{
    OprFile file;
    if (!file.Open(OprFile::Update, false))
        return Grant::FileUnavailable;
    // Must come before the entries are constructed, because a name that is too long is fatal
    // there.
    if (name.GetLength() > kLongestSecurityName)
        return Grant::NoSuchName;

    SecurityGroup group(name);
    if (!file.ReadGroup(group)) {
        SecurityOperator person(name);
        switch (file.ReadOperator(person) ? person.Level() : short{AccessLevel::None}) {
        case AccessLevel::Unrestricted: return Grant::Done;
        case AccessLevel::ByGroups:
            // Replaces the group that was not found, so below it is the inquiry group's name that
            // counts, not the operator's.
            if (!xs_find_inquiry_group(file, name, group))
                return Grant::FileUnavailable;
            break;
        case AccessLevel::ByOwnOptions:
            if (application.empty())
                return ResultOf(!add(person.Options()) || file.WriteOperator(person));
            file.Close();
            return GrantInApplication(application, OperatorOptions(name), &SecFile::ReadOperatorOptions,
                                      &SecFile::WriteOperatorOptions, add);
        default: return Grant::NoSuchName;
        }
    }
    if (application.empty())
        return ResultOf(!add(group.Options()) || file.WriteGroup(group));
    file.Close();
    return GrantInApplication(application, GroupOptions(group.Name()), &SecFile::ReadGroupOptions,
                              &SecFile::WriteGroupOptions, add);
}

} // namespace

// Prefers an existing group whose only member is the operator; an option given to a larger group
// would reach its other members too. Otherwise it stores a new one, so the file must be open for
// update.
bool xs_find_inquiry_group(OprFile& file, const CString& id, SecurityGroup& group)
{
    for (bool found = file.FirstGroup(group); found; found = file.NextGroup(group))
        if (group.MemberCount() == 1 && group.HasMember(id))
            return true;

    constexpr int kLongestName = 8;
    CString name;
    // The empty name makes the first pass run. MARGARET gives MARGARE1, then MARGARE2 if that is
    // taken, and MARGAR10 at ten. Operators' names are avoided too, since GrantTo would find the
    // group instead of the operator.
    for (int number = 1; name.IsEmpty() || file.OperatorExists(name) || file.GroupExists(name); ++number) {
        const CString digits = std::to_string(number);
        name = id.Left(kLongestName - digits.GetLength()) + digits;
    }
    group = SecurityGroup(name);
    group.SetDescription(("Inquiry Options For " + id).Left(kLongestSecurityDescription));
    group.AddMember(id);
    return file.WriteGroup(group);
}

short xs_grant_option(const char* application, const char* name, unsigned short id)
{
    return GrantTo(TextOrEmpty(application), TextOrEmpty(name), [&](SecurityOptions& options) {
        // Asked before the addition, after which it would no longer be missing.
        const bool missing = !options.HasOption(id);
        options.AddOption(id);
        return missing;
    });
}

short xs_grant_variable_option(const char* application, const char* name, const CString& text)
{
    return GrantTo(TextOrEmpty(application), TextOrEmpty(name), [&](SecurityOptions& options) {
        const bool missing = !options.HasVariableOption(text);
        options.AddVariableOption(text);
        return missing;
    });
}

short xs_secure_option(const char* application, const char* name, unsigned short id)
{
    return xs_grant_option(application, name, id);
}

short xs_secure_option(const char* application, unsigned short task, const char* name,
                       const char* variableName)
{
    return xs_grant_variable_option(application, name, SecVarTaskID(task, variableName).Text());
}
