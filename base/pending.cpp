// Temporary definitions, until the platform layer has resources.

#include "base/messages.h"

CString KNLoadString(unsigned short, const CString&)
{
    return {};
}
