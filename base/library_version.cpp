#include "base/library_version.h"

#include <cstring>

void x_dll_version(char* name, char* version)
{
    std::strcpy(name, "VI Dazozi Virazazar");
    std::strcpy(version, "5.0.10");
}
