// Temporary definitions, until the login is built: nobody is logged in.

#include "base/abort.h"
#include "folders/field_table.h"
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

void x_fill_custom_list_combo(short, short, const CString&)
{
    kn::Fatal("There are no screen fields without the window layer");
}
