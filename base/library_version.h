// The library's own name and version.
#pragma once

// Every library of the family exports this, and the About box finds it by name.
extern "C" void x_dll_version(char* name, char* version);
