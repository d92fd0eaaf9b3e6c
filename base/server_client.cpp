/*
 * Gives fixed answers of false, empty or 0 whatever the arguments; only the UNC conversion does
 * work, through knUniversalName.
 */
#include "base/server_client.h"

#include "base/path.h"

bool _KNServerEnabled()
{
    return false;
}

bool _KNServerAvailable()
{
    return false;
}

bool _KNClientServerMatch()
{
    return false;
}

CString _KNGetServerKNPath()
{
    return {};
}

int32_t _KNSendProcessToServer(const char*, const char*)
{
    return 0;
}

CString _KNConvertMappedPathToUNC(const char* path)
{
    return knUniversalName(path);
}
