// What the operator who is logged in may do, and how others are given rights. While nobody is logged in,
// everything is allowed.
#pragma once

#include "platform/sys/cstring.h"

class knTask;
class OprFile;
class SecurityGroup;

// 1 when allowed. An option is an id, which is group * 1000 + option, or the text of a SecVarTaskID. No
// application means the running one; the options of another are read from the files each time.
short xs_option_allowed(unsigned short id, const char* application);
short xs_option_allowed(short group, short option, const char* application);
short xs_option_allowed(const CString& text, const char* application);
bool xs_check_option(unsigned short id, const char* application);
bool xs_check_variable_option(const CString& text, const char* application);
// Whether there is anything that the operator might not be allowed.
short xs_operator_restricted();

namespace kn {

// The library asks for rights of its own application too, such as that of upgrading an old data file as it
// is opened. They are given and taken in Security Setup with the tasks of every application.
inline constexpr char kLibraryApplication[] = "KN";
inline constexpr unsigned short kUpgradeFilesRight = 7002;

struct Grant {
    enum : short { Done = 0, FileUnavailable = 3, NoSuchName = 11 };
};

} // namespace kn

// To an operator or a group, from the next login on; these answer a kn::Grant. No application makes it an
// option that is common to all.
short xs_secure_option(const char* application, const char* name, unsigned short id);
short xs_secure_option(const char* application, unsigned short task, const char* name,
                       const char* variableName);
short xs_grant_option(const char* application, const char* name, unsigned short id);
short xs_grant_variable_option(const char* application, const char* name, const CString& text);
// An operator who has options only through groups is granted them through a group of which it is the only
// member. This finds or makes it; false when it cannot be written.
bool xs_find_inquiry_group(OprFile& file, const CString& id, SecurityGroup& group);

// Moves the rights of a task with a variable id to a new name; an empty name removes them.
void xs_update_task_security_id(knTask* task, const char* newName);
