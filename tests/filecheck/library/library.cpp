// The library "TBCOMMON" of application "TB": its version, and the oldest data version of a file that it
// fixes.
#include <cstring>

extern "C" void x_dll_version(char* description, char* version)
{
    std::strcpy(description, "Test system");
    std::strcpy(version, "5.1.2");
}

extern "C" void x_min_data_version(char* version)
{
    std::strcpy(version, "5.0.10");
}
