// Temporary definitions, until the login is built: nobody is logged in.

#include "base/abort.h"
#include "folders/security/rights.h"

short xs_option_allowed(unsigned short, const char*)
{
    return 1;
}

short xs_option_allowed(short, short, const char*)
{
    return 1;
}

void xs_update_task_security_id(knTask*, const char*)
{
    kn::Fatal("Operator security is not built yet");
}
