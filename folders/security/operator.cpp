#include "folders/security.h"

#include "platform/sys/text.h"

namespace {

xs_oper_def current;
bool nobodyAmongOperators = false;

} // namespace

const xs_oper_def& kn::CurrentOperator()
{
    return current;
}

bool kn::RestrictionsApply()
{
    return nobodyAmongOperators || (current.id[0] != '\0' && current.level != AccessLevel::Unrestricted);
}

void kn::HoldNoOperator()
{
    current = {};
    nobodyAmongOperators = true;
}

void xs_get_oper_def(xs_oper_def* definition)
{
    *definition = current;
}

void xs_set_oper_def(const xs_oper_def* definition)
{
    current = *definition;
    nobodyAmongOperators = false;
}

void xs_reset_oper_def()
{
    current = {};
}

short xs_access_allowed(const char* name)
{
    return kn::TextOrEmpty(name).empty() || current.level == kn::AccessLevel::Unrestricted ||
           kn::TextOf(current.id) == name ||
           std::count(current.groups.begin(), current.groups.end(), name) != 0;
}
