// Temporary definitions, until the Condition Selection window is built.

#include "base/abort.h"
#include "select/conditions.h"

void xc_select_conditions(short, short, short, const char*, short)
{
    kn::Fatal("The Condition Selection window is not built yet");
}
