// Who is working. A process has one current operator, set by the login and used on the primary thread.
#pragma once

#include "platform/sys/cstring.h"

#include <vector>

namespace kn {

struct AccessLevel {
    enum : short {
        None = 0, // nobody is logged in
        Unrestricted = 1,
        ByGroups = 2,     // may use what the operator's groups may
        ByOwnOptions = 3, // may use what was granted to the operator
    };
};

inline constexpr int kLongestSecurityName = 20;
inline constexpr int kLongestPassword = 8;
inline constexpr int kLongestSecurityDescription = 30;

} // namespace kn

struct xs_oper_def {
    char id[kn::kLongestSecurityName + 1] = {}; // empty while the system has no operators
    char password[kn::kLongestPassword + 1] = {};
    char description[kn::kLongestSecurityDescription + 1] = {};
    short level = kn::AccessLevel::None;
    std::vector<CString> groups;
};

void xs_get_oper_def(xs_oper_def* definition);
void xs_set_oper_def(const xs_oper_def* definition);
void xs_reset_oper_def();

// Whether the current operator may use something that is restricted to the operator or group of that name.
// No name restricts nothing.
short xs_access_allowed(const char* name);

namespace kn {

const xs_oper_def& CurrentOperator();
// Whether the operator's options have to be consulted at all.
bool RestrictionsApply();
// For a program that logs nobody in while the company has operators: until somebody does, it may use no task
// that is secured, in the foreground or in a background step.
void HoldNoOperator();

} // namespace kn
