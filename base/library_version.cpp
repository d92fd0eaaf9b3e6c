#include "base/version.h"
#include "base/version_text.h"

#include <cstring>

void x_dll_version(char* name, char* version)
{
    std::strcpy(name, "VI Dazozi Virazazar");
    std::strcpy(version, kn::kLibraryVersion);
}
